// The window's way to the writer lock while the name index is made on a thread of its
// own: the lock is free for the window once the build has ended, closing waits for the
// build without running other work, and nothing new starts while a change waits.

#include "platform/fake_placement_store.h"
#include "store/catalogue_lock.h"
#include "store/disk_id.h"
#include "store/file_io.h"
#include "store/listing_format.h"
#include "support/temp_dir.h"
#include "support/writer_lock.h"
#include "ui/catalogue_write_access.h"
#include "ui/main_window.h"
#include "window_parts.h"

#include <QTest>
#include <QThread>

using namespace verolith;
using namespace verolith::testsupport;

class CatalogueWriteAccessTest : public QObject {
    Q_OBJECT

    std::unique_ptr<TempDir> home_;
    platform::FakePlacementStore placement_;

    std::filesystem::path data() const { return home_->path() / "data"; }

    // A disk whose listing takes the index build a while.
    store::DiskList largeDisk()
    {
        std::string listing;
        store::appendFolderLine(listing, 0, "E:", 38000.0, 0);
        for (int i = 0; i < 300000; ++i)
            store::appendFileLine(listing, "file " + std::to_string(i) + ".txt", i, 38000.0);
        const auto folder = *store::diskFolderPath(data(), "BIG");
        std::filesystem::create_directories(folder);
        writeBytes(folder / "Files.Lst", listing);
        store::DiskList disks;
        disks.disks.push_back(std::make_unique<store::TCDInfo>());
        disks.disks.back()->DiskId = "BIG";
        return disks;
    }

private slots:
    void init() { home_ = std::make_unique<TempDir>(); }

    void theLockIsFreeOnceTheBuildHasFinished()
    {
        std::filesystem::create_directories(data());
        ui::CatalogueWriteAccess access(data(), nullptr);
        // The build's thread lets go of the lock a moment after it reports the build
        // finished; here that moment is long.
        std::shared_ptr<store::CatalogueLock> slow(new store::CatalogueLock(writerLock(data())),
                                                   [](store::CatalogueLock* lock) {
                                                       QThread::msleep(200);
                                                       delete lock;
                                                   });
        access.rebuildNameIndex(std::move(slow), store::DiskList{});
        while (access.rebuildingNameIndex())
            QThread::yieldCurrentThread();
        QVERIFY(access.tryAcquire());
    }

    void closingRunsNothingElseWhileTheIndexIsMade()
    {
        auto window = openWindow(home_->path(), data(), placement_);
        QVERIFY(window);
        auto lock = window->writeAccess().tryAcquire();
        QVERIFY(lock);
        window->writeAccess().rebuildNameIndex(std::move(lock), largeDisk());
        QVERIFY(window->writeAccess().rebuildingNameIndex());
        // A queued slot (a disc ready to scan) and a second close request.
        int ranMidClose = 0;
        QMetaObject::invokeMethod(
            window.get(), [&] { ++ranMidClose; }, Qt::QueuedConnection);
        QMetaObject::invokeMethod(window.get(), &QWidget::close, Qt::QueuedConnection);
        QVERIFY(window->close());
        QCOMPARE(ranMidClose, 0);
        QVERIFY(!window->writeAccess().rebuildingNameIndex());
    }

    void nothingNewStartsWhileAChangeWaits()
    {
        auto window = openWindow(home_->path(), data(), placement_);
        QVERIFY(window);
        QStringList refusals;
        window->writeAccess().setRefusalHandler([&](const QString& message) { refusals << message; });
        window->writeAccess().setPatience(200);
        store::CatalogueLock other = writerLock(data());
        // Run while the change below waits for the other program.
        bool nestedGotLock = true, triedGotLock = true, stillShown = false;
        QMetaObject::invokeMethod(
            window.get(),
            [&] {
                QVERIFY(window->writeAccess().waiting());
                nestedGotLock = window->writeAccess().acquire() != nullptr;
                triedGotLock = window->writeAccess().tryAcquire() != nullptr;
                window->close();
                stillShown = window->isVisible();
            },
            Qt::QueuedConnection);
        QVERIFY(!window->writeAccess().acquire());
        QVERIFY(!nestedGotLock);
        QVERIFY(!triedGotLock);
        QVERIFY(stillShown);
        // Only the change that waited was refused, and told.
        QCOMPARE(refusals.size(), 1);
        QVERIFY(!window->writeAccess().waiting());
    }
};

QTEST_MAIN(CatalogueWriteAccessTest)
#include "test_catalogue_write_access.moc"
