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
    r.mp3Info = ReadMP3Info;
    r.aviInfo = ReadAVIInfo;
    r.pictureInfo = ReadPictInfo;
    r.exifInfo = [decimalSeparator](const std::filesystem::path& file, std::string& stream) {
        return ReadExifInfo(file, stream, decimalSeparator);
    };
    r.thumbnail = MakeThumbnail;
    r.versionInfo = ReadVersionInfo;
    r.exeIcons = ReadExeIcons;
    return r;
}

} // namespace verolith::extract
