// The tip of the day: the first hint is never the last one, "Следующий" wraps round,
// the check box decides whether the window opens at the next start.

#include "demo_catalogue.h"
#include "modal_helpers.h"

#include "platform/fake_placement_store.h"
#include "ui/main_window.h"
#include "ui/tips_dialog.h"

#include <QCheckBox>
#include <QLabel>
#include <QTest>

using namespace verolith;
using namespace verolith::testsupport;

class TipsDialogTest : public QObject {
    Q_OBJECT

    std::unique_ptr<TempDir> home_;
    platform::FakePlacementStore placement_;

    // Starts the window as the program does; true when the tips window came up.
    bool startShowsTips()
    {
        ui::StartupPaths paths{home_->path(), home_->path() / "data", home_->path() / "tmp", home_->path()};
        ui::MainWindow window(paths, placement_);
        if (!window.initialize())
            return false;
        bool shown = false;
        whenModal(
            [&](QWidget* modal) {
                shown = modal->objectName() == QStringLiteral("TTips");
                if (shown) {
                    modal->findChild<QCheckBox*>(QStringLiteral("ShowAtStartUp_Cb"))->setChecked(false);
                    QTest::keyClick(modal, Qt::Key_Escape);
                }
            },
            named("TTips"));
        window.show();
        QTest::qWait(300);
        window.close();
        return shown;
    }

private slots:
    void init()
    {
        home_ = std::make_unique<TempDir>();
        writeDemoCatalogue(home_->path() / "data");
    }

    void nextWrapsAndTheLastHintNeverComesFirst()
    {
        store::Settings settings = store::getDefaultSetting({});
        ui::TipsDialog dialog(settings, nullptr);
        for (int i = 0; i < 40; ++i) {
            dialog.show();
            QVERIFY(dialog.currentTip() >= 0 && dialog.currentTip() <= 9);
            dialog.hide();
        }
        dialog.show();
        dialog.showTip(10);
        dialog.findChild<QPushButton*>(QStringLiteral("NextTip_Btn"))->click();
        QCOMPARE(dialog.currentTip(), 0);
        QCOMPARE(dialog.findChild<QLabel*>(QStringLiteral("TipsText_Lbl"))->text(), QString::fromUtf8(ui::kTips[0]));
        dialog.showTip(2);
        QVERIFY(dialog.findChild<QLabel*>(QStringLiteral("TipsText_Lbl"))
                    ->text()
                    .contains(QStringLiteral("Drag&Drop при")));
    }

    void uncheckedBoxKeepsTheWindowAwayAtTheNextStart()
    {
        QVERIFY(startShowsTips()); // the default shows it; the test unticks the box
        QVERIFY(!startShowsTips());
    }
};

QTEST_MAIN(TipsDialogTest)
#include "test_tips_dialog.moc"
