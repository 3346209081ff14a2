#include "extract/standard_readers.h"

#include "extract/avi_info.h"
#include "extract/exif_info.h"
#include "extract/mp3_info.h"
#include "extract/picture_info.h"
#include "extract/stored_icons.h"
#include "extract/thumbnail.h"
#include "extract/version_info.h"

namespace verolith::extract {

FileReaders standardFileReaders(char decimalSeparator)
{
    FileReaders r;
    r.mp3Info = readMP3Info;
    r.aviInfo = readAVIInfo;
    r.pictureInfo = readPictInfo;
    r.exifInfo = [decimalSeparator](const std::filesystem::path& file, std::string& stream) {
        return readExifInfo(file, stream, decimalSeparator);
    };
    r.thumbnail = makeThumbnail;
    r.versionInfo = readVersionInfo;
    r.exeIcons = readExeIcons;
    return r;
}

} // namespace verolith::extract
