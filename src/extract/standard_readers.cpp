/*
 * Builds the table of file readers a scan uses. Each slot is a lambda that captures its own copy
 * of the opener and forwards to one reader function, so every reader opens files through the same
 * opener. The camera-data reader also captures the decimal separator.
 */
#include "extract/standard_readers.h"

#include "extract/avi_info.h"
#include "extract/exif_info.h"
#include "extract/mp3_info.h"
#include "extract/picture_info.h"
#include "extract/stored_icons.h"
#include "extract/thumbnail.h"
#include "extract/version_info.h"

namespace verolith::extract {

FileReaders standardFileReaders(char decimalSeparator, const posix::FileOpener& open)
{
    using Path = std::filesystem::path;
    FileReaders r;
    // The opener is also kept in the table itself, beside the readers that captured it.
    r.open = open;
    r.mp3Info = [open](const Path& file, std::string& stream) { return readMP3Info(file, stream, open); };
    r.aviInfo = [open](const Path& file, std::string& stream) { return readAVIInfo(file, stream, open); };
    r.pictureInfo = [open](const Path& file, std::string& stream) { return readPictInfo(file, stream, open); };
    r.exifInfo = [decimalSeparator, open](const Path& file, std::string& stream) {
        return readExifInfo(file, stream, decimalSeparator, open);
    };
    r.thumbnail = [open](const Path& file, const store::ThumbnailParams& params, std::string& stream) {
        return makeThumbnail(file, params, stream, open);
    };
    r.versionInfo = [open](const Path& file, std::string& stream) { return readVersionInfo(file, stream, open); };
    r.exeIcons = [open](const Path& file, std::string& smallIcon, std::string& largeIcon) {
        return readExeIcons(file, smallIcon, largeIcon, open);
    };
    return r;
}

} // namespace verolith::extract
