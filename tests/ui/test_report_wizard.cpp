// The report wizard driven as a user drives it: a report of newly selected data and
// one of the previous report's data, each byte for byte what the command line writes
// for the same data; a file that cannot be created keeps the wizard on its first step.

#include "demo_catalogue.h"
#include "modal_helpers.h"
#include "window_parts.h"

#include "platform/fake_placement_store.h"
#include "support/cli_runner.h"
#include "ui/report_wizard.h"

#include <QColorDialog>
#include <QComboBox>
#include <QHeaderView>
#include <QLineEdit>
#include <QMenu>
#include <QRadioButton>
#include <QStackedWidget>
#include <QTest>

using namespace verolith;
using namespace verolith::testsupport;

// Drives the report wizard through its pages as a user would, with each test starting from a new
// temporary home that holds the demo catalogue. Each scenario arms a whenModal handler for the
// window named TReportWizard and then triggers the window's Report_TBtn action. The handler works
// the wizard while it is shown, and the test checks files and flags after the trigger returns.
// Reports are compared byte for byte with what the command-line tool writes into the same home.
// The wizard belongs to the window, so choices made in one scenario carry into the next within one
// test.
class ReportWizardTest : public QObject {
    Q_OBJECT

    std::unique_ptr<TempDir> home_;
    // Passed to each window this test opens, so every window of one test shares the same placement
    // store.
    platform::FakePlacementStore placement_;

    // Opens the window on the temporary home, with the "data" folder that init fills with the demo
    // catalogue. Callers check the result with QVERIFY before using it.
    std::unique_ptr<ui::MainWindow> openWindow()
    {
        return testsupport::openWindow(home_->path(), home_->path() / "data", placement_);
    }

    // Gives an absolute path inside the temporary home as a QString. For example, "wizard.html"
    // becomes <home>/wizard.html, and the same form is passed to the command line's --out, so both
    // reports sit side by side.
    QString path(const char* name) const { return QString::fromStdString((home_->path() / name).string()); }

    static void click(QWidget* dialog, const char* name)
    {
        part<QPushButton>(*dialog, QString::fromLatin1(name))->click();
    }

private slots:
    // Qt runs init before every test function, so each test gets a new home, its tmp folder and a
    // freshly written catalogue.
    void init()
    {
        home_ = std::make_unique<TempDir>();
        std::filesystem::create_directories(home_->path() / "tmp");
        writeDemoCatalogue(home_->path() / "data");
    }

    void reportsEqualTheCommandLines()
    {
        auto window = openWindow();
        QVERIFY(window);
        std::vector<std::filesystem::path> opened;
        // The opener only records the path, so opened.size() counts finished reports: 1 after the
        // first scenario and 2 after the second.
        window->reportWizard()->setOpener([&](const std::filesystem::path& file) { opened.push_back(file); });
        // The Cyrillic letters and the characters < & > make the byte comparison also cover how
        // both writers put such a title into the file.
        const QString title = QStringLiteral("Диски <&>");

        // New data: every disk, no criterion.
        whenModal(
            [&](QWidget* wizard) {
                part<QLineEdit>(*wizard, "FileName_Edit")->setText(path("wizard.html"));
                click(wizard, "Next_Btn");
                // Page 1 is the data choice, and Report_Btn stays disabled until some disks are
                // chosen.
                QCOMPARE(part<QStackedWidget>(*wizard, "ReportMaster_PageControl")->currentIndex(), 1);
                QVERIFY(!part<QPushButton>(*wizard, "Report_Btn")->isEnabled());
                click(wizard, "All_Btn");
                // The walk follows the list as shown; the command line walks the disks
                // in the order of the catalogue's disk list, the reverse of this one.
                auto* disks = part<QTreeView>(*wizard, "CDList_Lv");
                QCOMPARE(disks->model()->index(0, 0).data().toString(), QStringLiteral("Демо"));
                // Emitting the header signal reverses the shown order, so Простой comes first,
                // matching the command line's walk.
                disks->header()->sectionClicked(0);
                QCOMPARE(disks->model()->index(0, 0).data().toString(), QStringLiteral("Простой"));
                click(wizard, "Next_Btn");
                part<QLineEdit>(*wizard, "ReportTitle_Edit")->setText(title);
                // The date format the report uses is the one the box shows.
                QCOMPARE(part<QComboBox>(*wizard, "ColDate_cb")->currentData().toByteArray(),
                         QByteArray("dd.mm.yyyy H:mm"));
                click(wizard, "Report_Btn");
                // The wizard closes only after the report is written; QTRY polls until then.
                QTRY_VERIFY(!wizard->isVisible());
            },
            named("TReportWizard"));
        action(*window, "Report_TBtn")->trigger();
        QCOMPARE(opened.size(), size_t(1));
        const CliRun html = runCli(VEROLITH_CLI, home_->path(),
                                   {"report", "--format", "html", "--out", path("cli.html"), "--title", title});
        QCOMPARE(html.status, 0);
        const std::string written = readBytes(home_->path() / "wizard.html");
        // Guards the equality below against two empty or broken files: one.txt must appear in the
        // report.
        QVERIFY(written.find("one.txt") != std::string::npos);
        QCOMPARE(written, readBytes(home_->path() / "cli.html"));

        // The previous report's data as text, with "=" rules.
        whenModal(
            [&](QWidget* wizard) {
                part<QRadioButton>(*wizard, "ReportKindText_RBtn")->setChecked(true);
                QVERIFY(part<QLineEdit>(*wizard, "FileName_Edit")->text().endsWith(QStringLiteral(".txt")));
                part<QLineEdit>(*wizard, "FileName_Edit")->setText(path("wizard.txt"));
                // Tip2 can be chosen because a report was already made in this run; Tip3 stays
                // disabled here.
                QVERIFY(part<QRadioButton>(*wizard, "ReportTip2_Rbtn")->isEnabled());
                QVERIFY(!part<QRadioButton>(*wizard, "ReportTip3_Rbtn")->isEnabled());
                part<QRadioButton>(*wizard, "ReportTip2_Rbtn")->setChecked(true);
                click(wizard, "Next_Btn");
                // Reusing the previous data skips the data page and lands on page 2.
                QCOMPARE(part<QStackedWidget>(*wizard, "ReportMaster_PageControl")->currentIndex(), 2);
                part<QLineEdit>(*wizard, "Separator_Edit")->setText(QStringLiteral("="));
                // The one-character separator is repeated into an 81-character rule in the
                // preview, and the file must hold a run of at least 80 '='.
                QCOMPARE(part<QLineEdit>(*wizard, "SeparatorsString_Edit")->text(), QString(81, QLatin1Char('=')));
                click(wizard, "Report_Btn");
            },
            named("TReportWizard"));
        action(*window, "Report_TBtn")->trigger();
        QCOMPARE(opened.size(), size_t(2));
        const CliRun text =
            runCli(VEROLITH_CLI, home_->path(), {"report", "--format", "txt", "--out", path("cli.txt")});
        QCOMPARE(text.status, 0);
        const std::string rules = readBytes(home_->path() / "wizard.txt");
        QVERIFY(rules.find(std::string(80, '=')) != std::string::npos);
        QCOMPARE(rules, readBytes(home_->path() / "cli.txt"));

        // Opened again, the wizard keeps the data chosen last: the report can be made at once.
        bool keptChoice = false;
        // Both flags are only read inside the handler and checked after the trigger returns,
        // outside the modal run.
        bool reportReady = false;
        whenModal(
            [&](QWidget* wizard) {
                keptChoice = part<QRadioButton>(*wizard, "ReportTip2_Rbtn")->isChecked();
                reportReady = part<QPushButton>(*wizard, "Report_Btn")->isEnabled();
            },
            named("TReportWizard"));
        action(*window, "Report_TBtn")->trigger();
        QVERIFY(keptChoice);
        QVERIFY(reportReady);
    }

    void coloursOfTextAndPageAreChosen()
    {
        auto window = openWindow();
        QVERIFY(window);
        window->reportWizard()->setOpener([](const std::filesystem::path&) {});
        whenModal(
            [&](QWidget* wizard) {
                part<QLineEdit>(*wizard, "FileName_Edit")->setText(path("red.html"));
                click(wizard, "Next_Btn");
                click(wizard, "All_Btn");
                click(wizard, "Next_Btn");
                auto* menu = part<QMenu>(*wizard, "Font_Menu");
                // The second of the two menu actions picks the text colour. The colour dialog it
                // opens is answered by the nested handler armed just before the action is
                // triggered.
                QCOMPARE(menu->actions().size(), 2);
                whenModal([](QWidget* dialog) {
                    auto* colours = qobject_cast<QColorDialog*>(dialog);
                    QVERIFY(colours);
                    colours->setCurrentColor(QColor(0x12, 0x34, 0x56));
                    colours->accept();
                });
                menu->actions().at(1)->trigger();
                // A click on the page's colour panel chooses the page's colour.
                whenModal([](QWidget* dialog) {
                    auto* colours = qobject_cast<QColorDialog*>(dialog);
                    QVERIFY(colours);
                    colours->setCurrentColor(QColor(0x65, 0x43, 0x21));
                    colours->accept();
                });
                QTest::mouseClick(part<QWidget>(*wizard, "BackGround_Panel"), Qt::LeftButton);
                click(wizard, "Report_Btn");
                QTRY_VERIFY(!wizard->isVisible());
            },
            named("TReportWizard"));
        action(*window, "Report_TBtn")->trigger();
        const std::string written = readBytes(home_->path() / "red.html");
        // The components 0x12, 0x34, 0x56 appear as "#123456" in the style, and 0x65, 0x43, 0x21
        // as the body's BGCOLOR.
        QVERIFY(written.find("color : #123456") != std::string::npos);
        QVERIFY(written.find("<BODY BGCOLOR=#654321>") != std::string::npos);
    }

    void unwritableFileKeepsTheFirstStep()
    {
        auto window = openWindow();
        QVERIFY(window);
        // A file where the report's folder would have to be made.
        writeBytes(home_->path() / "locked", "x");
        QString told;
        bool firstStep = false;
        whenModal(
            [&](QWidget* wizard) {
                part<QLineEdit>(*wizard, "FileName_Edit")->setText(path("locked/sub/Report.html"));
                // Armed before Next is clicked, so the error box raised by that click is answered
                // with Ok and its text lands in told.
                answerMessageBox(QMessageBox::Ok, &told);
                click(wizard, "Next_Btn");
                // Read after the message box is gone: the failed creation must leave the wizard on
                // page 0.
                firstStep = part<QStackedWidget>(*wizard, "ReportMaster_PageControl")->currentIndex() == 0;
            },
            named("TReportWizard"));
        action(*window, "Report_TBtn")->trigger();
        // The message is the fixed prefix followed by the full path that was typed.
        QCOMPARE(told, QStringLiteral("Ошибка создания файла! ") + path("locked/sub/Report.html"));
        QVERIFY(firstStep);
    }
};

QTEST_MAIN(ReportWizardTest)
#include "test_report_wizard.moc"
