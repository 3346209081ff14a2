// The options dialog driven from the main window: the archive list follows its check
// box, "Применить" writes "Verolith.ini" and applies it, a restart shows the values.

#include "demo_catalogue.h"
#include "modal_helpers.h"
#include "window_parts.h"

#include "platform/fake_placement_store.h"
#include "store/settings.h"
#include "ui/main_window.h"
#include "ui/options_dialog.h"

#include <QAction>
#include <QCheckBox>
#include <QLabel>
#include <QListWidget>
#include <QSlider>
#include <QSpinBox>
#include <QStackedWidget>
#include <QTest>

using namespace verolith;
using namespace verolith::testsupport;

namespace {

// Drives the options dialog through the main window's toolbar action and checks two things: what
// Apply writes at once, and what a fresh window reads back. A modal handler registered by
// options() receives the dialog, changes controls by object name and closes it. The test then
// reads Verolith.ini from the temporary home and opens a second window to see the stored values.
// Another test builds the dialog directly from default settings to check how the group list picks
// a page. EXPECT_LINE passes when the text contains the line, and it reports the missing line as
// the failure message.
#define EXPECT_LINE(text, line) QVERIFY2((text).find(line) != std::string::npos, line)

// Finds a widget by object name among all descendants of the parent, returning null when no name
// matches.
template <typename T>
T* child(QWidget* parent, const char* name)
{
    return parent->findChild<T*>(QString::fromLatin1(name));
}

} // namespace

// Each test slot gets a fresh temporary home from init(). placement_ lives as long as the test
// object, so both windows opened within one test share it.
class OptionsDialogTest : public QObject {
    Q_OBJECT

    std::unique_ptr<TempDir> home_;
    platform::FakePlacementStore placement_;

    // Uses the temporary home both as the window's home, where the test later reads Verolith.ini,
    // and as the parent of the data folder that init() fills.
    std::unique_ptr<ui::MainWindow> openWindow()
    {
        return testsupport::openWindow(home_->path(), home_->path() / "data", placement_);
    }

    // The modal handler is registered before the action is triggered, because the dialog opens
    // from the trigger call. The seen flag fails the test if no dialog named TOptions appeared at
    // all.
    void options(ui::MainWindow& window, std::function<void(QWidget*)> act)
    {
        bool seen = false;
        whenModal(
            [&](QWidget* dialog) {
                seen = true;
                QCOMPARE(dialog->objectName(), QStringLiteral("TOptions"));
                act(dialog);
            },
            named("TOptions"));
        window.findChild<QAction*>(QStringLiteral("Options_TBtn"))->trigger();
        QVERIFY(seen);
    }

private slots:
    // QtTest runs init() before each test slot, so every test starts from a new directory with the
    // demo catalogue written into its data folder.
    void init()
    {
        home_ = std::make_unique<TempDir>();
        writeDemoCatalogue(home_->path() / "data");
    }

    void applyWritesTheFileAndARestartShowsIt()
    {
        {
            // This first window is destroyed at the end of the enclosing block, so the second
            // window reads the settings afresh, as after a restart.
            auto window = openWindow();
            QVERIFY(window);
            options(*window, [&](QWidget* dialog) {
                auto* scanArchive = child<QCheckBox>(dialog, "ScanArchive_Chb");
                auto* kinds = child<QListWidget>(dialog, "ArhType_ChLb");
                QVERIFY(scanArchive->isChecked());
                QVERIFY(kinds->isEnabled());
                QCOMPARE(kinds->item(1)->text(), QStringLiteral("Rar  (*.rar)"));
                // Clearing the archive check box disables the kind list, yet its items can still
                // be changed, and those changes are stored and shown again.
                scanArchive->click();
                QVERIFY(!kinds->isEnabled());
                kinds->item(1)->setCheckState(Qt::Unchecked);
                // The kinds read through libarchive follow the five, stored apart.
                QCOMPARE(kinds->item(6)->text(), QStringLiteral("Tar (*.tar)"));
                kinds->item(6)->setCheckState(Qt::Unchecked);
                child<QSpinBox>(dialog, "ThumSize_spin")->setValue(192);
                child<QSlider>(dialog, "Thums_Quality_scroll")->setValue(85);
                QCOMPARE(child<QLabel>(dialog, "Quality_Lbl")->text(), QStringLiteral("85"));
                child<QCheckBox>(dialog, "FilterThumSize_chb")->setChecked(true);
                child<QCheckBox>(dialog, "FilterThumHeight_chb")->setChecked(false);
                child<QCheckBox>(dialog, "ShowFilePanelGrid_Chb")->setChecked(true);
                child<QCheckBox>(dialog, "ScanThum_chb")->click();
                QVERIFY(!child<QSpinBox>(dialog, "ThumSize_spin")->isEnabled());
                child<QPushButton>(dialog, "Apply_Btn")->click();

                // Written at once, before the dialog closes.
                const std::string ini = readBytes(home_->path() / "Verolith.ini");
                // Rar, cleared above, is absent from the expected list of the five kinds, and the
                // archive flag is written as 0.
                EXPECT_LINE(ini, "ScanArchive = 0, ,SFX (*.exe),Zip  (*.zip),Cab (*.cab),Arj   (*.arj)\r\n");
                // Tar, also cleared, is likewise absent from the libarchive kinds, which keep
                // 7-Zip and ISO.
                EXPECT_LINE(ini, "ExtraArchiveKinds = 7-Zip (*.7z),ISO (*.iso)\r\n");
                // The spin box value 192 and the slider value 85 both appear in this line, even
                // though clearing ScanThum disabled the size control.
                EXPECT_LINE(ini, "ScanThumbnails=0,192,200,200,50,6,128,85,1\r\n");
                EXPECT_LINE(ini, "ShowFilePanelGrid = 1\r\n");
                // Apply updates the window's live settings as well as the file.
                QVERIFY(window->settings().isOn(store::kShowFilePanelGrid));
                child<QPushButton>(dialog, "Cancel_Btn")->click();
            });
        }
        // The second window is built only from what the first one wrote to disk.
        auto window = openWindow();
        QVERIFY(window);
        QCOMPARE(window->settings()[store::kScanArchive], 0);
        QCOMPARE(window->settings().thumbnails.size, 192);
        options(*window, [](QWidget* dialog) {
            auto* kinds = child<QListWidget>(dialog, "ArhType_ChLb");
            QVERIFY(!child<QCheckBox>(dialog, "ScanArchive_Chb")->isChecked());
            QVERIFY(!kinds->isEnabled());
            QCOMPARE(kinds->item(0)->checkState(), Qt::Checked);
            QCOMPARE(kinds->item(1)->checkState(), Qt::Unchecked);
            QCOMPARE(kinds->item(4)->checkState(), Qt::Checked);
            QCOMPARE(kinds->item(5)->checkState(), Qt::Checked);
            QCOMPARE(kinds->item(6)->checkState(), Qt::Unchecked);
            QCOMPARE(child<QSpinBox>(dialog, "ThumSize_spin")->value(), 192);
            QVERIFY(child<QCheckBox>(dialog, "FilterThumSize_chb")->isChecked());
            QVERIFY(child<QCheckBox>(dialog, "FilterThumWidth_chb")->isChecked());
            QVERIFY(!child<QCheckBox>(dialog, "FilterThumHeight_chb")->isChecked());
            // Cancel stores nothing, even from controls that were changed.
            child<QSpinBox>(dialog, "MaxDescriptionSize_SpEdit")->setValue(20);
            child<QPushButton>(dialog, "Cancel_Btn")->click();
        });
        // After Cancel, the description limit is still 1, not the 20 typed into the control.
        QCOMPARE(window->settings()[store::kMaxDescrSize], 1);
    }

    // Built without a main window from default settings, so it checks only the dialog's own wiring
    // between the list and the stacked pages.
    void groupListShowsOneGroupBoxAtATime()
    {
        store::Settings settings = store::getDefaultSetting({});
        ui::OptionsDialog dialog(settings, {}, nullptr);
        dialog.show();
        auto* list = child<QListWidget>(&dialog, "GroupSettings_Lb");
        auto* stack = child<QStackedWidget>(&dialog, "GroupBoxes_Stack");
        QCOMPARE(list->count(), 6);
        QCOMPARE(list->currentRow(), 0);
        // Row 4 selects the archives page, the page the first test edits.
        list->setCurrentRow(4);
        QCOMPARE(stack->currentWidget()->objectName(), QStringLiteral("Archives_GrBox"));
        // The HTML option is kept but never shown.
        list->setCurrentRow(3);
        // Only the current page is shown, so these checks depend on row 3 being selected: even
        // then the HTML box stays hidden while its neighbour is visible.
        QVERIFY(!child<QCheckBox>(&dialog, "ScanHTML_Chb")->isVisible());
        QVERIFY(child<QCheckBox>(&dialog, "SaveAllTxtDescr_Chb")->isVisible());
    }
};

// QTEST_MAIN supplies main() and runs the private slots in the order they are declared. The moc
// include is needed because the Q_OBJECT class is defined in this source file.
QTEST_MAIN(OptionsDialogTest)
#include "test_options_dialog.moc"
