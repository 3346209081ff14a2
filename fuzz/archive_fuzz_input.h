#pragma once
// The fuzz input as an archive file (an in-memory file, opened by path like any
// other), listed by one reader and turned into a member tree.

#include "archive/archive_file.h"
#include "archive/archive_tree.h"
#include "archive/header_sample.h"

#include <cstdint>
#include <cstdlib>
#include <string>

#include <sys/mman.h>
#include <unistd.h>

namespace verolith::fuzz {

inline std::string archivePath(const std::uint8_t* data, size_t size)
{
    static const int fd = ::memfd_create("archive", 0);
    if (fd < 0 || ::ftruncate(fd, 0) != 0 || ::pwrite(fd, data, size, 0) != static_cast<ssize_t>(size))
        std::abort();
    return "/proc/self/fd/" + std::to_string(fd);
}

// Detects with `detect` on the sample and lists with `read`; the members must make
// a consistent tree.
template <typename Detect, typename Read>
void listArchive(const std::uint8_t* data, size_t size, Detect detect, Read read)
{
    auto file = archive::ArchiveFile::open(archivePath(data, size));
    if (!file)
        std::abort();
    archive::THeaderData sample = file->readString(0, static_cast<size_t>(archive::kHeaderSampleSize));
    auto start = detect(sample);
    if (!start)
        return;
    archive::ArchiveMembers members;
    read(*file, *start, members);
    const size_t count = members.size();
    archive::ArchiveTree tree = archive::addArchiveTree(members, 2, {"a.zip", 1, 0, 0});
    if (tree.memberCount != static_cast<std::int64_t>(count) || !members.empty())
        std::abort();
}

} // namespace verolith::fuzz
