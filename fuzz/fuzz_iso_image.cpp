// Arbitrary bytes over a small ISO 9660 image made here: the input is laid over the
// image's descriptors and directories (an empty input leaves it valid, so the fuzzer
// starts from a real tree), and whatever the bytes say, the walk of the tree and the
// reading of its files must end, and must read inside the image only.

#include "disc_image_input.h"

#include <cstring>

namespace {

using verolith::fuzz::putBoth16;
using verolith::fuzz::putBoth32;

constexpr std::size_t kSector = 2048;

// A directory record at `at`: its length.
std::size_t putRecord(std::string& image, std::size_t at, std::uint32_t extent, std::uint32_t length,
                      std::uint8_t flags, std::string_view id)
{
    const std::size_t size = 33 + id.size() + (id.size() % 2 == 0 ? 1 : 0);
    image[at] = static_cast<char>(size);
    putBoth32(image, at + 2, extent);
    putBoth32(image, at + 10, length);
    const char date[7] = {104, 2, 1, 10, 15, 0, 0};
    std::memcpy(&image[at + 18], date, sizeof date);
    image[at + 25] = static_cast<char>(flags);
    putBoth16(image, at + 28, 1);
    image[at + 32] = static_cast<char>(id.size());
    std::memcpy(&image[at + 33], id.data(), id.size());
    return size;
}

std::string templateImage()
{
    std::string image(24 * kSector, '\0');
    const std::size_t primary = 16 * kSector;
    image[primary] = 1;
    std::memcpy(&image[primary + 1], "CD001\1", 6);
    std::memcpy(&image[primary + 40], "FUZZ", 4);
    putBoth32(image, primary + 80, 24);
    putBoth16(image, primary + 128, kSector);
    putRecord(image, primary + 156, 18, kSector, 2, std::string_view("\0", 1));
    image[17 * kSector] = static_cast<char>(255);
    std::memcpy(&image[17 * kSector + 1], "CD001\1", 6);

    std::size_t at = 18 * kSector;
    at += putRecord(image, at, 18, kSector, 2, std::string_view("\0", 1));
    at += putRecord(image, at, 18, kSector, 2, "\1");
    at += putRecord(image, at, 19, kSector, 2, "SUB");
    putRecord(image, at, 20, 100, 0, "A.TXT;1");
    at = 19 * kSector;
    at += putRecord(image, at, 19, kSector, 2, std::string_view("\0", 1));
    at += putRecord(image, at, 18, kSector, 2, "\1");
    putRecord(image, at, 21, 3000, 0, "B.TXT;1");
    return image;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, size_t size)
{
    static const std::string base = templateImage();
    verolith::fuzz::walkImage(verolith::fuzz::overlay(base, 16 * kSector, data, size));
    return 0;
}
