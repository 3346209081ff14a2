/*
 * Compresses a 24-bit BGR bitmap into a JPEG held in memory, using libjpeg. Compressor owns the
 * libjpeg state, the error trap and the output buffer, and releases them when it goes out of
 * scope, including after an error jump leads to an early return.
 */
#include "extract/jpeg_encoder.h"

#include "extract/jpeg_error_trap.h"

#include <algorithm>
#include <cstdlib>
#include <memory>

namespace verolith::extract {
namespace {

struct Compressor {
    JpegErrorTrap trap;
    jpeg_compress_struct info{};
    // Allocated and grown by jpeg_mem_dest; freed with free in the destructor.
    unsigned char* data = nullptr;
    unsigned long size = 0;

    Compressor()
    {
        info.err = trap.install();
        jpeg_create_compress(&info);
    }
    ~Compressor()
    {
        jpeg_destroy_compress(&info);
        std::free(data);
    }
};

} // namespace

std::optional<std::string> encodeJpeg(const Bitmap24& bitmap, int quality)
{
    if (bitmap.width <= 0 || bitmap.height <= 0)
        return std::nullopt;
    // On the heap, so nothing the error jump skips over lives in a register.
    auto c = std::make_unique<Compressor>();
    if (setjmp(c->trap.jump))
        return std::nullopt;
    jpeg_mem_dest(&c->info, &c->data, &c->size);
    c->info.image_width = static_cast<JDIMENSION>(bitmap.width);
    c->info.image_height = static_cast<JDIMENSION>(bitmap.height);
    c->info.input_components = 3;
    c->info.in_color_space = JCS_EXT_BGR;
    jpeg_set_defaults(&c->info);
    // The quality is clamped to 0 to 100. TRUE limits the quantisation tables to baseline values.
    jpeg_set_quality(&c->info, std::clamp(quality, 0, 100), TRUE);
    jpeg_start_compress(&c->info, TRUE);
    while (c->info.next_scanline < c->info.image_height) {
        // libjpeg's row type is non-const, but compressing only reads the rows.
        auto row = const_cast<JSAMPROW>(bitmap.row(static_cast<int>(c->info.next_scanline)));
        jpeg_write_scanlines(&c->info, &row, 1);
    }
    jpeg_finish_compress(&c->info);
    // Copies the buffer before Compressor frees it.
    return std::string(reinterpret_cast<const char*>(c->data), c->size);
}

} // namespace verolith::extract
