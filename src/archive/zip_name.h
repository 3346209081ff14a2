#pragma once
// How a ZIP member's name is to be read. The UTF-8 flag is the standard's way, but
// Info-ZIP's zip, the usual archiver on Linux, leaves it clear: it stores the UTF-8
// name in the Unicode Path extra field (0x7075) instead, and marks the entry as made
// on a Unix host. Only names from DOS and Windows hosts are in the OEM code page.

#include "archive/member_name.h"

#include <cstdint>
#include <optional>
#include <string_view>

namespace verolith::archive {

struct ZipName {
    std::string_view bytes;
    NameCharset charset = NameCharset::Oem;
};

// The name field, the local extra field, the general-purpose flags and the host
// byte of "version made by" (nothing when the central directory could not be read).
// The result views into rawName or localExtra.
ZipName zipMemberName(std::string_view rawName, std::string_view localExtra, std::uint16_t flags,
                      std::optional<std::uint8_t> hostOs);

} // namespace verolith::archive
