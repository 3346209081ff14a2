#pragma once
// Text descriptions: "file_id.diz", "descript.ion", "files.bbs", readme*.txt and, when
// asked for, every ".txt". Their first bytes are stored as they are under the number of
// the folder line that holds them, so several files of one folder give several entries.

#include "extract/description_store.h"
#include "posix/read_only_file.h"
#include "store/settings.h"

#include <cstdint>
#include <filesystem>
#include <string>
#include <string_view>

namespace verolith::extract {

// Whether a file of this stored name is a text description under the settings.
[[nodiscard]] bool isTextDescription(std::string_view storedName, std::string_view lowerExtension,
                                     const store::Settings& settings);

// Whether an archive member with this extension is extracted to read its description.
[[nodiscard]] bool isDescriptionExt(std::string_view extension, const store::Settings& settings);

enum class TextReadStatus {
    NotOpened, // missing, unreadable or not a regular file: skipped without a word
    Read,
    Failed, // opened, but reading broke off
};

// The first min(file size, limit) bytes of the file into `out`.
// With an opener the file is opened through it.
[[nodiscard]] TextReadStatus readLeadingBytes(const std::filesystem::path& file, std::int64_t limit, std::string& out,
                                              const posix::FileOpener& open = {});

// Adds the file's description entry to the batch when it is a description. False when the file
// was opened but could not be read, which the pipeline logs like any stage failure.
[[nodiscard]] bool saveTextDescription(const std::filesystem::path& file, std::string_view storedName,
                                       std::string_view lowerExtension, std::int64_t folderNumber,
                                       const store::Settings& settings, DescriptionBatch& batch,
                                       const posix::FileOpener& open = {});

} // namespace verolith::extract
