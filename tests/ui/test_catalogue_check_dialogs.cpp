// The windows of the catalogue checks run their work off the GUI thread and report
// back: "Поиск дубликатов" hands its groups on, "Проверка диска" lists its findings,
// also when the medium is a disc image file.

#include "qt_missing_tool.h"
#include "store/disk_list.h"
#include "support/disc_images.h"
#include "support/temp_dir.h"
#include "ui/duplicates_dialog.h"
#include "ui/verify_dialog.h"

#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSignalSpy>
#include <QTest>
#include <QTreeWidget>

using namespace verolith;
using verolith::testsupport::TempDir;
using verolith::testsupport::writeBytes;
namespace fs = std::filesystem;

class CatalogueCheckDialogsTest : public QObject {
    Q_OBJECT
private slots:
    // Both disks get the same listing, so song.mp3 appears on each and forms one group of two
    // files.
    void duplicatesGoToTheResults()
    {
        TempDir home;
        const fs::path data = home / "data";
        fs::create_directories(data / "CDFLD1");
        fs::create_directories(data / "CDFLD2");
        // A listing line is '*'-separated. The root line carries level 0, the path "\x", date and
        // size, and each following file line carries name, size and date.
        const std::string listing = "0\\x*30.12.1899*0\r\nsong.mp3*4000*01.02.2004\r\n";
        writeBytes(data / "CDFLD1" / "Files.Lst", listing);
        writeBytes(data / "CDFLD2" / "Files.Lst", listing);
        const store::DiskList disks = store::parseDiskList("FLD1*One*/one*0*0*0**\r\nFLD2*Two*/two*0*0*0**\r\n");
        ui::DuplicatesDialog dialog(data, disks);
        dialog.prepare(store::kAllDisksGroup);
        QSignalSpy found(&dialog, &ui::DuplicatesDialog::resultsFound);
        dialog.show();
        dialog.findChild<QPushButton*>("Find_Btn")->click();
        // QTRY_COMPARE keeps the event loop running until the report comes back, or times out.
        QTRY_COMPARE(found.count(), 1);
        const auto results = found.at(0).at(0).value<std::shared_ptr<ui::FoundResults>>();
        QCOMPARE(results->files.size(), size_t{2});
        // The signal's second argument is 1 for this single matching pair.
        QCOMPARE(found.at(0).at(1).toULongLong(), 1ull);
        // The dialog hides itself once it has handed the results on.
        QVERIFY(!dialog.isVisible());
    }

    void verifyListsItsFindings()
    {
        TempDir dir;
        fs::create_directories(dir / "medium");
        fs::create_directories(dir / "CDFLD1");
        writeBytes(dir / "medium" / "extra.txt", "x");
        // The listing names gone.txt, which the medium lacks. The medium holds extra.txt, which
        // the listing lacks.
        writeBytes(dir / "CDFLD1" / "Files.Lst", "0\\medium*30.12.1899*0\r\ngone.txt*1*01.02.2004\r\n");
        store::TCDInfo disk;
        disk.DiskId = "FLD1";
        disk.Name = "medium";
        ui::VerifyDialog dialog(disk, dir / "CDFLD1", dir / "medium", false);
        dialog.show();
        dialog.findChild<QPushButton*>("Start_Btn")->click();
        auto* start = dialog.findChild<QPushButton*>("Start_Btn");
        // The test takes the Start button being enabled again as the end of the check.
        QTRY_VERIFY(start->isEnabled());
        auto* findings = dialog.findChild<QTreeWidget*>("Findings_Tv");
        // The listing's missing file comes first and the medium's new file second, with paths
        // shown from the medium root with a leading backslash.
        QCOMPARE(findings->topLevelItemCount(), 2);
        QCOMPARE(findings->topLevelItem(0)->text(0), QStringLiteral("Отсутствует"));
        QCOMPARE(findings->topLevelItem(1)->text(1), QStringLiteral("\\extra.txt"));
        QVERIFY(dialog.findChild<QLabel*>("Summary_Lbl")->text().contains(QStringLiteral("новые: 1")));
        QVERIFY(!dialog.report().matches());
    }

    void verifyReadsAnImageFile()
    {
        TempDir dir;
        fs::create_directories(dir / "tree");
        fs::create_directories(dir / "CDFLD1");
        writeBytes(dir / "tree" / "extra.txt", "x");
        const fs::path iso = dir / "disc.iso";
        // Without xorriso the test skips, or fails when tools are required.
        QT_REQUIRE_TOOL(testsupport::makeIsoImage(dir / "tree", iso, "CHECKED", true), "xorriso");
        writeBytes(dir / "CDFLD1" / "Files.Lst", "0\\disc.iso*30.12.1899*0\r\ngone.txt*1*01.02.2004\r\n");
        store::TCDInfo disk;
        disk.DiskId = "FLD1";
        disk.Name = "disc";
        ui::VerifyDialog dialog(disk, dir / "CDFLD1", iso, false);
        dialog.show();
        auto* start = dialog.findChild<QPushButton*>("Start_Btn");
        start->click();
        QTRY_VERIFY(start->isEnabled());
        auto* findings = dialog.findChild<QTreeWidget*>("Findings_Tv");
        QCOMPARE(findings->topLevelItemCount(), 2);
        QCOMPARE(findings->topLevelItem(0)->text(1), QStringLiteral("\\gone.txt"));
        QCOMPARE(findings->topLevelItem(1)->text(1), QStringLiteral("\\extra.txt"));

        // A file that holds no disc is said to be one, and nothing is listed.
        dialog.findChild<QLineEdit*>("Medium_Ed")
            ->setText(QString::fromStdString((dir / "tree" / "extra.txt").native()));
        start->click();
        QTRY_VERIFY(start->isEnabled());
        // The second run leaves no findings from the first one in the tree.
        QCOMPARE(findings->topLevelItemCount(), 0);
        QVERIFY(
            dialog.findChild<QLabel*>("Summary_Lbl")->text().startsWith(QStringLiteral("Не удалось распознать образ")));
    }
};

// QTEST_MAIN supplies main. The .moc include is needed because the Q_OBJECT class is declared in
// this .cpp file.
QTEST_MAIN(CatalogueCheckDialogsTest)
#include "test_catalogue_check_dialogs.moc"
