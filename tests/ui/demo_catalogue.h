/*
 * Builds a small catalogue on disk for the window tests. demoListing produces the demo disk's
 * listing lines, and DemoNumber gives each line's file number in listing order. Those numbers
 * prefix the keys of the description and icon indexes, which link each entry to its file.
 * writeDemoCatalogue writes the config, both disk folders with their listings and indexes, and
 * finally the disk list and the demo disk's description. It stops the process with qFatal if any
 * store call fails.
 */
#pragma once
// A small catalogue written by the tests: one scanned folder "Демо" (id FLD1) with
// folders, an archive, files of several kinds, descriptions (one in the DOS code
// page), a thumbnail and an own icon, and a second disk without a description.

#include "store/disk_info.h"
#include "store/disk_list.h"
#include "store/indexed_container.h"
#include "store/listing_format.h"
#include "support/temp_dir.h"
#include "support/writer_lock.h"
#include "text/codepage.h"
#include "text/datetime.h"

#include <QBuffer>
#include <QImage>

#include <filesystem>
#include <string>

namespace verolith::testsupport {

// File numbers of the demo disk's listing lines.
enum DemoNumber : int {
    // Numbers start at 1 with the root folder line and follow demoListing's line order. For
    // example, zz.dat is the eighth line, kDemoData.
    kDemoRoot = 1,
    kDemoPhoto = 2,
    kDemoNotes = 3,
    kDemoSetup = 4,
    kDemoDocs = 5,
    kDemoReadme = 6,
    kDemoBig = 7,
    kDemoData = 8,
    kDemoMusic = 9,
    kDemoPack = 10,
    kDemoMember = 11,
};

// Each id also names its folder in the data folder, as "CD" followed by the id.
inline const char kDemoId[] = "FLD1";
inline const char kPlainId[] = "FLD2";
// "Описание диска" and "Привет, мир" in their code pages.
inline const QString kDemoDiskDescription = QStringLiteral("Описание диска");
inline const QString kReadmeText = QStringLiteral("Привет, мир");

inline double demoDate(int year, int month, int day, int hour, int minute)
{
    // The encoded value is dereferenced without a check, so only valid calendar dates may be
    // passed. The last two fields are left at zero.
    return *text::encodeDateTime({year, month, day, hour, minute, 0, 0});
}

inline std::string imageBytes(const QImage& image, const char* format)
{
    // The image is encoded into an in-memory byte array through QBuffer. The format string picks
    // the encoder.
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    image.save(&buffer, format);
    return bytes.toStdString();
}

inline std::string demoListing()
{
    std::string out;
    // The docs folder's size 5003250 equals its three files (250 + 5000000 + 3000), which follow
    // its line until the next folder line.
    store::appendFolderLine(out, 0, "Demo", 0.0, 5012251);
    store::appendFileLine(out, "photo.jpg", 2048, demoDate(2006, 6, 5, 8, 0));
    store::appendFileLine(out, "notes.txt", 1, demoDate(2004, 1, 1, 0, 0));
    store::appendFileLine(out, "setup.exe", 1024, demoDate(2003, 3, 3, 3, 3));
    store::appendFolderLine(out, 1, "docs", demoDate(2004, 2, 1, 10, 15), 5003250);
    store::appendFileLine(out, "readme.txt", 250, demoDate(2004, 2, 1, 10, 15));
    store::appendFileLine(out, "big.bin", 5000000, demoDate(2005, 3, 3, 12, 30));
    store::appendFileLine(out, "zz.dat", 3000, demoDate(2001, 1, 1, 1, 1));
    store::appendFolderLine(out, 1, "music", demoDate(2004, 2, 2, 11, 0), 0);
    store::appendArchiveFolderLine(out, 1, "pack.zip", demoDate(2004, 2, 1, 10, 15), 3000);
    store::appendFileLine(out, "a.txt", 3000, demoDate(2004, 1, 15, 9, 0));
    return out;
}

inline void addDemoEntry(store::TSortArray& index, const std::filesystem::path& container, const std::string& name,
                         const std::string& data)
{
    // qFatal aborts the whole test program, so a broken demo catalogue cannot lead into confusing
    // test failures.
    if (!store::addEntry(index, container, name, data))
        qFatal("demo catalogue: cannot add %s", name.c_str());
}

// Writes the catalogue into dataFolder; returns nothing, the test opens it.
inline void writeDemoCatalogue(const std::filesystem::path& dataFolder)
{
    namespace fs = std::filesystem;
    fs::create_directories(dataFolder / "Files");
    writeBytes(dataFolder / "data.cfg", "[General]\r\nBaseVersion = 1.4\r\n");

    const fs::path disk = dataFolder / (std::string("CD") + kDemoId);
    fs::create_directories(disk);
    writeBytes(disk / "Files.Lst", demoListing());

    store::TSortArray descr;
    // The key is the file number, an underscore and the description's name. "6_" attaches these
    // entries to readme.txt.
    addDemoEntry(descr, disk / "descr.fld", std::to_string(kDemoReadme) + "_file_id.diz", text::toCp866(kReadmeText));
    // The explicit length keeps the embedded NUL; without it the string would stop after "x".
    addDemoEntry(descr, disk / "descr.fld", std::to_string(kDemoReadme) + "_Another.txt", std::string("x\0y", 3));
    addDemoEntry(descr, disk / "descr.fld", std::to_string(kDemoPhoto) + "_exif", "Canon");
    store::saveIndex(descr, disk / "descr.idx");

    QImage photo(64, 48, QImage::Format_RGB32);
    photo.fill(Qt::red);
    QImage icon(32, 32, QImage::Format_ARGB32);
    icon.fill(Qt::blue);
    store::TSortArray ico;
    // Icon keys use the same file numbers. setup.exe gets a 16x16 icon under "4.ico" and the full
    // 32x32 one under "4_b.ico".
    addDemoEntry(ico, disk / "ico.fld", std::to_string(kDemoPhoto) + ".jpg", imageBytes(photo, "JPEG"));
    addDemoEntry(ico, disk / "ico.fld", std::to_string(kDemoSetup) + ".ico", imageBytes(icon.scaled(16, 16), "ICO"));
    addDemoEntry(ico, disk / "ico.fld", std::to_string(kDemoSetup) + "_b.ico", imageBytes(icon, "ICO"));
    store::saveIndex(ico, disk / "ico.idx");

    const fs::path plain = dataFolder / (std::string("CD") + kPlainId);
    fs::create_directories(plain);
    std::string plainListing;
    // The second disk has one file and no description or icon indexes.
    store::appendFolderLine(plainListing, 0, "Plain", 0.0, 10);
    store::appendFileLine(plainListing, "one.txt", 10, demoDate(2010, 10, 10, 10, 10));
    writeBytes(plain / "Files.Lst", plainListing);

    store::DiskList list;
    list.loaded = true;
    for (auto [id, name] : {std::pair{kDemoId, "Демо"}, std::pair{kPlainId, "Простой"}}) {
        auto disk = std::make_unique<store::TCDInfo>();
        disk->DiskId = id;
        disk->Name = text::toCp1251(QString::fromUtf8(name));
        disk->VolLabel = "/tmp/" + std::string(id);
        disk->Kind = store::kFolderKind;
        disk->FileCount = 8;
        disk->FolderCount = 3;
        list.disks.push_back(std::move(disk));
    }
    // writerLock returns a temporary that lives only until the end of this full expression, which
    // covers both saves.
    if (store::saveDiskList(writerLock(dataFolder), list) != store::SaveStatus::Saved
        || !store::saveDiskDescription(dataFolder, kDemoId, text::toCp1251(kDemoDiskDescription)))
        qFatal("demo catalogue: cannot save the disk list");
}

} // namespace verolith::testsupport
