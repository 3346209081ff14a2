// Context help: F1 in each dialog opens the page of the nearest control that carries
// a topic; numbers outside the table open nothing; missing pages say so once.

#include "demo_catalogue.h"
#include "modal_helpers.h"

#include "help/help_topics.h"
#include "platform/fake_placement_store.h"
#include "store/settings.h"
#include "ui/file_type_names.h"
#include "ui/group_editor_dialog.h"
#include "ui/help_system.h"
#include "ui/icon_library.h"
#include "ui/main_window.h"
#include "ui/options_dialog.h"
#include "ui/properties_dialog.h"
#include "ui/scan_progress_dialog.h"
#include "ui/tips_dialog.h"

#include <QAction>
#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QImage>
#include <QLineEdit>
#include <QListWidget>
#include <QRegularExpression>
#include <QTest>
#include <QTextBrowser>

using namespace verolith;
using namespace verolith::testsupport;

namespace {

// F1 pressed on the widget, in its active window; the page then shown ("" for none).
QString pressF1(ui::HelpSystem& help, QWidget* window, QWidget* focus)
{
    // Checks context help. F1 in each dialog should open the page whose topic belongs to the
    // focused control or to the nearest control above it that carries one, and the help menu
    // should open the contents. Every picture a page references should load, topic numbers outside
    // the table should open nothing, and a help folder without pages should produce a message.
    // pressF1 first deletes any earlier help window, so a null window after the key means nothing
    // was opened. It waits for the dialog to become active and, if that never happens, returns a
    // text that fails the comparison.
    delete help.window();
    window->show();
    window->activateWindow();
    if (!QTest::qWaitForWindowActive(window))
        return QStringLiteral("window not active");
    focus->setFocus();
    QTest::keyClick(focus, Qt::Key_F1);
    // Only the file name of the shown source is compared, not its full path.
    return help.window() ? help.window()->source().fileName() : QString();
}

} // namespace

class HelpSystemTest : public QObject {
    Q_OBJECT

    std::unique_ptr<TempDir> home_;
    // Each test gets a help system reading the help source folder, and cleanup destroys it so that
    // no help window outlives a test.
    std::unique_ptr<ui::HelpSystem> help_;
    store::Settings settings_ = store::getDefaultSetting({});

private slots:
    void init()
    {
        home_ = std::make_unique<TempDir>();
        help_ = std::make_unique<ui::HelpSystem>(VEROLITH_HELP_SOURCE);
    }

    void cleanup() { help_.reset(); }

    void f1NamesThePageOfEachDialog()
    {
        const auto data = home_->path() / "data";
        writeDemoCatalogue(data);
        store::DiskList list;
        QCOMPARE(store::readDiskList(data, list).status, store::LoadStatus::Loaded);
        // A disc: its medium's boxes take the focus.
        store::findDiskById(list, kDemoId)->Kind = store::kDiscKind;
        ui::IconLibrary icons;
        ui::FileTypeNames types;

        // The same demo list and default settings feed the dialog as in the window.
        ui::PropertiesDialog properties({data, &list, {}, &icons, &types, &settings_, help_.get()});
        properties.showDisk(kDemoId);
        QCOMPARE(pressF1(*help_, &properties, properties.findChild<QLineEdit*>(QStringLiteral("DiscName_Edit"))),
                 QStringLiteral("properties.htm"));
        // The medium's boxes carry the group editor's topic: the nearest number wins.
        QCOMPARE(pressF1(*help_, &properties, properties.findChild<QComboBox*>(QStringLiteral("Producer_Cb"))),
                 QStringLiteral("Groups_editor.htm"));
        properties.hide();

        std::atomic<std::int32_t> state{0};
        ui::GroupEditorDialog groups(state, icons, help_.get());
        groups.loadGroup(list, 0);
        QCOMPARE(pressF1(*help_, &groups, groups.findChild<QListWidget*>(QStringLiteral("GroupList_Lb"))),
                 QStringLiteral("Groups_editor.htm"));
        // OK answers with scan.htm, not the editor's page, so a topic nearer than the dialog's
        // covers the button.
        QCOMPARE(pressF1(*help_, &groups, groups.findChild<QPushButton*>(QStringLiteral("Ok_BitBtn"))),
                 QStringLiteral("scan.htm"));
        groups.hide();

        ui::OptionsDialog options(settings_, {}, help_.get());
        QCOMPARE(pressF1(*help_, &options, options.findChild<QListWidget*>(QStringLiteral("GroupSettings_Lb"))),
                 QStringLiteral("settings.htm"));
        options.hide();

        ui::TipsDialog tips(settings_, help_.get());
        QCOMPARE(pressF1(*help_, &tips, tips.findChild<QPushButton*>(QStringLiteral("NextTip_Btn"))),
                 QStringLiteral("tip_of_day.htm"));
        tips.hide();
    }

    void helpMenuOpensTheContents()
    {
        const auto data = home_->path() / "data";
        writeDemoCatalogue(data);
        platform::FakePlacementStore placement;
        ui::MainWindow window({home_->path(), data, home_->path() / "tmp", home_->path()}, placement);
        // The window is initialized and its catalogue loaded before any action is triggered.
        QVERIFY(window.initialize());
        window.loadCatalogue();
        window.findChild<QAction*>(QStringLiteral("Help_MMenuIt"))->trigger();
        // The help system is a child object of the window and is found through it.
        auto* help = window.findChild<ui::HelpSystem*>();
        QVERIFY(help && help->window());
        QCOMPARE(help->window()->source().fileName(), QStringLiteral("getting_start.htm"));
        // The page text is checked too, so a page that exists but shows the wrong content fails.
        QVERIFY(help->window()->toPlainText().contains(QStringLiteral("Начало работы")));
    }

    // The search dialog, the report wizard, the disk finder and the scan's dialogs take
    // no F1 of their own: the window's help answers it with their topics.
    void f1InTheOtherDialogsNamesTheirPages()
    {
        const auto data = home_->path() / "data";
        writeDemoCatalogue(data);
        platform::FakePlacementStore placement;
        ui::MainWindow window({home_->path(), data, home_->path() / "tmp", home_->path()}, placement);
        QVERIFY(window.initialize());
        window.loadCatalogue();
        window.show();
        auto* help = window.findChild<ui::HelpSystem*>();
        QVERIFY(help);
        // Each call clears the old help window and sets the handler before the trigger. The
        // handler presses F1 inside the running modal and records the page, and 'dialog not shown'
        // stays as the result when no modal of that name opens.
        auto pageOfModal = [&](const char* command, const char* dialog, const char* control) {
            delete help->window();
            QString page = QStringLiteral("dialog not shown");
            whenModal(
                [&](QWidget* modal) {
                    QWidget* focus = modal->findChild<QWidget*>(QLatin1String(control));
                    focus->setFocus();
                    QTest::keyClick(focus, Qt::Key_F1);
                    page = help->window() ? help->window()->source().fileName() : QString();
                },
                named(dialog));
            window.findChild<QAction*>(QLatin1String(command))->trigger();
            return page;
        };
        QCOMPARE(pageOfModal("Find_TBtn", "TFindInCDs", "MaskList_Cb"), QStringLiteral("find.htm"));
        QCOMPARE(pageOfModal("Report_TBtn", "TReportWizard", "FileName_Edit"), QStringLiteral("reports.htm"));

        delete help->window();
        // The disk finder is not modal: it stays visible after the action, so pressF1 can activate
        // it and focus its box directly.
        window.findChild<QAction*>(QStringLiteral("FindDisc_MenuIt"))->trigger();
        auto* finder = window.findChild<QDialog*>(QStringLiteral("TFindDialog"));
        QVERIFY(finder && finder->isVisible());
        QCOMPARE(pressF1(*help, finder, finder->findChild<QWidget*>(QStringLiteral("FindedString_Cb"))),
                 QStringLiteral("findfast.htm"));
        finder->hide();

        ui::ScanProgressDialog progress(&window);
        // The dialog itself takes the focus and the key.
        QCOMPARE(pressF1(*help, &progress, &progress), QStringLiteral("scan.htm"));
    }

    // Every picture a page shows is there and loads in the help window.
    void picturesOfThePagesLoad()
    {
        const QDir folder(QStringLiteral(VEROLITH_HELP_SOURCE));
        // Only img tags whose src attribute comes first and in double quotes are found.
        const QRegularExpression image(QStringLiteral("<img src=\"([^\"]+)\""));
        int pictures = 0;
        for (const QString& page : folder.entryList({QStringLiteral("*.htm")})) {
            QFile file(folder.filePath(page));
            QVERIFY(file.open(QIODevice::ReadOnly));
            const QString html = QString::fromUtf8(file.readAll());
            QTextBrowser browser;
            // setSource makes relative picture names resolve against the page's own folder.
            browser.setSource(QUrl::fromLocalFile(folder.filePath(page)));
            for (auto match = image.globalMatch(html); match.hasNext();) {
                const QString name = match.next().captured(1);
                // The browser hands the file's bytes; the document decodes them.
                const QVariant loaded = browser.loadResource(QTextDocument::ImageResource, QUrl(name));
                const QImage picture = QImage::fromData(loaded.toByteArray());
                QVERIFY2(!picture.isNull(), qPrintable(page + ": " + name));
                ++pictures;
            }
        }
        // At least one picture must be found, so an empty folder or a pattern that matches nothing
        // cannot pass.
        QVERIFY(pictures > 0);
    }

    void numbersOutsideTheTableOpenNothing()
    {
        // Each of these numbers is expected to fall outside the topic table, so none of them opens
        // a window.
        for (std::int32_t topic : {0, 1200, 1202, 13})
            help_->showTopic(topic);
        QVERIFY(!help_->window());
        QWidget plain;
        // A topic set on a bare widget is handled the same way through context help.
        ui::setHelpTopic(&plain, 1200);
        help_->showContextHelp(&plain);
        QVERIFY(!help_->window());
    }

    void missingPagesAreReported()
    {
        // This folder does not exist, so no page can be found.
        ui::HelpSystem help(home_->path() / "no-help");
        QString message;
        // The message box is answered in advance and its text captured.
        answerMessageBox(QMessageBox::Ok, &message);
        help.showTopic(help::kPropertiesTopic);
        QVERIFY(message.startsWith(QStringLiteral("Справочная система недоступна!")));
        QVERIFY(!help.window());
    }
};

QTEST_MAIN(HelpSystemTest)
#include "test_help_system.moc"
