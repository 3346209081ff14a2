// The description pipeline with readers plugged in by the test: which stages run, what
// is stored under which name, the size limit, and the log line of a failing stage.

#include "extract/description_log.h"
#include "extract/description_pipeline.h"
#include "extract/text_descriptions.h"
#include "store/file_io.h"
#include "store/indexed_container.h"
#include "support/temp_dir.h"

#include <gtest/gtest.h>

#include <chrono>
#include <stdexcept>
#include <thread>
#include <tuple>

using namespace verolith;
using testsupport::TempDir;
using testsupport::writeBytes;
namespace fs = std::filesystem;

namespace {

// One temp directory holds the source files and a "disk" folder for descr.fld and ico.fld. Members
// are built in declaration order, so dir, the containers, count and readers exist before target
// and pipeline take references to them. Readers start empty, and each test plugs in only the ones
// it needs.
struct PipelineFixture {
    TempDir dir;
    store::TSortArray descr, ico;
    std::atomic<std::int64_t> count{0};
    extract::FileReaders readers;
    extract::DescriptionStore target{dir / "disk", descr, ico, count};
    extract::DescriptionPipeline pipeline{readers, target, dir.path()};
    store::Settings settings = store::getDefaultSetting("/tmp");

    // The container folder exists before any run stores into it.
    PipelineFixture() { fs::create_directories(dir / "disk"); }

    fs::path file(const std::string& name, size_t size = 10)
    {
        writeBytes(dir / name, std::string(size, 'd'));
        return dir / name;
    }
    // Defaults give keys such as "12_Readme.TXT" for text descriptions and "20_ExifInfo" for
    // reader results. An absent file gets size 0, so a vanished file can still be run.
    void run(const std::string& name, std::int64_t fileNumber = 20, std::int64_t folderNumber = 12)
    {
        extract::FileFacts c;
        c.fileNumber = fileNumber;
        c.folderNumber = folderNumber;
        c.storedName = name;
        c.lowerExtension = extract::lowerExtensionOf(name);
        c.size = fs::exists(dir / name) ? static_cast<std::int64_t>(fs::file_size(dir / name)) : 0;
        pipeline.getFileDescriptions({dir.path().native(), name}, c, settings);
    }
    std::string entry(const std::string& name) const
    {
        std::string data;
        static_cast<void>(store::readEntry(descr, dir / "disk" / "descr.fld", name, data)); // missing reads as empty
        return data;
    }
    std::string log() const { return store::readWholeFile(dir / extract::kDescriptionLogName).value_or(""); }
};

// A reader that always succeeds and stores the given bytes; they are captured by value, so the
// lambda outlives the argument.
extract::StreamReader writes(std::string bytes)
{
    return [bytes](const fs::path&, std::string& s) {
        s = bytes;
        return true;
    };
}

} // namespace

TEST(TextDescriptions, WhichFilesAreDescriptions)
{
    struct Case {
        const char* name;
        bool saveDescription, allTxt, expected;
    };
    // With saving on, FILE_ID.DIZ, readme names and descript.ion count, but other .txt files do
    // not; notes.txt counts only when all text files are saved. Files.bbs counts with neither
    // setting.
    for (Case k : {Case{"FILE_ID.DIZ", true, false, true}, Case{"Readme.TXT", true, false, true},
                   Case{"myreadme2.txt", true, false, true}, Case{"readme.doc", true, false, false},
                   Case{"notes.txt", true, false, false}, Case{"notes.txt", false, true, true},
                   Case{"descript.ion", true, false, true}, Case{"files.bbs", false, false, false}}) {
        SCOPED_TRACE(k.name);
        store::Settings s;
        s[store::kSaveDescription] = k.saveDescription;
        s[store::kSaveAllTxtDescr] = k.allTxt;
        EXPECT_EQ(extract::isTextDescription(k.name, extract::lowerExtensionOf(k.name), s), k.expected);
    }
    store::Settings s;
    s[store::kSaveDescription] = 1;
    // Extensions match without regard to case and need their dot. ".ion" does not count even
    // though descript.ion does by name.
    EXPECT_TRUE(extract::isDescriptionExt(".DIZ", s));
    EXPECT_TRUE(extract::isDescriptionExt(".id", s));
    EXPECT_FALSE(extract::isDescriptionExt("", s));
    EXPECT_FALSE(extract::isDescriptionExt(".ion", s));
}

TEST(DescriptionPipeline, TextEntriesAreKeyedByFolderAndCutToTheLimit)
{
    PipelineFixture f;
    f.settings[store::kSaveDescription] = 1;
    f.settings[store::kSaveAllTxtDescr] = 0;
    // The limit is in kilobytes: the 100000-byte FILE_ID.DIZ is stored as 2048 bytes.
    f.settings[store::kMaxDescrSize] = 2;
    f.file("FILE_ID.DIZ", 100000);
    f.file("Readme.TXT", 10);
    f.file("notes.txt", 10);
    f.run("FILE_ID.DIZ");
    f.run("Readme.TXT");
    f.run("notes.txt");
    EXPECT_EQ(f.entry("12_FILE_ID.DIZ").size(), 2048u);
    EXPECT_EQ(f.entry("12_Readme.TXT"), std::string(10, 'd'));
    // notes.txt is not a description here, so only two entries are counted and nothing is logged.
    EXPECT_EQ(f.entry("12_notes.txt"), "");
    EXPECT_EQ(f.count, 2);
    EXPECT_EQ(f.log(), "");
}

TEST(DescriptionPipeline, JpegStagesRunInOrderAndThumbnailsGoToTheIconContainer)
{
    PipelineFixture f;
    for (auto i : {store::kScanJpeg, store::kScanPict, store::kScanThumbnails})
        f.settings[i] = 1;
    // With no filter flags, the thumbnail is not held back by the file's size.
    f.settings.thumbnails.filterFlags = 0;
    f.readers.exifInfo = writes("exif");
    f.readers.pictureInfo = writes("pict");
    f.readers.thumbnail = [](const fs::path&, const store::ThumbnailParams&, std::string& s) {
        s = "jpeg";
        return true;
    };
    f.file("photo.JPG");
    f.run("photo.JPG");
    std::string container = store::readWholeFile(f.dir / "disk" / "descr.fld").value_or("");
    // Exif data is stored before picture data, in container order.
    EXPECT_LT(container.find("20_ExifInfo"), container.find("20_PictInfo"));
    EXPECT_EQ(f.entry("20_ExifInfo"), "exif");
    EXPECT_EQ(f.entry("20_PictInfo"), "pict");
    std::string thumb;
    // Thumbnails go to the icon container under the file number with ".jpg".
    EXPECT_TRUE(store::readEntry(f.ico, f.dir / "disk" / "ico.fld", "20.jpg", thumb));
    EXPECT_EQ(thumb, "jpeg");
    // Three entries: exif, picture and thumbnail.
    EXPECT_EQ(f.count, 3);
    // A GIF gets picture data but never a thumbnail.
    f.file("anim.gif");
    f.run("anim.gif", 21);
    EXPECT_EQ(f.entry("21_PictInfo"), "pict");
    // The icon container still holds only the JPEG's thumbnail.
    EXPECT_EQ(f.ico.size(), 1u);
}

TEST(DescriptionPipeline, ThumbnailSizeFilterCountsKilobytes)
{
    PipelineFixture f;
    f.settings[store::kScanThumbnails] = 1;
    // Flag 4 turns on the minimum size. 50 KB is 51200 bytes, so 51199 is skipped and 51200 is
    // made.
    f.settings.thumbnails.filterFlags = 4;
    f.settings.thumbnails.minFileSize = 50;
    int made = 0;
    f.readers.thumbnail = [&made](const fs::path&, const store::ThumbnailParams&, std::string& s) {
        s = "t";
        return ++made, true;
    };
    f.file("small.png", 51199);
    f.file("large.png", 51200);
    f.run("small.png");
    EXPECT_EQ(made, 0);
    f.run("large.png");
    EXPECT_EQ(made, 1);
}

TEST(DescriptionPipeline, AFailingStageIsLoggedAndEndsTheFile)
{
    PipelineFixture f;
    f.settings[store::kScanThumbnails] = 1;
    f.settings[store::kSaveAllTxtDescr] = 1;
    f.settings.thumbnails.filterFlags = 0;
    f.readers.thumbnail = [](const fs::path&, const store::ThumbnailParams&, std::string&) -> bool {
        throw std::runtime_error("damaged");
    };
    f.file("bad.jpg");
    f.run("bad.jpg");
    std::string disk = (f.dir / "disk").native() + "/";
    // The line gives the message, the disk folder with a trailing slash, the full source path and
    // a last field, 4 here, each separated by a bar.
    EXPECT_EQ(f.log(), "Ошибка получения описания " + disk + "|" + (f.dir / "bad.jpg").native() + "|4\n");

    // A file that vanished before its turn: nothing stored, nothing logged.
    f.run("gone.txt");
    EXPECT_EQ(f.count, 0);
    EXPECT_EQ(f.log().find("gone"), std::string::npos);
}

TEST(DescriptionPipeline, WorkerThreadsStoreInHandOverOrder)
{
    // Early files take longest, so workers finish them last; a file whose stage
    // breaks is logged in its turn too.
    auto scan = [](unsigned threads) {
        TempDir dir;
        fs::create_directories(dir / "disk");
        store::TSortArray descr, ico;
        std::atomic<std::int64_t> count{0};
        extract::FileReaders readers;
        readers.pictureInfo = [](const fs::path& file, std::string& s) {
            const int n = std::stoi(file.stem().string());
            // File 0 sleeps 24 ms and file 11 sleeps 2 ms, so with several workers later files
            // finish first.
            std::this_thread::sleep_for(std::chrono::milliseconds(2 * (12 - n)));
            // File 5 throws, leaving eleven picture entries and one log line.
            if (n == 5)
                throw std::runtime_error("damaged");
            s = "picture " + file.filename().string();
            return true;
        };
        readers.versionInfo = [](const fs::path& file, std::string& s) {
            s = "version " + file.filename().string();
            return true;
        };
        store::Settings settings = store::getDefaultSetting("/tmp");
        settings[store::kScanPict] = 1;
        settings[store::kScanExe] = 1;
        settings[store::kSaveAllTxtDescr] = 0;
        {
            extract::DescriptionStore target{dir / "disk", descr, ico, count};
            extract::DescriptionPipeline pipeline{readers, target, dir.path(), threads};
            for (int n = 0; n < 12; ++n) {
                const std::string name = std::to_string(n) + ".exe";
                writeBytes(dir / name, "x");
                extract::FileFacts c;
                c.fileNumber = 100 + n;
                c.storedName = name;
                c.lowerExtension = ".exe";
                pipeline.getFileDescriptions({dir.path().native(), name}, c, settings);
                pipeline.saveEXEInfo({dir.path().native(), name}, c, settings);
            }
        } // the pipeline stores the rest as it goes
        std::string log = store::readWholeFile(dir / extract::kDescriptionLogName).value_or("");
        // Keeps only what follows the last slash, so the line no longer depends on the temp
        // folder.
        log.erase(0, log.rfind('/') + 1); // the one line, without this run's folder
        return std::tuple{store::readWholeFile(dir / "disk" / "descr.fld").value_or(""), store::encodeIndex(descr),
                          count.load(), log};
    };
    const auto one = scan(0);
    EXPECT_EQ(std::get<2>(one), 23); // twelve version entries, eleven pictures
    // Within a file, the picture entry comes before the version entry, and the next file's entries
    // come after both.
    EXPECT_LT(std::get<0>(one).find("100_PictInfo"), std::get<0>(one).find("100_EXEInfo"));
    EXPECT_LT(std::get<0>(one).find("100_EXEInfo"), std::get<0>(one).find("101_PictInfo"));
    EXPECT_EQ(std::get<3>(one), "5.exe|3\n");
    for (unsigned threads : {1u, 2u, 4u})
        EXPECT_EQ(scan(threads), one) << threads << " threads";
}
