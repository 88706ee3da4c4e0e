/*
 * Implements the parts of a flash driver that need no controller registers. The constructor checks
 * the page size and lock-region count, sets the word-copy applet to one page of 32-bit words, and
 * places two page buffers back to back 0x1000 bytes above user. The lock loops go region by region
 * through the virtual getLockRegion and setLockRegion. The buffer calls forward to the Samba
 * monitor, with offsets taken relative to the flash base.
 */
#include "firmwareuploader/Flash.h"

#include "firmwareuploader/Samba.h"

namespace {

constexpr const char* source = "firmwareuploader/Flash";

std::uint32_t checkedPageSize(std::uint32_t size) {
    // Zero is refused on its own, since 0 & (0 - 1) is 0. A size of 256 passes, while 384 & 383
    // gives 256 and fails.
    FlashGeometryError::require(size != 0 && (size & (size - 1)) == 0, "(size & (size - 1)) == 0",
                                source);
    return size;
}

std::uint32_t checkedLockRegions(std::uint32_t lockRegions) {
    FlashGeometryError::require(lockRegions != 0 && (lockRegions & (lockRegions - 1)) == 0,
                                "(lockRegions & (lockRegions - 1)) == 0", source);
    return lockRegions;
}

} // namespace

// The geometry is checked in the member initialisers, so a refused part gets no
// applet upload.
Flash::Flash(Samba& samba, const std::string& name, std::uint32_t addr, std::uint32_t pages,
             std::uint32_t size, std::uint32_t planes, std::uint32_t lockRegions,
             std::uint32_t user, std::uint32_t stack)
    : samba(samba), partName(name), addr(addr), pages(pages), size(checkedPageSize(size)),
      planes(planes), lockRegionCount(checkedLockRegions(lockRegions)), user(user),
      wordCopy(samba, user), pageBufferA(user + 0x1000), pageBufferB(user + 0x1000 + size) {
    // A 256-byte page gives 64 words.
    wordCopy.setWords(size / 4);
    wordCopy.setStack(stack);
}

std::vector<bool> Flash::lockedRegions() {
    // One query per region; a driver that reads all locks at once overrides this.
    std::vector<bool> locked(lockRegions());
    for (std::uint32_t region = 0; region < locked.size(); ++region)
        locked[region] = getLockRegion(region);
    return locked;
}

void Flash::lockAll() {
    for (std::uint32_t region = 0; region < lockRegions(); ++region)
        setLockRegion(region, true);
}

void Flash::unlockAll() {
    for (std::uint32_t region = 0; region < lockRegions(); ++region)
        setLockRegion(region, false);
}

void Flash::loadBuffer(const std::uint8_t* data, std::uint16_t count) {
    samba.write(currentPageBuffer(), data, count);
}

bool Flash::writeBuffer(std::uint32_t offset, std::uint32_t count) {
    return samba.writeBuffer(currentPageBuffer(), addr + offset, count);
}

std::uint16_t Flash::checksumBuffer(std::uint32_t offset, std::uint32_t count) {
    // The monitor computes the checksum over flash at addr + offset, not over the page buffer.
    return samba.checksumBuffer(addr + offset, count);
}

std::uint16_t Flash::crc16AddByte(std::uint8_t byte, std::uint16_t crc) {
    return Samba::crc16AddByte(byte, crc);
}
