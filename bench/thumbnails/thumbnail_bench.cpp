// thumbnail_bench photos DIR COUNT WIDTH HEIGHT   writes COUNT photo-like JPEGs (quality 90)
// thumbnail_bench run OUTDIR FILE...             makes the thumbnail of each file at box 128,
//                                                 quality 70, as the scan does, into OUTDIR
#include "extract/jpeg_encoder.h"
#include "extract/raster_fixture.h" // the tests' photo-like pictures
#include "extract/thumbnail.h"
#include "store/file_io.h"

#include <cstdio>
#include <filesystem>
#include <string>

namespace {

using namespace verolith;

int makePhotos(const std::filesystem::path& folder, int count, int width, int height)
{
    std::filesystem::create_directories(folder);
    for (int i = 1; i <= count; ++i) {
        auto jpeg = extract::encodeJpeg(testsupport::photoLike(width, height, static_cast<std::uint32_t>(i)), 90);
        char name[32];
        std::snprintf(name, sizeof name, "photo%03d.jpg", i);
        if (!jpeg || !store::writeFileAtomically(folder / name, *jpeg))
            return 1;
    }
    return 0;
}

int makeThumbnails(const std::filesystem::path& folder, int count, char** files)
{
    std::filesystem::create_directories(folder);
    const store::ThumbnailParams params; // box 128, quality 70, as a scan with the defaults
    int failed = 0;
    for (int i = 0; i < count; ++i) {
        const std::filesystem::path file = files[i];
        std::string stream;
        if (!extract::makeThumbnail(file, params, stream)
            || !store::writeFileAtomically(folder / file.filename(), stream))
            ++failed;
    }
    return failed == 0 ? 0 : 1;
}

} // namespace

int main(int argc, char** argv)
{
    const std::string command = argc > 1 ? argv[1] : "";
    if (command == "photos" && argc == 6)
        return makePhotos(argv[2], std::stoi(argv[3]), std::stoi(argv[4]), std::stoi(argv[5]));
    if (command == "run" && argc >= 4)
        return makeThumbnails(argv[2], argc - 3, argv + 3);
    std::fprintf(stderr, "usage: thumbnail_bench photos DIR COUNT WIDTH HEIGHT | run OUTDIR FILE...\n");
    return 2;
}
