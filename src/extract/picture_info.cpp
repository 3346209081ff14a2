/*
 * Reports a picture's size and colour depth as two text lines. The kind is chosen from the file
 * name's extension first; only then is the file opened and its leading bytes handed to
 * readPictureHeader, whose result is formatted into the stream.
 */
#include "extract/picture_info.h"

#include "posix/read_only_file.h"
#include "text/codepage.h"

#include <QStringView>

namespace verolith::extract {

namespace {

std::string extensionOf(const std::filesystem::path& file)
{
    std::string name = file.filename().string();
    // The last dot of the file name, not of the whole path, starts the extension. A name without a
    // dot gives an empty extension and so PictureKind::None.
    auto dot = name.rfind('.');
    if (dot == std::string::npos)
        return {};
    std::string extension = name.substr(dot);
    // Only ASCII letters are lowered, to match the lower-case list the kind is looked up in.
    for (char& c : extension)
        if (c >= 'A' && c <= 'Z')
            c = static_cast<char>(c - 'A' + 'a');
    return extension;
}

} // namespace

PictureKind pictureKindOfExtension(std::string_view lowerExtension)
{
    constexpr std::string_view kExtensions = ".gif.jpg.jpeg.png.bmp.pcx.tiff.tff";
    if (lowerExtension.empty())
        return PictureKind::None;
    // Switches on where the extension first occurs in the list: ".jpeg" is found at 8 and ".tiff"
    // at 25, and a prefix such as ".jp" lands at 4, the place of the name it begins.
    switch (kExtensions.find(lowerExtension)) {
    case 0: return PictureKind::Gif;
    case 4:
    case 8: return PictureKind::Jpeg;
    case 13: return PictureKind::Png;
    case 17: return PictureKind::Bmp;
    case 21: return PictureKind::Pcx;
    case 25:
    case 30: return PictureKind::Tiff;
    default: return PictureKind::None;
    }
}

bool readPictInfo(const std::filesystem::path& file, std::string& stream, const posix::FileOpener& open)
{
    PictureKind kind = pictureKindOfExtension(extensionOf(file));
    if (kind == PictureKind::None)
        return false;
    posix::ReadOnlyFile in = posix::openReadOnly(file, open);
    std::string sample;
    if (!in.isOpen() || !in.readUpTo(0, kPictureSampleBytes, sample))
        return false;
    auto size = readPictureHeader(kind, sample);
    if (!size)
        return false;
    stream = text::toCp1251(u"Размер изображения: ") + std::to_string(size->Width) + "x" + std::to_string(size->Height)
             + "\r\n" + text::toCp1251(u"Глубина цвета: ") + std::to_string(size->BitsPerPixel) + " BPP";
    return true;
}

} // namespace verolith::extract
