// The firmware image read from its file, written and verified through a flash driver
// against a boot monitor whose answers (and so its read-back of the flash) are the
// fuzzer's: whatever comes back, the flasher goes on or throws one of the uploader's
// exceptions, and a read-back file gets exactly the size asked for.
//
// Byte 0: bit 0 the port is USB, bits 1-2 how writes go (whole, five bytes at a time,
// refused), bit 3 write the image first, bit 4 read the flash back into a file too.
// Byte 1: the part, an index into the chip table. Bytes 2-3: the image's length
// (little-endian), then the image, then the monitor's answers (see playbackSerialPort).
#include "fuzzSupport.h"
#include "playbackSerialPort.h"

#include "firmwareuploader/FlashFactory.h"
#include "firmwareuploader/Flasher.h"
#include "firmwareuploader/Samba.h"

#include <algorithm>
#include <exception>
#include <filesystem>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    if (size < 4)
        return 0;
    const bool usb = data[0] & 1;
    const int writeMode = (data[0] >> 1) & 3;
    const auto writes = writeMode == 1   ? playbackSerialPort::writes::piecewise
                        : writeMode == 2 ? playbackSerialPort::writes::refused
                                         : playbackSerialPort::writes::whole;
    const bool writeFirst = data[0] & 8;
    const bool readBack = data[0] & 16;
    const auto parts = FlashFactory::parts();
    const std::uint32_t chipId = *parts[data[1] % parts.size()].ids.begin();
    const std::size_t imageLength =
        std::min<std::size_t>(data[2] | std::size_t{data[3]} << 8, size - 4);
    const std::uint8_t* image = data + 4;
    const std::uint8_t* answers = image + imageLength;
    const std::size_t answerLength = size - 4 - imageLength;

    const std::string imagePath = fuzzSupport::scratchPath("image.bin");
    const std::string readPath = fuzzSupport::scratchPath("read-back.bin");
    fuzzSupport::writeFile(imagePath, image, imageLength);
    std::error_code ec;
    std::filesystem::remove(readPath, ec);

    Samba samba;
    try {
        samba.connect(std::make_unique<playbackSerialPort>(answers, answerLength, usb, writes));
        Flash::Ptr flash = FlashFactory().create(samba, chipId);
        if (flash) {
            Flasher flasher(flash);
            if (writeFirst)
                flasher.write(imagePath);
            flasher.verify(imagePath);
            if (readBack && imageLength > 0) {
                flasher.read(readPath, static_cast<std::uint32_t>(imageLength));
                fuzzSupport::check(std::filesystem::file_size(readPath) == imageLength,
                                   "the read-back file is not the size asked for");
            }
        }
    } catch (const std::exception& e) {
        // Every failure of the uploader is an exception with a text for the user.
        fuzzSupport::check(e.what() != nullptr && *e.what() != '\0', "an error without a text");
    }
    samba.disconnect();
    return 0;
}
