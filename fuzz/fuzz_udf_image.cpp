// Arbitrary bytes over a small UDF image made here (volume recognition, descriptor
// sequence, anchor, file set, a folder and a file in its partition): the input is
// laid over the image's descriptor sectors, so an empty input leaves a valid volume.
// Whatever the bytes say, the walk and the reading of files must end inside the image.

#include "disc_image_input.h"

#include <array>
#include <cstring>

namespace {

constexpr std::size_t kSector = 2048;
constexpr std::uint32_t kPartitionStart = 260;
// The sectors the input is laid over, in this order.
constexpr std::array<std::size_t, 18> kDescriptorSectors = {16,  17,  18,  32,  33,  34,  35,  36,  37,
                                                            256, 260, 261, 262, 263, 264, 265, 266, 267};

void put16(std::string& image, std::size_t at, std::uint16_t v)
{
    image[at] = static_cast<char>(v & 0xFF);
    image[at + 1] = static_cast<char>(v >> 8);
}

void put32(std::string& image, std::size_t at, std::uint32_t v)
{
    for (std::size_t i = 0; i < 4; ++i)
        image[at + i] = static_cast<char>(v >> (8 * i));
}

// A descriptor tag at the start of `at`, its checksum over the other 15 tag bytes.
void tag(std::string& image, std::size_t at, std::uint16_t id, std::uint32_t location)
{
    put16(image, at, id);
    put16(image, at + 2, 2);
    put32(image, at + 12, location);
    std::uint8_t sum = 0;
    for (std::size_t i = 0; i < 16; ++i)
        if (i != 4)
            sum = static_cast<std::uint8_t>(sum + static_cast<std::uint8_t>(image[at + i]));
    image[at + 4] = static_cast<char>(sum);
}

std::size_t block(std::uint32_t b) { return (kPartitionStart + b) * kSector; }

// A file entry at partition block `b` whose data is one short extent at block `data`.
void fileEntry(std::string& image, std::uint32_t b, std::uint8_t type, std::uint32_t length, std::uint32_t data)
{
    const std::size_t at = block(b);
    image[at + 27] = static_cast<char>(type);
    put32(image, at + 56, length);
    put16(image, at + 84, 0x1000); // a local time in UTC
    put16(image, at + 86, 2004);
    image[at + 88] = 2;
    image[at + 89] = 1;
    put32(image, at + 172, 8);
    put32(image, at + 176, length);
    put32(image, at + 180, data);
    tag(image, at, 261, b);
}

// A file identifier at `at` inside the directory at block `b`; its length.
std::size_t identifier(std::string& image, std::size_t at, std::uint32_t b, std::uint8_t characteristics,
                       std::string_view name, std::uint32_t icb)
{
    put16(image, at + 16, 1);
    image[at + 18] = static_cast<char>(characteristics);
    image[at + 19] = static_cast<char>(name.empty() ? 0 : name.size() + 1);
    put32(image, at + 20, kSector);
    put32(image, at + 24, icb);
    if (!name.empty()) {
        image[at + 38] = 8;
        std::memcpy(&image[at + 39], name.data(), name.size());
    }
    tag(image, at, 257, b);
    return (38 + (name.empty() ? 0 : name.size() + 1) + 3) & ~std::size_t{3};
}

std::string templateImage()
{
    std::string image(300 * kSector, '\0');
    std::memcpy(&image[16 * kSector], "\0BEA01\1", 7);
    std::memcpy(&image[17 * kSector], "\0NSR02\1", 7);
    std::memcpy(&image[18 * kSector], "\0TEA01\1", 7);

    put32(image, 256 * kSector + 16, 6 * kSector);
    put32(image, 256 * kSector + 20, 32);
    tag(image, 256 * kSector, 2, 256);
    std::memcpy(&image[32 * kSector + 24],
                "\x08"
                "FUZZ",
                5);
    image[32 * kSector + 24 + 31] = 5;
    tag(image, 32 * kSector, 1, 32);
    put32(image, 33 * kSector + 188, kPartitionStart);
    put32(image, 33 * kSector + 192, 40);
    tag(image, 33 * kSector, 5, 33);
    const std::size_t lvd = 34 * kSector;
    put32(image, lvd + 212, kSector);
    put32(image, lvd + 248, kSector);
    put32(image, lvd + 264, 6);
    put32(image, lvd + 268, 1);
    image[lvd + 440] = 1;
    image[lvd + 441] = 6;
    put16(image, lvd + 442, 1);
    tag(image, lvd, 6, 34);
    tag(image, 35 * kSector, 8, 35);

    put32(image, block(0) + 400, kSector);
    put32(image, block(0) + 404, 2);
    tag(image, block(0), 256, 0);

    std::size_t at = block(3);
    at += identifier(image, at, 3, 0x0A, "", 2);
    at += identifier(image, at, 3, 0, "A.TXT", 4);
    at += identifier(image, at, 3, 0x02, "SUB", 6);
    fileEntry(image, 2, 4, static_cast<std::uint32_t>(at - block(3)), 3);
    fileEntry(image, 4, 5, 100, 5);
    at = block(7);
    at += identifier(image, at, 7, 0x0A, "", 2);
    at += identifier(image, at, 7, 0, "B.TXT", 4);
    fileEntry(image, 6, 4, static_cast<std::uint32_t>(at - block(7)), 7);
    return image;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, size_t size)
{
    static const std::string base = templateImage();
    std::string image = base;
    for (size_t i = 0; i < size; ++i) {
        const size_t sector = i / kSector;
        if (sector >= kDescriptorSectors.size()) {
            image.push_back(static_cast<char>(data[i]));
            continue;
        }
        char& byte = image[kDescriptorSectors[sector] * kSector + i % kSector];
        byte = static_cast<char>(byte ^ static_cast<char>(data[i]));
    }
    verolith::fuzz::walkImage(image);
    return 0;
}
