// What the drive watcher costs with two drives holding discs: the watcher runs at its
// real pace (one reading a second on its own thread) for a while, and the process's
// CPU time over that wall time is the share of one core it takes. The discs are ISO
// images made by xorriso, read by the real volume reader; what a real drive adds per
// reading (the CD-ROM ioctl and /proc/self/mountinfo) is measured beside it.

#include "platform/fake_drives.h"
#include "platform/mount_table.h"
#include "platform/serialized_drives.h"
#include "support/disc_images.h"
#include "support/temp_dir.h"
#include "ui/drive_watcher.h"

#include <QCoreApplication>
#include <QTimer>

#include <sys/resource.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>

using namespace verolith;

namespace {

double cpuSeconds()
{
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    auto seconds = [](const timeval& t) { return double(t.tv_sec) + double(t.tv_usec) / 1e6; };
    return seconds(usage.ru_utime) + seconds(usage.ru_stime);
}

} // namespace

int main(int argc, char* argv[])
{
    QCoreApplication app(argc, argv);
    const int runSeconds = argc > 1 ? std::atoi(argv[1]) : 20;
    testsupport::TempDir home;
    for (const char* name : {"a", "b"}) {
        std::filesystem::create_directories(home / name / "folder");
        testsupport::writeBytes(home / name / "folder" / "file.txt", std::string(100000, 'x'));
        if (!testsupport::makeIsoImage(home / name, home.path() / (std::string(name) + ".iso"), name, true)) {
            std::fprintf(stderr, "xorriso is needed to make the disc images\n");
            return 1;
        }
    }
    platform::FakeDrives fake;
    fake.fakes.push_back({{"/dev/sr0", ""}, home / "a.iso", home / "a", {1 << 20, 0}});
    fake.fakes.push_back({{"/dev/sr1", ""}, home / "b.iso", home / "b", {1 << 20, 0}});
    platform::SerializedDrives drives(fake);

    // One reading, timed alone.
    constexpr int kReadings = 200;
    double before = cpuSeconds();
    for (int i = 0; i < kReadings; ++i)
        static_cast<void>(ui::readDriveStates(drives, fake.opticalDrives()));
    const double perReading = (cpuSeconds() - before) / kReadings;
    before = cpuSeconds();
    for (int i = 0; i < kReadings; ++i)
        static_cast<void>(platform::readMountTable());
    const double perMountTable = (cpuSeconds() - before) / kReadings;

    // The watcher at its own pace.
    ui::DriveWatcher watcher(drives);
    int readings = 0;
    QObject::connect(&watcher, &ui::DriveWatcher::polled, [&] { ++readings; });
    const double cpuStart = cpuSeconds();
    const auto wallStart = std::chrono::steady_clock::now();
    watcher.start();
    QTimer::singleShot(runSeconds * 1000, &app, &QCoreApplication::quit);
    app.exec();
    const double wall = std::chrono::duration<double>(std::chrono::steady_clock::now() - wallStart).count();
    const double cpu = cpuSeconds() - cpuStart;

    std::printf("one reading of 2 drives: %.3f ms CPU (volume descriptors of both images)\n", perReading * 1e3);
    std::printf("one read of /proc/self/mountinfo: %.3f ms CPU (a real drive adds one per drive)\n",
                perMountTable * 1e3);
    std::printf("watcher for %.1f s: %d readings, %.3f s CPU = %.3f %% of one core\n", wall, readings, cpu,
                100.0 * cpu / wall);
    std::printf("estimate with real drives: %.3f %% of one core\n",
                100.0 * (perReading + 2 * perMountTable) * readings / wall);
    return 0;
}
