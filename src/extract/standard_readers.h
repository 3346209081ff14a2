#pragma once
// The file readers a scan runs, every slot filled.

#include "extract/file_readers.h"

namespace verolith::extract {

// decimalSeparator: the user's decimal separator, for the camera data's numbers;
// open: how the files are opened (empty: the file system).
FileReaders standardFileReaders(char decimalSeparator, const posix::FileOpener& open = {});

} // namespace verolith::extract
