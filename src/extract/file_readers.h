#pragma once
// The readers the description pipeline runs, one slot each. A reader fills the stream
// with exactly the bytes of the entry to store and returns true, or returns false when
// the file is not for it or cannot be parsed. An empty slot reads nothing, so wiring a
// reader is one assignment.

#include "posix/read_only_file.h"
#include "store/settings.h"

#include <filesystem>
#include <functional>
#include <string>

namespace verolith::extract {

using StreamReader = std::function<bool(const std::filesystem::path& file, std::string& stream)>;
using ThumbnailReader =
    std::function<bool(const std::filesystem::path& file, const store::ThumbnailParams& params, std::string& stream)>;
// Icon index 0 of an executable as two one-image icon files; either may stay empty.
using IconReader =
    std::function<bool(const std::filesystem::path& file, std::string& smallIcon, std::string& largeIcon)>;

struct FileReaders {
    // How the pipeline itself opens files (text descriptions, whether a file is
    // there); empty for the file system. The readers below are bound to the same.
    posix::FileOpener open;
    StreamReader mp3Info;      // "_MP3Info"
    StreamReader aviInfo;      // "_AVIInfo"
    StreamReader exifInfo;     // "_ExifInfo"
    StreamReader pictureInfo;  // "_PictInfo"; accepts its own extensions only
    ThumbnailReader thumbnail; // ".jpg" in "ico.fld"
    StreamReader versionInfo;  // "_EXEInfo"
    IconReader exeIcons;       // ".ico" and "_b.ico" in "ico.fld"
};

} // namespace verolith::extract
