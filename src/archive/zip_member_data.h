#pragma once
// The data of a listed ZIP member, decompressed: stored and deflated members, which
// is what ZIP archives hold in practice.

#include "archive/arc_info_item.h"
#include "archive/archive_file.h"
#include "archive/member_data.h"

namespace verolith::archive {

[[nodiscard]] bool isEncryptedZipMember(const TArcInfoItem& member);

// Writes at most maxBytes of the member's data to the descriptor. The checksum is
// checked when all of it was read.
DataCopy copyZipMemberData(ArchiveFile& file, const TArcInfoItem& member, int fd, std::int64_t maxBytes);

} // namespace verolith::archive
