#pragma once
// The archive readers bound to the walk's archive seam.

#include "archive/archive_seam.h"

namespace verolith::archive {

// GetArchiveKind, ListArchive (member lines into the walk's archive listing, members
// counted) and the single-member extraction of ZIP and RAR members, errors ignored.
ArchiveSeam archiveReadersSeam();

} // namespace verolith::archive
