#include "archive/zip_name.h"

#include "archive/zip_central_directory.h"
#include "text/byte_fields.h"
#include "text/catalogue_name.h"

#include <zlib.h>

namespace verolith::archive {

// Short headers read as zero-filled, as the readers have always taken them.
using namespace text::short_as_zeros;

namespace {

constexpr std::uint16_t kUtf8NameFlag = 0x0800;
constexpr std::uint16_t kUnicodePathExtra = 0x7075;
constexpr std::uint8_t kUnixHost = 3;

// The Unicode Path field holds a version, the CRC-32 of the name field it stands
// for, and the UTF-8 name. A name changed by a tool that knew nothing of the field
// no longer matches the CRC; the field is stale then and the name field wins.
std::optional<std::string_view> unicodePath(std::string_view rawName, std::string_view localExtra)
{
    auto record = zipExtraRecord(localExtra, kUnicodePathExtra);
    if (!record || record->size() < 5 || u8At(*record, 0) != 1)
        return std::nullopt;
    const auto nameCrc = static_cast<std::uint32_t>(
        ::crc32(0, reinterpret_cast<const Bytef*>(rawName.data()), static_cast<uInt>(rawName.size())));
    if (u32At(*record, 1) != nameCrc)
        return std::nullopt;
    return record->substr(5);
}

} // namespace

ZipName zipMemberName(std::string_view rawName, std::string_view localExtra, std::uint16_t flags,
                      std::optional<std::uint8_t> hostOs)
{
    if (flags & kUtf8NameFlag)
        return {rawName, NameCharset::Utf8};
    if (auto path = unicodePath(rawName, localExtra); path && !path->empty())
        return {*path, NameCharset::Utf8};
    if (hostOs == kUnixHost && text::isValidUtf8(rawName))
        return {rawName, NameCharset::Utf8};
    return {rawName, NameCharset::Oem};
}

} // namespace verolith::archive
