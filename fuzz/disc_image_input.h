#pragma once
// A fuzz input as a disc image: laid over an image made by the target, written to an
// in-memory file, opened as a disc and walked whole, every file read.

#include "image/disc_image.h"
#include "image/image_folder_source.h"

#include <cstdint>
#include <cstdlib>
#include <functional>
#include <string>

#include <sys/mman.h>
#include <unistd.h>

namespace verolith::fuzz {

inline void putBoth16(std::string& image, std::size_t at, std::uint16_t v)
{
    image[at] = static_cast<char>(v & 0xFF);
    image[at + 1] = static_cast<char>(v >> 8);
    image[at + 2] = static_cast<char>(v >> 8);
    image[at + 3] = static_cast<char>(v & 0xFF);
}

inline void putBoth32(std::string& image, std::size_t at, std::uint32_t v)
{
    for (int i = 0; i < 4; ++i) {
        image[at + static_cast<std::size_t>(i)] = static_cast<char>(v >> (8 * i));
        image[at + 7 - static_cast<std::size_t>(i)] = static_cast<char>(v >> (8 * i));
    }
}

// The input XORed over the image from `from` on; what goes beyond the image's end is
// appended.
inline std::string overlay(const std::string& base, std::size_t from, const std::uint8_t* data, size_t size)
{
    std::string image = base;
    for (size_t i = 0; i < size; ++i) {
        if (from + i < image.size())
            image[from + i] = static_cast<char>(image[from + i] ^ static_cast<char>(data[i]));
        else
            image.push_back(static_cast<char>(data[i]));
    }
    return image;
}

inline void walkImage(const std::string& bytes)
{
    static const int fd = ::memfd_create("image", 0);
    if (fd < 0 || ::ftruncate(fd, 0) != 0
        || ::pwrite(fd, bytes.data(), bytes.size(), 0) != static_cast<ssize_t>(bytes.size()))
        std::abort();
    const std::string path = "/proc/self/fd/" + std::to_string(fd);
    image::DiscImageResult opened = image::openDiscImage(path);
    if (!opened.image)
        return;
    image::ImageFolderSource source(opened.image, path);
    std::function<void(int, const std::string&, const std::string&, bool)> walk =
        [&](int parent, const std::string& name, const std::string& folderPath, bool isRoot) {
            const int fd = source.openFolder(parent, name, isRoot);
            if (fd < 0)
                return;
            std::vector<scan::FolderEntry> entries;
            std::int64_t vanished = 0;
            static_cast<void>(source.readFolder(fd, entries, vanished));
            for (const scan::FolderEntry& e : entries) {
                const std::string child = folderPath + "/" + e.name;
                if (e.isFolder) {
                    walk(fd, e.name, child, false);
                    continue;
                }
                posix::ReadOnlyFile file = source.openFile(child);
                std::string head;
                if (file.isOpen() && file.size() > static_cast<std::int64_t>(bytes.size()))
                    std::abort(); // a file can never hold more than the image
                static_cast<void>(file.readUpTo(0, 4096, head));
            }
            source.closeFolder(fd);
        };
    walk(-1, path, path, true);
}

} // namespace verolith::fuzz
