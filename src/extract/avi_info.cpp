/*
 * Reads the first 88 bytes of a file and checks that they hold a RIFF AVI header list with the
 * main AVI header at a fixed place. It takes four fields of that header and writes resolution and
 * duration as two Windows-1251 lines. stream is replaced only after all of this succeeds.
 */
#include "extract/avi_info.h"

#include "extract/duration_text.h"
#include "posix/read_only_file.h"
#include "text/byte_fields.h"
#include "text/codepage.h"
#include "text/fields.h"

#include <QStringView>

#include <cstdint>

namespace verolith::extract {

// A field past the end of what was read gives nothing.
using namespace text::short_as_failure;

namespace {

constexpr std::size_t kMainHeaderAt = 32;
constexpr std::size_t kHeaderBytes = kMainHeaderAt + 56;

bool hasAviLayout(std::string_view head)
{
    // The sizes at 4, 16 and 28 may hold anything.
    return head.substr(0, 4) == "RIFF" && head.substr(8, 4) == "AVI " && head.substr(12, 4) == "LIST"
           && head.substr(20, 4) == "hdrl" && head.substr(24, 4) == "avih";
}

} // namespace

bool readAVIInfo(const std::filesystem::path& file, std::string& stream, const posix::FileOpener& open)
{
    posix::ReadOnlyFile in = posix::openReadOnly(file, open);
    std::string head;
    if (!in.isOpen() || !in.readExactly(0, kHeaderBytes, head) || !hasAviLayout(head))
        return false;
    // Offsets within the main header are: frame time in microseconds at 0, total frames at 16,
    // width at 32 and height at 36.
    std::uint64_t microsecondsPerFrame = *le32At(head, kMainHeaderAt);
    std::uint64_t totalFrames = *le32At(head, kMainHeaderAt + 16);
    std::uint32_t width = *le32At(head, kMainHeaderAt + 32);
    std::uint32_t height = *le32At(head, kMainHeaderAt + 36);
    // This is computed in 64 bits. For example, 40000 µs per frame × 90000 frames / 1000000 gives
    // 3600 seconds, which the line below splits into 1 hour, 0 minutes and 0 seconds.
    std::uint64_t seconds = microsecondsPerFrame * totalFrames / 1000000;

    std::string out;
    text::appendLine(out, text::toCp1251(u"Разрешение: ") + std::to_string(width) + " x " + std::to_string(height));
    auto s = static_cast<std::int64_t>(seconds);
    text::appendLine(out, text::toCp1251(u"Длительность: ") + twoDigits(s / 3600) + ":" + twoDigits(s % 3600 / 60) + ":"
                              + twoDigits(s % 60));
    stream = std::move(out);
    return true;
}

} // namespace verolith::extract
