// The window as one of several writers of a catalogue: deleting the selected disk and
// going on clicking, keeping what the command line stored meanwhile, and telling the
// user when another program is writing.

#include "demo_catalogue.h"

#include "platform/fake_placement_store.h"
#include "store/file_io.h"
#include "text/catalogue_name.h"
#include "ui/disk_list_panel.h"
#include "ui/main_window.h"
#include "window_parts.h"

#include <QApplication>
#include <QLabel>
#include <QMessageBox>
#include <QProcess>
#include <QPushButton>
#include <QTest>
#include <QTimer>

#include <optional>

using namespace verolith;
using namespace verolith::testsupport;

namespace {

// Answers the next message box with the given button once it shows.
void answerNextMessageBox(QMessageBox::StandardButton button)
{
    QTimer::singleShot(0, [button] {
        auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
        if (box)
            box->button(button)->click();
        else
            answerNextMessageBox(button);
    });
}

void clickRow(QTreeView* list, int row)
{
    const QRect rect = list->visualRect(list->model()->index(row, 0));
    QTest::mouseClick(list->viewport(), Qt::LeftButton, {}, rect.center());
}

} // namespace

class DiskListWritesTest : public QObject {
    Q_OBJECT

    std::unique_ptr<TempDir> home_;
    platform::FakePlacementStore placement_;

    std::filesystem::path data() const { return home_->path() / "data"; }

    std::unique_ptr<ui::MainWindow> openWindow() { return testsupport::openWindow(home_->path(), data(), placement_); }

    int cliScan(const std::filesystem::path& folder, QByteArray* err = nullptr)
    {
        QProcess p;
        p.setStandardInputFile(QProcess::nullDevice());
        p.start(VEROLITH_CLI, {"--home", QString::fromStdString(home_->path().string()), "scan", "--yes",
                               QString::fromStdString(folder.string())});
        p.waitForFinished(60000);
        if (err)
            *err = p.readAllStandardError();
        return p.exitCode();
    }

private slots:
    void init()
    {
        home_ = std::make_unique<TempDir>();
        std::filesystem::create_directories(home_->path() / "tmp");
        writeDemoCatalogue(data());
        // A third disk, so that rows remain on both sides of the deleted one.
        std::filesystem::create_directories(home_->path() / "third");
        writeBytes(home_->path() / "third" / "c.txt", "c");
        QCOMPARE(cliScan(home_->path() / "third"), 0);
    }

    void deletingTheSelectedDiskThenClickingTheRest()
    {
        auto window = openWindow();
        QVERIFY(window);
        QTreeView* list = diskListView(*window);
        QCOMPARE(list->model()->rowCount(), 3);
        clickRow(list, 1);
        const std::string doomed = window->loadedDisk()->DiskId;
        list->setFocus();
        answerNextMessageBox(QMessageBox::Yes);
        QTest::keyClick(list, Qt::Key_Delete);

        QCOMPARE(list->model()->rowCount(), 2);
        QVERIFY(!store::findDiskById(window->diskList(), doomed));
        QVERIFY(!std::filesystem::exists(data() / ("CD" + doomed)));
        QVERIFY(store::readWholeFile(data() / "CD.lst")->find(doomed + "*") == std::string::npos);
        // The row before the deleted one is current, and every row opens its disk.
        QVERIFY(window->loadedDisk());
        for (int round = 0; round < 2; ++round)
            for (int row = 0; row < list->model()->rowCount(); ++row) {
                clickRow(list, row);
                QVERIFY(window->loadedDisk());
                QCOMPARE(QString::fromStdString(window->loadedDisk()->Name),
                         QString::fromStdString(
                             store::findDiskById(window->diskList(), diskListPanel(*window)->selectedDiskId())->Name));
            }

        // Deleting down to nothing leaves an empty view.
        while (list->model()->rowCount() > 0) {
            clickRow(list, 0);
            answerNextMessageBox(QMessageBox::Yes);
            window->deleteSelectedDisk();
        }
        QVERIFY(!window->loadedDisk());
        QVERIFY(window->diskList().disks.empty());
    }

    void aDiskTheCommandLineStoredSurvivesTheWindowsNextSave()
    {
        auto window = openWindow();
        QVERIFY(window);
        QCOMPARE(window->diskList().disks.size(), size_t(3));
        std::filesystem::create_directories(home_->path() / "fourth");
        writeBytes(home_->path() / "fourth" / "d.txt", "d");
        QCOMPARE(cliScan(home_->path() / "fourth"), 0); // while the window is open

        // The window renames a disk: it reads the list again before it writes.
        QTreeView* list = diskListView(*window);
        QVERIFY(list->model()->setData(list->model()->index(0, 0), QStringLiteral("Переименован")));
        QTRY_COMPARE(window->diskList().disks.size(), size_t(4));
        store::DiskList stored;
        QCOMPARE(store::readDiskList(data(), stored).status, store::LoadStatus::Loaded);
        QCOMPARE(stored.disks.size(), size_t(4));
        QVERIFY(store::findDiskById(stored, "FLD4"));
        bool renamed = false;
        for (const auto& disk : stored.disks)
            renamed |= text::displayText(disk->Name) == QStringLiteral("Переименован");
        QVERIFY(renamed);
        QCOMPARE(list->model()->rowCount(), 4);
    }

    void anotherWriterIsNamedAndNothingChanges()
    {
        auto window = openWindow();
        QVERIFY(window);
        QStringList refusals;
        window->writeAccess().setRefusalHandler([&](const QString& message) { refusals << message; });
        window->writeAccess().setPatience(100);
        const std::string before = *store::readWholeFile(data() / "CD.lst");
        {
            // Another program holds the lock while the user deletes.
            store::CatalogueLock other = writerLock(data());
            diskListView(*window)->setCurrentIndex(diskListView(*window)->model()->index(0, 0));
            answerNextMessageBox(QMessageBox::Yes);
            window->deleteSelectedDisk();
        }
        QCOMPARE(refusals.size(), 1);
        QVERIFY(refusals.front().startsWith(QStringLiteral("Каталог сейчас изменяет другая программа")));
        QCOMPARE(*store::readWholeFile(data() / "CD.lst"), before);
        QCOMPARE(window->diskList().disks.size(), size_t(3));

        // While the window holds the lock (as during its scan) the command line is refused.
        auto held = window->writeAccess().tryAcquire();
        QVERIFY(held);
        QByteArray err;
        QCOMPARE(cliScan(home_->path() / "third", &err), 1);
        QVERIFY2(err.contains("Каталог сейчас изменяет другая программа"), err.constData());
    }

    void anotherWritersNoticeGoesWithIt()
    {
        std::optional<store::CatalogueLock> other(writerLock(data()));
        auto window = openWindow();
        QVERIFY(window);
        auto* activity = window->findChild<QLabel*>(QStringLiteral("MainStatusBar_Panel3"));
        QVERIFY(activity);
        QCOMPARE(activity->text(), QStringLiteral("Каталог изменяет другая программа"));
        other.reset();
        // The next write takes the lock and finds the catalogue free again.
        diskListView(*window)->setCurrentIndex(diskListView(*window)->model()->index(0, 0));
        answerNextMessageBox(QMessageBox::Yes);
        window->deleteSelectedDisk();
        QCOMPARE(window->diskList().disks.size(), size_t(2));
        QCOMPARE(activity->text(), QString());
    }
};

QTEST_MAIN(DiskListWritesTest)
#include "test_disk_list_writes.moc"
