/*
 * Runs erase, write, verify, read, lock and info through the caller's Flash driver, and picks for
 * each image operation between the monitor's multi-page buffer commands and a page-by-page path.
 * Each image operation first sizes itself with imagePages, which throws FileSizeError for an image
 * larger than the offered flash before any page is touched. Progress flows through report, which
 * draws the text bar through print (silenced by setPrinting) and passes a clamped fraction to the
 * optional callback. Files are held by filePtr, so they are closed on every exit, exceptions
 * included.
 */
#include "firmwareuploader/Flasher.h"

#include "firmwareuploader/Samba.h"

#include <algorithm>
#include <cerrno>
#include <cstdarg>
#include <cstdio>
#include <cstdlib>
#include <memory>
#include <vector>

namespace {

// The bytes read, sent and checksummed per step on the monitor's buffer paths.
constexpr std::size_t chunkSize = 4096;
constexpr int barWidth = 30;

// Lets unique_ptr close the file, so every return or throw after openFile releases it.
struct fileCloser {
    void operator()(std::FILE* file) const { std::fclose(file); }
};
using filePtr = std::unique_ptr<std::FILE, fileCloser>;

filePtr openFile(const std::string& filename, const char* mode) {
    // Cleared first, so a failure that sets no errno is reported as 0 rather than as a stale
    // value.
    errno = 0;
    std::FILE* file = std::fopen(filename.c_str(), mode);
    if (!file)
        throw FileOpenError(errno);
    return filePtr(file);
}

// The file's size; the position is back at the start afterwards.
std::uint64_t fileSize(std::FILE* file) {
    errno = 0;
    if (std::fseek(file, 0, SEEK_END) != 0)
        throw FileIoError(errno);
    // ftell reports failure as a negative value, which must not be cast to a huge unsigned size.
    long size = std::ftell(file);
    if (size < 0)
        throw FileIoError(errno);
    if (std::fseek(file, 0, SEEK_SET) != 0)
        throw FileIoError(errno);
    return static_cast<std::uint64_t>(size);
}

// A short count with no stream error means end of file, and the caller treats it as the last
// piece; only ferror throws.
std::size_t readSome(std::FILE* file, std::uint8_t* buffer, std::size_t size) {
    std::size_t count = std::fread(buffer, 1, size, file);
    if (count < size && std::ferror(file))
        throw FileIoError(errno);
    return count;
}

// Progress is reported about ten times per run: 250 pages give every 25th page, and fewer than 10
// pages give every page.
std::uint32_t progressInterval(std::uint32_t pages) {
    return pages >= 10 ? pages / 10 : 1;
}

} // namespace

// Holds a reference to the caller's pointer, so that pointer must outlive the Flasher, and a
// driver placed in it later is the one used.
Flasher::Flasher(Flash::Ptr& flash, Progress progress)
    : flash(flash), progress(std::move(progress)) {}

void Flasher::print(const char* format, ...) {
    if (!printing)
        return;
    va_list args;
    va_start(args, format);
    std::vprintf(format, args);
    va_end(args);
}

void Flasher::progressBar(int num, int div) {
    // For example, num 5 and div 20 give 5*30/20 = 7 "=" and 23 spaces. A div of 0 or less draws a
    // full bar.
    int filled = div > 0 ? std::clamp(num * barWidth / div, 0, barWidth) : barWidth;
    print("%s%s", std::string(filled, '=').c_str(), std::string(barWidth - filled, ' ').c_str());
    std::fflush(stdout);
}

void Flasher::report(Phase phase, int num, int div, bool bar) {
    if (bar)
        progressBar(num, div);
    if (progress)
        progress(phase, div > 0 ? std::min(1.0, static_cast<double>(num) / div) : 1.0);
}

// Rounds up to whole pages: 1000 bytes with 256-byte pages give (1000+255)/256 = 4. An empty file
// gives 0 pages. The limit is the driver's numPages, which for the NVM driver excludes the
// monitor's area.
std::uint32_t Flasher::imagePages(std::uint64_t size) {
    std::uint64_t pageSize = flash->pageSize();
    std::uint64_t pages = (size + pageSize - 1) / pageSize;
    if (pages > flash->numPages())
        throw FileSizeError();
    return static_cast<std::uint32_t>(pages);
}

void Flasher::erase() {
    // Only the callback hears about the erase; no bar is drawn.
    if (progress)
        progress(Phase::erase, 0.0);
    flash->eraseAll();
    flash->eraseAuto(false);
    if (progress)
        progress(Phase::erase, 1.0);
}

void Flasher::write(const std::string& filename) {
    std::uint32_t pageSize = flash->pageSize();
    filePtr file = openFile(filename, "rb");
    std::uint32_t numPages = imagePages(fileSize(file.get()));

    // Buffer path: each chunk is loaded into the monitor's RAM and written at `offset` in whole
    // pages. For example, a 5000-byte file with 256-byte pages gives 20 pages and 5120 bytes to
    // go: 4096 bytes are written first, then the second read asks for 1024 and gets 904, which
    // rounds up to 1024, ending at offset 5120.
    if (flash->monitor().canWriteBuffer()) {
        std::vector<std::uint8_t> buffer(chunkSize, 0);
        // Never past what was sized, even if the file grows meanwhile.
        std::uint64_t remaining = std::uint64_t(numPages) * pageSize;
        std::uint32_t offset = 0;
        while (remaining > 0) {
            std::size_t count =
                readSome(file.get(), buffer.data(), std::min<std::uint64_t>(chunkSize, remaining));
            if (count == 0)
                break;
            // The buffer's zeros fill the last page.
            count = (count + pageSize - 1) / pageSize * pageSize;
            flash->loadBuffer(buffer.data(), static_cast<std::uint16_t>(count));
            flash->writeBuffer(offset, static_cast<std::uint32_t>(count));
            offset += static_cast<std::uint32_t>(count);
            remaining -= count;
            report(Phase::write, static_cast<int>(offset / pageSize), static_cast<int>(numPages));
            // Re-zeroed after every chunk, so the padding of a short last chunk never repeats
            // earlier data.
            std::fill(buffer.begin(), buffer.end(), 0);
        }
        return;
    }

    // Page path: one page is loaded and written at a time. A short read is the end of the file, so
    // its padded page is the last one written.
    std::vector<std::uint8_t> buffer(pageSize);
    std::uint32_t interval = progressInterval(numPages);
    std::uint32_t page = 0;
    while (page < numPages) {
        std::size_t count = readSome(file.get(), buffer.data(), pageSize);
        if (count == 0)
            break;
        if (page % interval == 0)
            report(Phase::write, static_cast<int>(page), static_cast<int>(numPages));
        // A short last page is completed with zeros, as on the buffer path, rather
        // than with whatever the RAM buffer held before.
        std::fill(buffer.begin() + static_cast<std::ptrdiff_t>(count), buffer.end(), 0);
        flash->loadBuffer(buffer.data(), static_cast<std::uint16_t>(pageSize));
        flash->writePage(page);
        ++page;
        if (count < pageSize)
            break;
    }
    // The final report makes the bar and the callback reach the full count even when the last page
    // fell between intervals.
    if (page > 0)
        report(Phase::write, static_cast<int>(page), static_cast<int>(numPages));
}

bool Flasher::verify(const std::string& filename) {
    std::uint32_t pageSize = flash->pageSize();
    filePtr file = openFile(filename, "rb");
    std::uint32_t numPages = imagePages(fileSize(file.get()));

    // Checksum path: a CRC16 is built locally over exactly the bytes read and compared with the
    // monitor's checksum of the same range, so padding is never checked. The first mismatch
    // returns false at once, and an empty file returns true. No bar is drawn here.
    if (flash->monitor().canChecksumBuffer()) {
        std::vector<std::uint8_t> buffer(chunkSize);
        std::uint32_t offset = 0;
        for (;;) {
            std::size_t count = readSome(file.get(), buffer.data(), chunkSize);
            if (count == 0)
                return true;
            std::uint16_t local = 0;
            for (std::size_t i = 0; i < count; ++i)
                local = flash->crc16AddByte(buffer[i], local);
            std::uint16_t remote = flash->checksumBuffer(offset, static_cast<std::uint32_t>(count));
            offset += static_cast<std::uint32_t>(count);
            if (local != remote)
                return false;
            report(Phase::verify, static_cast<int>((offset + pageSize - 1) / pageSize),
                   static_cast<int>(numPages), false);
        }
    }

    // Page path: every byte that differs is counted before deciding, and only the file's own bytes
    // in each page are compared.
    std::vector<std::uint8_t> fileBuffer(pageSize);
    std::vector<std::uint8_t> flashBuffer(pageSize);
    std::uint32_t interval = progressInterval(numPages);
    std::uint32_t errors = 0;
    std::uint32_t page = 0;
    while (page < numPages) {
        std::size_t count = readSome(file.get(), fileBuffer.data(), pageSize);
        if (count == 0)
            break;
        if (page % interval == 0)
            report(Phase::verify, static_cast<int>(page), static_cast<int>(numPages));
        flash->readPage(page, flashBuffer.data());
        for (std::size_t i = 0; i < count; ++i) {
            if (fileBuffer[i] != flashBuffer[i])
                ++errors;
        }
        ++page;
        if (count < pageSize)
            break;
    }
    if (page > 0)
        report(Phase::verify, static_cast<int>(page), static_cast<int>(numPages));
    return errors == 0;
}

void Flasher::read(const std::string& filename, std::uint32_t size) {
    std::uint32_t pageSize = flash->pageSize();
    // A zero size means every offered page.
    if (size == 0)
        size = flash->numPages() * pageSize;
    // Sized before the file is opened, so a refused read leaves an existing file alone.
    std::uint32_t numPages = imagePages(size);
    filePtr file = openFile(filename, "wb");

    std::vector<std::uint8_t> buffer(pageSize);
    std::uint32_t interval = progressInterval(numPages);
    // The first ten pages are reported one by one, then every interval.
    for (std::uint32_t page = 0; page < numPages; ++page) {
        if (page < 10 || page % interval == 0)
            report(Phase::read, static_cast<int>(page), static_cast<int>(numPages));
        flash->readPage(page, buffer.data());
        std::size_t count = pageSize;
        // Only the last page is trimmed: a size of 1000 with 256-byte pages writes 256, 256, 256
        // and then 1000 % 256 = 232 bytes.
        if (page + 1 == numPages && size % pageSize != 0)
            count = size % pageSize;
        if (std::fwrite(buffer.data(), 1, count, file.get()) != count)
            throw FileShortError();
    }
    report(Phase::read, static_cast<int>(numPages), static_cast<int>(numPages));
    // A write error held in the stdio buffer only shows at flush, so it is checked here as well.
    if (std::fflush(file.get()) != 0)
        throw FileShortError();
}

// Regions are changed in the order given, so a bad piece later in the list throws after the
// earlier pieces have already been applied. For example, "1,0x10" sets regions 1 and 16, while
// "1,,2" throws at the empty piece.
void Flasher::lock(const std::string& regionArg, bool enable) {
    if (regionArg.empty()) {
        if (enable)
            flash->lockAll();
        else
            flash->unlockAll();
        return;
    }
    std::size_t begin = 0;
    for (;;) {
        std::size_t comma = regionArg.find(',', begin);
        std::string piece =
            regionArg.substr(begin, comma == std::string::npos ? comma : comma - begin);
        char* end = nullptr;
        errno = 0;
        long region = std::strtol(piece.c_str(), &end, 0);
        // A piece that is not a number would otherwise lock region 0.
        if (end == piece.c_str() || *end != '\0' || errno != 0 || region < 0 ||
            region > static_cast<long>(UINT32_MAX))
            throw FlashRegionError();
        flash->setLockRegion(static_cast<std::uint32_t>(region), enable);
        if (comma == std::string::npos)
            break;
        begin = comma + 1;
    }
}

void Flasher::info(Samba& samba) {
    print("Device       : %s\n", flash->name().c_str());
    print("Chip ID      : %08x\n", samba.connectedChipId());
    print("Version      : %s\n", samba.connectedVersion().c_str());
    print("Address      : %u\n", flash->address());
    print("Pages        : %u\n", flash->numPages());
    print("Page Size    : %u bytes\n", flash->pageSize());
    // Integer division: anything below a whole KB is dropped.
    print("Total Size   : %uKB\n", flash->numPages() * flash->pageSize() / 1024);
    print("Planes       : %u\n", flash->numPlanes());
    print("Lock Regions : %u\n", flash->lockRegions());
    print("Locked       : ");
    bool anyLocked = false;
    const std::vector<bool> locked = flash->lockedRegions();
    // Printed as a comma-separated list such as "0,3", or "none" when no region is locked.
    for (std::uint32_t region = 0; region < locked.size(); ++region) {
        if (locked[region]) {
            print("%s%u", anyLocked ? "," : "", region);
            anyLocked = true;
        }
    }
    print("%s\n", anyLocked ? "" : "none");
    print("Security     : %s\n", flash->getSecurity() ? "true" : "false");
    if (flash->canBootFlash())
        print("Boot Flash   : %s\n", flash->getBootFlash() ? "true" : "false");
    if (flash->canBod())
        print("BOD          : %s\n", flash->getBod() ? "true" : "false");
    if (flash->canBor())
        print("BOR          : %s\n", flash->getBor() ? "true" : "false");
    if (samba.canChipErase())
        print("Arduino      : FAST_CHIP_ERASE\n");
    if (samba.canWriteBuffer())
        print("Arduino      : FAST_MULTI_PAGE_WRITE\n");
    if (samba.canChecksumBuffer())
        print("Arduino      : CAN_CHECKSUM_MEMORY_BUFFER\n");
    std::fflush(stdout);
}
