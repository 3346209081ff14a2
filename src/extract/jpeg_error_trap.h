#pragma once
// libjpeg reports fatal errors through a callback that must not return; it jumps back
// to the setjmp of the caller instead. Warnings (a truncated file, say) are not printed:
// the decoder goes on, as a picture viewer would.

#include <csetjmp>
#include <cstdio>

#include <jpeglib.h>

namespace verolith::extract {

struct JpegErrorTrap {
    jpeg_error_mgr manager{};
    std::jmp_buf jump{};

    jpeg_error_mgr* install()
    {
        jpeg_std_error(&manager);
        manager.error_exit = [](j_common_ptr info) {
            std::longjmp(reinterpret_cast<JpegErrorTrap*>(info->err)->jump, 1);
        };
        manager.output_message = [](j_common_ptr) {};
        return &manager;
    }
};

} // namespace verolith::extract
