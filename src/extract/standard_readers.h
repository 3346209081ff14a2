#pragma once
// The file readers a scan runs, every slot filled.

#include "extract/file_readers.h"

namespace verolith::extract {

// decimalSeparator: the user's decimal separator, for the camera data's numbers.
FileReaders standardFileReaders(char decimalSeparator);

} // namespace verolith::extract
