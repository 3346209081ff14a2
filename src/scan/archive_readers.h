#pragma once
// The archive readers bound to the walk's archive seam: the scan adapts them.

#include "posix/read_only_file.h"
#include "scan/archive_seam.h"

namespace verolith::scan {

// getArchiveKind, listArchive (member lines into the walk's archive listing, members
// counted) and the single-member extraction of ZIP and RAR members, errors ignored.
// With an opener, archives are read through it (archives inside a disc image).
ArchiveSeam archiveReadersSeam(const posix::FileOpener& opener = {});

} // namespace verolith::scan
