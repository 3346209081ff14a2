#pragma once
// Builders of container bytes for the container tests: entries are written by hand here
// so that the tests check the layout, not the code under test against itself.

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include <csignal>
#include <sys/resource.h>

namespace verolith::testsupport {

inline std::string le32(std::int32_t value)
{
    auto v = static_cast<std::uint32_t>(value);
    return {static_cast<char>(v & 0xFF), static_cast<char>((v >> 8) & 0xFF), static_cast<char>((v >> 16) & 0xFF),
            static_cast<char>((v >> 24) & 0xFF)};
}

// One entry: length byte, name, size, data. `size` overrides the stored size field.
inline std::string entryBytes(std::string_view name, std::string_view data,
                              std::optional<std::int32_t> size = std::nullopt)
{
    std::string out(1, static_cast<char>(name.size()));
    out.append(name);
    out += le32(size.value_or(static_cast<std::int32_t>(data.size())));
    out.append(data);
    return out;
}

inline std::string indexBytes(std::initializer_list<std::pair<std::int32_t, std::int32_t>> records)
{
    std::string out;
    for (auto [key, start] : records)
        out += le32(key) + le32(start);
    return out;
}

// Lets writes fail past `bytes` in any file, as a full disk would, while it lives.
class FileSizeLimit {
public:
    explicit FileSizeLimit(rlim_t bytes)
    {
        std::signal(SIGXFSZ, SIG_IGN);
        ::getrlimit(RLIMIT_FSIZE, &old_);
        rlimit limit = old_;
        limit.rlim_cur = bytes;
        ::setrlimit(RLIMIT_FSIZE, &limit);
    }
    ~FileSizeLimit() { ::setrlimit(RLIMIT_FSIZE, &old_); }
    FileSizeLimit(const FileSizeLimit&) = delete;
    FileSizeLimit& operator=(const FileSizeLimit&) = delete;

private:
    rlimit old_{};
};

} // namespace verolith::testsupport
