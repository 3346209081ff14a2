/*
 * Wraps a libarchive read handle around a ReadOnlyFile. open builds the object, registers the
 * formats and three callbacks with the object itself as callback data, then opens the reader. The
 * callbacks share position_, the offset of the next read: the read callback fills the single 64
 * KiB buffer from there, and skip and seek only move it. The same buffer is handed back on every
 * read, so its bytes last only until the next read callback.
 */
#include "archive/libarchive_input.h"

#include <archive.h>

#include <algorithm>
#include <cstdio>

namespace verolith::archive {
namespace {

constexpr std::size_t kBlockSize = 64 * 1024;

} // namespace

LibarchiveInput::LibarchiveInput(posix::ReadOnlyFile file)
    : file_(std::move(file)), buffer_(std::make_unique<char[]>(kBlockSize))
{}

LibarchiveInput::~LibarchiveInput()
{
    if (handle_)
        archive_read_free(handle_);
}

std::unique_ptr<LibarchiveInput> LibarchiveInput::open(const std::filesystem::path& file, LibarchiveFormats formats,
                                                       const posix::FileOpener& opener)
{
    posix::ReadOnlyFile opened = posix::openReadOnly(file, opener);
    if (!opened.isOpen())
        return nullptr;
    // Owned by the unique_ptr from here on, so each early nullptr return below frees the file and,
    // once handle_ is set, the handle through the destructor.
    std::unique_ptr<LibarchiveInput> input(new LibarchiveInput(std::move(opened)));
    struct archive* handle = archive_read_new();
    if (!handle)
        return nullptr;
    input->handle_ = handle;
    if (formats == LibarchiveFormats::Rar) {
        // Names without a Unicode form are in the OEM code page, as the listing reads them.
        archive_read_support_format_rar(handle);
        archive_read_support_format_rar5(handle);
        archive_read_set_format_option(handle, "rar", "hdrcharset", "CP866");
    } else {
        archive_read_support_format_7zip(handle);
        archive_read_support_format_tar(handle);
        archive_read_support_format_gnutar(handle);
        archive_read_support_format_iso9660(handle);
        // All filters are enabled, so a tar compressed with any filter libarchive knows is read;
        // the Rar branch gets none.
        archive_read_support_filter_all(handle);
    }
    archive_read_set_read_callback(handle, &LibarchiveInput::readCallback);
    archive_read_set_skip_callback(handle, &LibarchiveInput::skipCallback);
    archive_read_set_seek_callback(handle, &LibarchiveInput::seekCallback);
    // This must precede archive_read_open1, which already calls the callbacks with this pointer.
    archive_read_set_callback_data(handle, input.get());
    if (archive_read_open1(handle) != ARCHIVE_OK)
        return nullptr;
    return input;
}

la_ssize_t LibarchiveInput::readCallback(struct archive* handle, void* self, const void** buffer)
{
    auto* input = static_cast<LibarchiveInput*>(self);
    // Reads at the tracked position rather than at a file cursor, so seek and skip only change
    // position_.
    posix::IoResult got = input->file_.readAt(input->position_, input->buffer_.get(), kBlockSize);
    if (!got.ok()) {
        archive_set_error(handle, got.error, "read error");
        return -1;
    }
    *buffer = input->buffer_.get();
    input->position_ += static_cast<std::int64_t>(got.bytes);
    return static_cast<la_ssize_t>(got.bytes);
}

la_int64_t LibarchiveInput::skipCallback(struct archive*, void* self, la_int64_t request)
{
    auto* input = static_cast<LibarchiveInput*>(self);
    // Skips at most the bytes left in the file: with size 1000, position 900 and request 500 it
    // returns 100; at or past the end it returns 0.
    const la_int64_t skipped = std::clamp<la_int64_t>(input->file_.size() - input->position_, 0, request);
    input->position_ += skipped;
    return skipped;
}

la_int64_t LibarchiveInput::seekCallback(struct archive*, void* self, la_int64_t offset, int whence)
{
    auto* input = static_cast<LibarchiveInput*>(self);
    // Any whence other than SEEK_SET and SEEK_CUR counts from the file size, as SEEK_END does.
    std::int64_t base = whence == SEEK_SET ? 0 : whence == SEEK_CUR ? input->position_ : input->file_.size();
    const std::int64_t target = base + offset;
    // A negative target is refused; a target beyond the end is accepted and only stored.
    if (target < 0)
        return ARCHIVE_FATAL;
    input->position_ = target;
    return target;
}

} // namespace verolith::archive
