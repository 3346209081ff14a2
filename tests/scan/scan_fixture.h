/*
 * Pins the process time zone to UTC and stamps fixed times on every file and folder made through
 * these helpers, so that listings built from them do not depend on the machine or the clock.
 * Catalogue owns one temporary folder that holds a program home with its data folder and a
 * separate tree to scan. It also holds the catalogue writer lock on that data folder from
 * construction until a test moves the lock out. request builds a folder scan of the tree, run
 * starts and finishes a ScanSession against the same lock and in-memory disk list, and listing
 * reads back the Files.Lst stored for a disk id.
 */
#pragma once
// A catalogue and a tree to scan, both in one temporary folder, with the time zone fixed
// so that listing dates are the same on every machine.

#include "scan/scan_session.h"
#include "store/disk_list.h"
#include "store/file_io.h"
#include "support/temp_dir.h"
#include "support/writer_lock.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <sys/time.h>

#include <cstdlib>
#include <ctime>
#include <filesystem>
#include <string>

namespace verolith::scantest {

namespace fs = std::filesystem;

// 2004-02-01 10:15:01 UTC: an odd second, written 10:15:00.
constexpr std::time_t kFeb2004 = 1075630501;

inline void useUtc()
{
    // Overwrite is 1, so an inherited TZ is replaced; tzset makes the C library reread TZ,
    // otherwise later local-time conversions could keep the zone they had already loaded.
    setenv("TZ", "UTC", 1);
    tzset();
}

inline void setTime(const fs::path& p, std::time_t t)
{
    // Element 0 is the access time and element 1 the modification time, both set to t with zero
    // nanoseconds; AT_SYMLINK_NOFOLLOW stamps a link itself rather than what it points to.
    timespec times[2] = {{t, 0}, {t, 0}};
    utimensat(AT_FDCWD, p.c_str(), times, AT_SYMLINK_NOFOLLOW);
}

// Parent folders are created first, the file is filled with `size` 'x' bytes, and it is stamped
// last so that the write does not leave the current time on it.
inline void makeFile(const fs::path& p, size_t size, std::time_t t = kFeb2004)
{
    fs::create_directories(p.parent_path());
    testsupport::writeBytes(p, std::string(size, 'x'));
    setTime(p, t);
}

inline void makeFolder(const fs::path& p, std::time_t t = kFeb2004)
{
    // Also used on a folder that already exists, to stamp it again after files were created inside
    // it, since adding entries changes a folder's modification time.
    fs::create_directories(p);
    setTime(p, t);
}

struct Catalogue {
    testsupport::TempDir dir;
    fs::path home() const { return dir.path() / "home"; }
    fs::path data() const { return home() / "data"; }
    fs::path tree() const { return dir.path() / "tree"; }
    // In-memory disk list handed to each session; the constructor marks it loaded, and run's
    // finish updates it with the stored disk.
    store::DiskList list;
    std::atomic<std::int32_t> diskListState{0};
    // Members are initialised in declaration order, so this runs after dir exists but before the
    // constructor body; that is why lockNewCatalogue creates the data folder itself.
    store::CatalogueLock lock = lockNewCatalogue();

    store::CatalogueLock lockNewCatalogue()
    {
        fs::create_directories(data());
        return testsupport::writerLock(data());
    }

    Catalogue()
    {
        useUtc();
        fs::create_directories(data());
        fs::create_directories(tree());
        list.loaded = true;
    }

    scan::ScanRequest request(store::Settings settings = defaultSettings()) const
    {
        scan::ScanRequest r;
        r.root = tree();
        // Fixed size given to folder scans; disc scans replace the whole volume from the drive
        // query.
        r.volume.totalSize = 1000000;
        r.programFolder = home();
        r.dataFolder = data();
        r.settings = settings;
        return r;
    }

    static store::Settings defaultSettings()
    {
        // Defaults for "/tmp" with archive scanning switched off, so only tests that set
        // kScanArchive back to 1 read archives.
        store::Settings s = store::getDefaultSetting("/tmp");
        s[store::kScanArchive] = 0;
        return s;
    }

    scan::ScanOutcome run(const scan::ScanRequest& r, scan::ScanServices services = {})
    {
        // Used only when the caller gives no question handler; it lives until run returns, and the
        // session is finished before that.
        scan::FixedAnswers keep(scan::StopAnswer::StopKeep);
        if (!services.questions)
            services.questions = &keep;
        scan::ScanSession session(lock, list, r, services);
        session.start();
        return session.finish(lock, list, diskListState);
    }

    std::string listing(const std::string& diskId) const
    {
        // Reads data/CD<id>/Files.Lst; a read that fails gives "<missing>", so tests that compare
        // two listings first check that one of them is not "<missing>".
        return store::readWholeFile(data() / ("CD" + diskId) / "Files.Lst").value_or("<missing>");
    }
};

} // namespace verolith::scantest
