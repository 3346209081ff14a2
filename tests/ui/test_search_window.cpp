// The search from the window as a user runs it: the dialog over the demo catalogue,
// the results page in its two modes, sorting, the description panel on a result,
// stopping a run, bad criteria, going from a result to its disk, and the disk finder.

#include "demo_catalogue.h"
#include "modal_helpers.h"
#include "window_parts.h"

#include "platform/fake_placement_store.h"
#include "ui/description_panel.h"
#include "ui/disk_finder_dialog.h"
#include "ui/file_list_model.h"
#include "ui/found_list_model.h"
#include "ui/found_tree_model.h"
#include "ui/properties_dialog.h"
#include "ui/row_shade.h"
#include "ui/search_criteria_page.h"
#include "ui/search_dialog.h"
#include "ui/search_results_page.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDateEdit>
#include <QLineEdit>
#include <QListView>
#include <QListWidget>
#include <QPlainTextEdit>
#include <QRadioButton>
#include <QSpinBox>
#include <QTabWidget>
#include <QTest>

using namespace verolith;
using namespace verolith::testsupport;

namespace {

// Drives the catalogue window end to end through its widgets and actions, found by object name,
// and checks what its search, duplicates, description and properties features show. Before each
// test, init builds a fresh temporary home with the demo catalogue under its data folder and
// clears the shared fake placement store, so no test sees another's files or settings. Each test
// opens a window with openWindow. Modal dialogs are answered by a handler registered with
// whenModal before the action that opens them is triggered; the checks after the trigger assume it
// has returned only once the dialog closed. columnOf and childrenOf flatten a model column or a
// node's children into string lists for one-line comparisons.
QStringList columnOf(const QAbstractItemModel& model, int column)
{
    QStringList out;
    for (int r = 0; r < model.rowCount(); ++r)
        out << model.index(r, column).data().toString();
    return out;
}

// Reads column 0 of each child of parent; an invalid parent, as passed with {}, gives the
// top-level rows.
QStringList childrenOf(const QAbstractItemModel& model, const QModelIndex& parent)
{
    QStringList out;
    for (int r = 0; r < model.rowCount(parent); ++r)
        out << model.index(r, 0, parent).data().toString();
    return out;
}

// Looks up a push button of a dialog by its Latin-1 object name through the shared part helper.
QPushButton* button(QWidget* dialog, const char* name) { return part<QPushButton>(*dialog, QString::fromLatin1(name)); }

} // namespace

// Qt Test fixture: each private slot is one test, and init runs before every one of them.
class SearchWindowTest : public QObject {
    Q_OBJECT

    std::unique_ptr<TempDir> home_;
    // Passed to every window this fixture opens; its stored values are cleared in init so each
    // test starts with none.
    platform::FakePlacementStore placement_;

    // The temporary home serves as the window's home, and its data subfolder holds the catalogue
    // that init writes.
    std::unique_ptr<ui::MainWindow> openWindow()
    {
        return testsupport::openWindow(home_->path(), home_->path() / "data", placement_);
    }

    // "Поиск", every disk checked, the masks typed, "Искать", and the wait for the
    // dialog to close; `during` instead runs after the click, before the run can
    // report back, and waits for what it expects.
    void search(ui::MainWindow& window, const QString& masks, std::function<void(QWidget*)> during = {})
    {
        // Registered before the toolbar action is triggered so it is already waiting when the
        // search dialog opens modally.
        whenModal(
            [masks, during](QWidget* dialog) {
                button(dialog, "All_Btn")->click();
                part<QComboBox>(*dialog, "MaskList_Cb")->setEditText(masks);
                button(dialog, "Find_Btn")->click();
                if (during)
                    during(dialog);
                else
                    QTRY_VERIFY_WITH_TIMEOUT(!dialog->isVisible(), 10000);
            },
            named("TFindInCDs"));
        action(window, "Find_TBtn")->trigger();
    }

    // The results page is found by its object name, so it exists even while its tab is hidden.
    static ui::SearchResultsPage* results(const ui::MainWindow& w)
    {
        return part<ui::SearchResultsPage>(w, "SheetSearch");
    }
    // Takes the first tab widget in the window as the page strip; the results tab stays hidden
    // until a search fills it.
    static bool resultsTabVisible(const ui::MainWindow& w)
    {
        auto* pages = w.findChild<QTabWidget*>();
        return pages->isTabVisible(pages->indexOf(results(w)));
    }

private slots:
    void init()
    {
        // A new TempDir per test, so catalogue files, settings and the tmp folder never carry over
        // between tests.
        home_ = std::make_unique<TempDir>();
        placement_.values.clear();
        // Created up front because the window gets the home path and may expect this folder to
        // exist.
        std::filesystem::create_directories(home_->path() / "tmp");
        writeDemoCatalogue(home_->path() / "data");
    }

    void maskSearchOverTwoDisksInBothModes()
    {
        auto window = openWindow();
        QVERIFY(window);
        // The results tab starts hidden and only appears after a successful search.
        QVERIFY(!resultsTabVisible(*window));
        search(*window, QStringLiteral("*.txt"));
        QVERIFY(resultsTabVisible(*window));
        QVERIFY(window->resultsPageShown());
        // On the results page the disk-finder menu item is off and the tree/list toggle is on.
        QVERIFY(!action(*window, "FindDisc_MenuIt")->isEnabled());
        QVERIFY(action(*window, "ShowFindAsTree_TBtn")->isEnabled());

        ui::SearchResultsPage* page = results(*window);
        // Tree mode is set directly here; list mode is reached later through the toolbar action,
        // so both paths are covered.
        window->setResultsTreeMode(true);
        // Disks by name, plain folders before archives; the archive marker is not shown.
        const auto& tree = *page->treeModel();
        // Both disks have matches; the second has no subfolder nodes because its only result lies
        // in its root.
        QCOMPARE(childrenOf(tree, {}), (QStringList{"Демо", "Простой"}));
        const QModelIndex demo = tree.index(0, 0);
        QCOMPARE(childrenOf(tree, demo), (QStringList{"docs", "pack.zip"}));
        QVERIFY(childrenOf(tree, tree.index(1, 0)).isEmpty());
        // The disk's own row holds the root's result; subfolders first, then the
        // archive and the files sorted together.
        const auto& list = *page->listModel();
        page->tree()->setCurrentIndex(demo);
        QCOMPARE(columnOf(list, 0), (QStringList{"docs", "notes.txt", "pack.zip"}));
        // Only the folder row's type text is fixed; the other two rows are compared with
        // themselves, so just the folder's wording is checked.
        QCOMPARE(columnOf(list, 2), (QStringList{"Папка с файлами", list.index(1, 2).data().toString(),
                                                 list.index(2, 2).data().toString()}));
        // Sizes show in Кб; this file shows as 0.
        QCOMPARE(list.index(1, 1).data().toString(), QStringLiteral("0 Кб"));
        // Row 1 under the disk is the pack.zip node, and its list shows the match found inside the
        // archive.
        page->tree()->setCurrentIndex(tree.index(1, 0, demo));
        QCOMPARE(columnOf(list, 0), QStringList{"a.txt"});
        // Enter on a folder row goes into it in the tree.
        page->tree()->setCurrentIndex(demo);
        page->list()->setCurrentIndex(list.index(0, 0));
        // Return on the docs row moves the tree's current node down into docs, and the list
        // follows it.
        QTest::keyClick(page->list(), Qt::Key_Return);
        QCOMPARE(page->tree()->currentIndex(), tree.index(0, 0, demo));
        QCOMPARE(columnOf(list, 0), QStringList{"readme.txt"});
        // Backspace goes back up to the disk node.
        QTest::keyClick(page->list(), Qt::Key_Backspace);
        QCOMPARE(page->tree()->currentIndex(), demo);
        // The tool button to the parent folder works in the results tree too.
        page->tree()->setCurrentIndex(tree.index(0, 0, demo));
        action(*window, "UpLevel_TBtn")->trigger();
        QCOMPARE(page->tree()->currentIndex(), demo);

        // List mode: every result with its disk and folder, in result order.
        action(*window, "ShowFindAsTree_TBtn")->trigger();
        QVERIFY(page->listMode());
        QVERIFY(!page->tree()->isVisibleTo(window.get()));
        // In list mode the menu item offers the tree view as its text.
        QCOMPARE(action(*window, "ShowAsTree_MenuIt")->text(), QStringLiteral("В виде дерева"));
        // List mode has six columns: disk, name and folder come first, as the comparisons below
        // read them.
        QCOMPARE(list.columnCount(), 6);
        QCOMPARE(columnOf(list, 0), (QStringList{"Демо", "Демо", "Демо", "Простой"}));
        QCOMPARE(columnOf(list, 1), (QStringList{"notes.txt", "readme.txt", "a.txt", "one.txt"}));
        // Folders use backslash separators, an archive counts as a folder, and files in a disk's
        // root have an empty path.
        QCOMPARE(columnOf(list, 2), (QStringList{"", "\\docs", "\\pack.zip", ""}));
        // The mode is kept in the settings bit of the results tree.
        QCOMPARE(window->settings()[store::kShowAddPanel] & 4, 0);
        action(*window, "ShowAsTree_MenuIt")->trigger();
        QVERIFY(!page->listMode());
        QCOMPARE(window->settings()[store::kShowAddPanel] & 4, 4);
    }

    void sortingBySizeAndReversing()
    {
        auto window = openWindow();
        QVERIFY(window);
        search(*window, QStringLiteral("*.txt"));
        ui::SearchResultsPage* page = results(*window);
        window->setResultsTreeMode(false);
        const auto& list = *page->listModel();
        // The first click on a column sorts ascending; a second click on the same column reverses
        // it exactly.
        page->sortByColumn(ui::FoundListModel::SizeColumn);
        QCOMPARE(columnOf(list, 1), (QStringList{"notes.txt", "one.txt", "readme.txt", "a.txt"}));
        page->sortByColumn(ui::FoundListModel::SizeColumn);
        QCOMPARE(columnOf(list, 1), (QStringList{"a.txt", "readme.txt", "one.txt", "notes.txt"}));
        // A click on another column starts ascending again, here by name.
        page->sortByColumn(ui::FoundListModel::NameColumn);
        QCOMPARE(columnOf(list, 1), (QStringList{"a.txt", "notes.txt", "one.txt", "readme.txt"}));
        // Back in tree mode the nodes hold the same results as before.
        window->setResultsTreeMode(true);
        // Row 0 at the top level is the Демо disk node.
        page->tree()->setCurrentIndex(page->treeModel()->index(0, 0));
        // The list-mode sort does not reorder the tree's nodes: the same three rows in their
        // original order.
        QCOMPARE(columnOf(list, 0), (QStringList{"docs", "notes.txt", "pack.zip"}));
        // Tree mode by size: the archive counts as empty; descending on the second click.
        page->sortByColumn(1);
        // The docs folder stays first in both directions; only the archive and the file swap
        // places.
        QCOMPARE(columnOf(list, 0), (QStringList{"docs", "pack.zip", "notes.txt"}));
        page->sortByColumn(1);
        QCOMPARE(columnOf(list, 0), (QStringList{"docs", "notes.txt", "pack.zip"}));
        // Type-ahead finds by name, wrapping round.
        page->list()->setCurrentIndex(list.index(2, 0));
        page->searchTyped(QStringLiteral("NO"));
        QCOMPARE(page->list()->currentIndex().row(), 1);
    }

    void descriptionPanelOnAResult()
    {
        auto window = openWindow();
        QVERIFY(window);
        // A search for "readme" yields one result, which row 0 of the list holds.
        search(*window, QStringLiteral("readme"));
        ui::SearchResultsPage* page = results(*window);
        window->setResultsTreeMode(false);
        // Checking the toolbar action shows the description panel; the list gets focus so the
        // panel follows its current row.
        action(*window, "ShowDescription_TBtn")->setChecked(true);
        auto* panel = part<ui::DescriptionPanel>(*window, "DescriptionBase_Panel");
        QVERIFY(panel->isVisibleTo(window.get()));
        page->list()->setFocus();
        page->list()->setCurrentIndex(page->listModel()->index(0, 0));
        // The result file has two description names, Another.txt first, with the memo text shown.
        QCOMPARE(panel->namesList()->count(), 2);
        QCOMPARE(panel->namesList()->item(0)->text(), QStringLiteral("Another.txt"));
        QCOMPARE(panel->memo()->toPlainText(), QStringLiteral("x y"));
        // The folder node of the result: no descriptions of its own.
        window->setResultsTreeMode(true);
        page->tree()->setFocus();
        // The docs node under the Демо disk; its entry number is the catalogue's docs folder.
        page->tree()->setCurrentIndex(page->treeModel()->index(0, 0, page->treeModel()->index(0, 0)));
        QCOMPARE(page->currentEntry().number, int(kDemoDocs));
        QCOMPARE(panel->namesList()->count(), 0);
        // The photo's thumbnail shows as on the disk page.
        search(*window, QStringLiteral("photo"));
        window->setResultsTreeMode(false);
        page->list()->setFocus();
        page->list()->setCurrentIndex(page->listModel()->index(0, 0));
        QVERIFY(panel->thumbnail()->isVisibleTo(window.get()));
        QCOMPARE(panel->memo()->toPlainText(), QStringLiteral("Canon"));
        // Back on the disk page the panel shows there again.
        window->findChild<QTabWidget*>()->setCurrentIndex(0);
        QCOMPARE(panel->parentWidget()->objectName(), QStringLiteral("CDFilesParentPanel"));
    }

    // The results list has the five styles of the disk page's list, each page keeping
    // its own: the photo's stored thumbnail in the thumbnail style, the style in
    // "FindViewStyle" and back after a restart.
    void resultsListHasEveryViewStyle()
    {
        {
            // Scoped so this window closes and saves its settings before the second window below
            // reads them.
            auto window = openWindow();
            QVERIFY(window);
            search(*window, QStringLiteral("photo"));
            ui::SearchResultsPage* page = results(*window);
            window->setResultsTreeMode(false);
            // A new results page starts in the table style.
            QCOMPARE(page->viewStyle(), ui::ViewStyle::Table);
            QVERIFY(action(*window, "vs_Thum_MenuIt")->isEnabled());
            action(*window, "vs_Thum_MenuIt")->trigger();
            QCOMPARE(page->viewStyle(), ui::ViewStyle::Thumbnails);
            QCOMPARE(page->activeListView()->objectName(), QStringLiteral("FilesViewIcons"));
            QVERIFY(page->activeListView()->isVisibleTo(window.get()));
            // The results style is saved as 4 for thumbnails while the disk page's own setting
            // stays at 3.
            QCOMPARE(window->settings()[store::kFindViewStyle], 4);
            QCOMPARE(window->settings()[store::kBrowseViewStyle], 3);
            const QModelIndex photo = page->listModel()->index(0, ui::FoundListModel::NameColumn);
            QCOMPARE(photo.data().toString(), QStringLiteral("photo.jpg"));
            QVERIFY(!photo.data(Qt::DecorationRole).isNull());
            // The tile pixmap comes from its own role, apart from the decoration icon; its centre
            // pixel must be the red of the stored thumbnail.
            const QImage tile = photo.data(ui::ThumbnailTileRole).value<QPixmap>().toImage();
            QVERIFY(!tile.isNull());
            const QColor middle = tile.pixelColor(tile.width() / 2, tile.height() / 2);
            QVERIFY2(middle.red() > 200 && middle.green() < 60 && middle.blue() < 60, "the red photo fills the tile");

            // The disk page keeps its table, and the menu marks each page's style.
            window->findChild<QTabWidget*>()->setCurrentIndex(0);
            // Switching tabs switches which style the menu marks: the disk page's report, then the
            // results page's thumbnails.
            QVERIFY(action(*window, "vs_report")->isChecked());
            window->findChild<QTabWidget*>()->setCurrentWidget(page);
            QVERIFY(action(*window, "vs_Thum_MenuIt")->isChecked());
            action(*window, "vs_list")->trigger();
            QCOMPARE(page->viewStyle(), ui::ViewStyle::List);
            // Choosing the list style saves 2 in the results setting.
            QCOMPARE(window->settings()[store::kFindViewStyle], 2);
            // Tree mode shows the node's rows by their names.
            window->setResultsTreeMode(true);
            // In tree mode the list view shows column 0, the names, rather than the list mode's
            // name column.
            QCOMPARE(static_cast<QListView*>(page->activeListView())->modelColumn(), 0);
            // Closed explicitly so the settings are written before the window is reopened.
            window->close();
        }
        auto window = openWindow();
        QVERIFY(window);
        // The reopened window restores List for the results page and leaves the disk page's style
        // untouched.
        QCOMPARE(results(*window)->viewStyle(), ui::ViewStyle::List);
        QCOMPARE(window->settings()[store::kBrowseViewStyle], 3);
    }

    // A program found shows the icon its scan stored, in every style of the list and
    // in its thumbnail tile, read from its own disk.
    void programResultShowsItsStoredIcon()
    {
        auto window = openWindow();
        QVERIFY(window);
        search(*window, QStringLiteral("setup.exe"));
        ui::SearchResultsPage* page = results(*window);
        window->setResultsTreeMode(false);
        const QModelIndex setup = page->listModel()->index(0, ui::FoundListModel::NameColumn);
        QCOMPARE(setup.data().toString(), QStringLiteral("setup.exe"));
        // A pixel in the image's centre must be strongly blue with little red or green, the colour
        // of the stored icon.
        auto isBlue = [](const QImage& image) {
            const QColor middle = image.pixelColor(image.width() / 2, image.height() / 2);
            return middle.blue() > 200 && middle.red() < 60 && middle.green() < 60;
        };
        // The table shows the icon in its first column.
        const QModelIndex first = setup.siblingAtColumn(0);
        // The table puts the icon on column 0 rather than the name column, read at 16×16.
        QVERIFY(isBlue(first.data(Qt::DecorationRole).value<QIcon>().pixmap(16, 16).toImage()));
        action(*window, "vs_largeicon")->trigger();
        // In the large-icon style the name column's icon is read at 32×32.
        QVERIFY(isBlue(setup.data(Qt::DecorationRole).value<QIcon>().pixmap(32, 32).toImage()));
        action(*window, "vs_Thum_MenuIt")->trigger();
        QVERIFY(isBlue(setup.data(ui::ThumbnailTileRole).value<QPixmap>().toImage()));
    }

    // The first search fills and shows the results; the stopped second one must leave no results
    // at all, the earlier ones included.
    void stoppingLeavesNoResults()
    {
        auto window = openWindow();
        QVERIFY(window);
        search(*window, QStringLiteral("*.txt"));
        QVERIFY(resultsTabVisible(*window));
        QString asked;
        QString stopped;
        bool stillOpen = false;
        search(*window, QStringLiteral("*.*"), [&](QWidget* dialog) {
            // "Отмена" while the run is going: the question, then the message.
            whenModal(
                [&](QWidget* question) {
                    auto* box = static_cast<QMessageBox*>(question);
                    asked = box->text();
                    // Set up before Yes is clicked so the following message is answered with Ok
                    // and its text lands in stopped.
                    answerMessageBox(QMessageBox::Ok, &stopped);
                    box->button(QMessageBox::Yes)->click();
                },
                [](QWidget* w) { return qobject_cast<QMessageBox*>(w) != nullptr; });
            button(dialog, "Cancel_Btn")->click();
            QTRY_VERIFY(!stopped.isEmpty());
            // Read before the callback ends: after stopping, the search dialog stays open instead
            // of closing.
            stillOpen = dialog->isVisible();
        });
        QCOMPARE(asked, QStringLiteral("Вы хотите прервать поиск?"));
        QCOMPARE(stopped, QStringLiteral("Поиск прерван пользователем"));
        QVERIFY(stillOpen);
        QVERIFY(!resultsTabVisible(*window));
        QVERIFY(!results(*window)->hasResults());
    }

    void answeringNoGoesOn()
    {
        auto window = openWindow();
        QVERIFY(window);
        search(*window, QStringLiteral("*.txt"), [](QWidget* dialog) {
            // Answers the stop question with No, so the run goes on to finish and close the
            // dialog.
            answerMessageBox(QMessageBox::No);
            button(dialog, "Cancel_Btn")->click();
            QTRY_VERIFY(!dialog->isVisible());
        });
        QVERIFY(resultsTabVisible(*window));
        // The continued run returns all four .txt files of the demo catalogue.
        QCOMPARE(results(*window)->results()->files.size(), size_t(4));
    }

    void listChangedDuringTheRun()
    {
        // A scan that ends while a search runs changes the window's disk list; the run
        // reads its own copy.
        auto window = openWindow();
        QVERIFY(window);
        search(*window, QStringLiteral("*.txt"), [&](QWidget* dialog) {
            // Clears the window's disk list while the run is in progress; the run must still
            // finish with every result and the disk name.
            window->diskList().disks.clear();
            QTRY_VERIFY(!dialog->isVisible());
        });
        QCOMPARE(results(*window)->results()->files.size(), size_t(4));
        QCOMPARE(results(*window)->treeModel()->index(0, 0).data().toString(), QStringLiteral("Демо"));
    }

    void badCriteriaAreTold_data()
    {
        // Each row gives masks, size bounds in Кб, the date offset and the expected error's start;
        // an empty message means the criteria are accepted.
        QTest::addColumn<QString>("masks");
        QTest::addColumn<int>("least");
        QTest::addColumn<int>("most");
        QTest::addColumn<int>("daysBack"); // the first date this many days before the last
        QTest::addColumn<QString>("message");
        // Masks of separators alone leave no mask.
        QTest::newRow("only separators") << ";;;" << 0 << 0 << 0 << "Маски файлов не содержат";
        QTest::newRow("lower above upper")
            << "*.*" << 20 << 10 << 0 << "Нижняя граница размера (20 Кб) больше верхней (10 Кб)";
        // A negative offset sets the first date after the last: with the last date 2020-05-17,
        // addDays(2) gives 2020-05-19.
        QTest::newRow("dates backwards") << "*.*" << 0 << 0 << -2 << "Конечная дата поиска";
        // Separators are fine as long as one real mask remains.
        QTest::newRow("star and separators") << "*;;;" << 0 << 0 << 0 << "";
        // Equal lower and upper bounds are accepted; only lower above upper is refused.
        QTest::newRow("equal bounds") << "*.*" << 10 << 10 << 0 << "";
    }

    void badCriteriaAreTold()
    {
        QFETCH(QString, masks);
        QFETCH(int, least);
        QFETCH(int, most);
        QFETCH(int, daysBack);
        QFETCH(QString, message);
        // Built with a fixed current time so the date pickers start from a known date.
        ui::SearchCriteriaPage page(QDateTime(QDate(2020, 5, 17), QTime(13, 45)));
        part<QComboBox>(page, "MaskList_Cb")->setEditText(masks);
        // Both size checks are turned on only when a lower bound is given, so rows with 0 leave
        // size out entirely.
        if (least) {
            part<QCheckBox>(page, "NeMenee_Chb")->setChecked(true);
            part<QSpinBox>(page, "NeMenee_SpEdit")->setValue(least);
            part<QCheckBox>(page, "NeBolee_Chb")->setChecked(true);
            part<QSpinBox>(page, "NeBolee_SpEdit")->setValue(most);
        }
        if (daysBack) {
            part<QCheckBox>(page, "StartDate_Chb")->setChecked(true);
            part<QCheckBox>(page, "FinishDate_Chb")->setChecked(true);
            part<QDateEdit>(page, "StartDate_DatePick")->setDate(QDate(2020, 5, 17).addDays(-daysBack));
        }
        const ui::CriteriaCheck check = page.criteria();
        // Parsed input is present exactly when no error is expected.
        QCOMPARE(check.input.has_value(), message.isEmpty());
        if (message.isEmpty())
            QVERIFY(check.error.isEmpty());
        else
            QVERIFY2(check.error.startsWith(message), qPrintable(check.error));
    }

    void pickersKeepTheTimeOfDay()
    {
        ui::SearchCriteriaPage page(QDateTime(QDate(2020, 5, 17), QTime(13, 45, 10)));
        // By default the first date is one year before the current time, with the time of day
        // kept.
        QCOMPARE(page.firstDate(), QDateTime(QDate(2019, 5, 17), QTime(13, 45, 10)));
        part<QDateEdit>(page, "FinishDate_DatePick")->setDate(QDate(2021, 1, 2));
        // Setting only the date on the picker keeps the 13:45:10 time from construction.
        QCOMPARE(page.lastDate(), QDateTime(QDate(2021, 1, 2), QTime(13, 45, 10)));
        // A click on a control that is off puts its criterion in use.
        page.show();
        auto* box = part<QSpinBox>(page, "NeMenee_SpEdit");
        QVERIFY(!box->isEnabled());
        QTest::mouseClick(box, Qt::LeftButton);
        QVERIFY(part<QCheckBox>(page, "NeMenee_Chb")->isChecked());
        QVERIFY(box->isEnabled());
    }

    void dialogTellsBadCriteriaAndNothingFound()
    {
        auto window = openWindow();
        QVERIFY(window);
        QString told;
        QString nothing;
        whenModal(
            [&](QWidget* dialog) {
                button(dialog, "All_Btn")->click();
                // All_Btn checks both disks, and the status panel counts them.
                QCOMPARE(part<QLabel>(*dialog, "Status_Panel0")->text(), QStringLiteral("Отмечено 2 дисков из 2"));
                // A comma and a semicolon alone leave no mask, so the message below matches the
                // one for ";;;".
                part<QComboBox>(*dialog, "MaskList_Cb")->setEditText(QStringLiteral(",;"));
                answerMessageBox(QMessageBox::Ok, &told);
                button(dialog, "Find_Btn")->click();
                QTRY_VERIFY(!told.isEmpty());
                part<QComboBox>(*dialog, "MaskList_Cb")->setEditText(QStringLiteral("nosuchname"));
                answerMessageBox(QMessageBox::Ok, &nothing);
                button(dialog, "Find_Btn")->click();
                QTRY_COMPARE(nothing, QStringLiteral("По Вашему запросу ничего не найдено!"));
                // When nothing is found the dialog stays open for another try.
                QVERIFY(dialog->isVisible());
                // Nothing checked: nothing to search.
                button(dialog, "Reset_Btn")->click();
                // With every disk unchecked, the Find button is disabled.
                QVERIFY(!button(dialog, "Find_Btn")->isEnabled());
            },
            named("TFindInCDs"));
        action(*window, "Find_TBtn")->trigger();
        QVERIFY(told.startsWith(QStringLiteral("Маски файлов не содержат")));
        QVERIFY(!resultsTabVisible(*window));
    }

    void typeNameCriterion()
    {
        auto window = openWindow();
        QVERIFY(window);
        whenModal(
            [](QWidget* dialog) {
                // The type box is both editable and filled with the known type names.
                auto* types = part<QComboBox>(*dialog, "FileTypes_Cb");
                // The box offers the type names the criterion compares with.
                QVERIFY(types->findText(QStringLiteral("JPEG"), Qt::MatchContains) >= 0);
                button(dialog, "All_Btn")->click();
                // The mask criterion is turned off so only the type name decides.
                part<QCheckBox>(*dialog, "MaskList_Chb")->setChecked(false);
                part<QCheckBox>(*dialog, "FileTypes_Chb")->setChecked(true);
                // Lowercase "jpeg" matches the JPEG type: the type comparison ignores case, and
                // only the photo is found.
                types->setEditText(QStringLiteral("jpeg"));
                button(dialog, "Find_Btn")->click();
                QTRY_VERIFY(!dialog->isVisible());
            },
            named("TFindInCDs"));
        action(*window, "Find_TBtn")->trigger();
        const auto& files = results(*window)->results()->files;
        QCOMPARE(files.size(), size_t(1));
        QCOMPARE(QString::fromStdString(files[0].Name), QStringLiteral("photo.jpg"));
    }

    // A disk whose listing cannot be read whole is named after the search, its files
    // being missing from the results.
    void unreadListingsAreNamed()
    {
        // The second disk's listing lies in a folder named "CD" plus its id.
        const auto listing = home_->path() / "data" / (std::string("CD") + kPlainId) / "Files.Lst";
        std::filesystem::remove(listing);
        // A file of /proc reads differently from what its status says, every time.
        std::filesystem::create_symlink("/proc/self/stat", listing);
        auto window = openWindow();
        QVERIFY(window);
        search(*window, QStringLiteral("*.txt"));
        QVERIFY(window->resultsPageShown());
        // Three files are found instead of four, since the second disk's one.txt is missing, and
        // the status panel names that disk.
        QCOMPARE(statusPanel(*window, 2)->text(),
                 QStringLiteral("Найдено файлов: 3. Не прочитаны списки файлов дисков: «Простой»"));
    }

    // The page's tab says what filled it: duplicate groups, then a search again.
    void duplicatesNameTheirPage()
    {
        std::string plain;
        // The second disk's listing is rewritten with one.txt and notes.txt in its root; the
        // duplicates run over this catalogue returns two files.
        store::appendFolderLine(plain, 0, "Plain", 0.0, 11);
        store::appendFileLine(plain, "one.txt", 10, demoDate(2010, 10, 10, 10, 10));
        store::appendFileLine(plain, "notes.txt", 1, demoDate(2011, 1, 1, 0, 0));
        writeBytes(home_->path() / "data" / (std::string("CD") + kPlainId) / "Files.Lst", plain);
        auto window = openWindow();
        QVERIFY(window);
        auto* pages = window->findChild<QTabWidget*>();
        whenModal(
            [](QWidget* dialog) {
                // The duplicates dialog is run with its default settings.
                button(dialog, "Find_Btn")->click();
                QTRY_VERIFY_WITH_TIMEOUT(!dialog->isVisible(), 10000);
            },
            named("DuplicatesDialog"));
        action(*window, "FindDuplicates_MenuIt")->trigger();
        QVERIFY(window->resultsPageShown());
        QCOMPARE(results(*window)->results()->files.size(), size_t{2});
        QCOMPARE(pages->tabText(pages->indexOf(results(*window))), QStringLiteral("Дубликаты"));
        search(*window, QStringLiteral("*.txt"));
        // A later search renames the same page back to search results.
        QCOMPARE(pages->tabText(pages->indexOf(results(*window))), QStringLiteral("Результаты поиска"));
    }

    void noCriterionKeepsThePreviousResults()
    {
        auto window = openWindow();
        QVERIFY(window);
        search(*window, QStringLiteral("*.txt"));
        QString told;
        whenModal(
            [&](QWidget* dialog) {
                // Check marks survive between searches.
                QVERIFY(button(dialog, "Find_Btn")->isEnabled());
                part<QCheckBox>(*dialog, "MaskList_Chb")->setChecked(false);
                answerMessageBox(QMessageBox::Ok, &told);
                // Return in the mask box starts the search as Find does; with no criterion left
                // the user is told, and the earlier four results stay.
                QTest::keyClick(part<QComboBox>(*dialog, "MaskList_Cb"), Qt::Key_Return);
                QTRY_VERIFY(!told.isEmpty());
            },
            named("TFindInCDs"));
        action(*window, "Find_TBtn")->trigger();
        QCOMPARE(told, QStringLiteral("Не заданы критерии поиска!"));
        QVERIFY(resultsTabVisible(*window));
        QCOMPARE(results(*window)->results()->files.size(), size_t(4));
    }

    void folderScopeFromTheDiskPage()
    {
        auto window = openWindow();
        QVERIFY(window);
        QVERIFY(diskListPanel(*window)->selectDisk(kDemoId));
        auto* tree = part<QTreeView>(*window, "CDTree_Tv");
        // Selects the docs folder, row 0 under the disk's root node in the folder tree.
        tree->setCurrentIndex(folderTreeModel(*window)->index(0, 0, folderTreeModel(*window)->index(0, 0)));
        tree->setFocus();
        // Activated so the focus set on the tree actually holds.
        QApplication::setActiveWindow(window.get());
        whenModal(
            [](QWidget* dialog) {
                // The selected folder ("docs") is checked with its branch.
                QCOMPARE(part<QTabWidget>(*dialog, "SelectData_PageControl")->currentIndex(), 1);
                // The dialog opens on its folders tab with only the selected folder checked out of
                // the disk's four.
                QCOMPARE(part<QLabel>(*dialog, "Status_Panel0")->text(), QStringLiteral("Отмечено 1 папок из 4"));
                part<QComboBox>(*dialog, "MaskList_Cb")->setEditText(QStringLiteral("*"));
                button(dialog, "Find_Btn")->click();
                QTRY_VERIFY(!dialog->isVisible());
            },
            named("TFindInCDs"));
        // Checked before the trigger so the dialog opens with the folder tree focused, the state
        // this test covers.
        QVERIFY(QApplication::focusWidget() == tree);
        action(*window, "Find_TBtn")->trigger();
        const auto& files = results(*window)->results()->files;
        // The "*" mask over docs and its branch gives three files, the first of them in \docs.
        QCOMPARE(files.size(), size_t(3));
        QCOMPARE(QString::fromStdString(files[0].Path), QStringLiteral("\\docs"));
    }

    // A double click on a folder of the results tree shows that folder on the disk
    // page (Enter on a result row opens the file itself).
    void resultOpensOnTheDiskPage()
    {
        auto window = openWindow();
        QVERIFY(window);
        search(*window, QStringLiteral("readme"));
        ui::SearchResultsPage* page = results(*window);
        window->setResultsTreeMode(true);
        const auto& tree = *page->treeModel();
        // The docs node under the Демо disk node.
        const QModelIndex docs = tree.index(0, 0, tree.index(0, 0));
        QCOMPARE(docs.data().toString(), QStringLiteral("docs"));
        // The signal is emitted directly, not through a simulated mouse double click.
        emit page->tree()->doubleClicked(docs);
        // The window leaves the results page, loads the demo disk and selects docs in its folder
        // tree, with readme.txt in the file list.
        QVERIFY(!window->resultsPageShown());
        QCOMPARE(window->loadedDisk()->DiskId, std::string(kDemoId));
        const QModelIndex shown = part<QTreeView>(*window, "CDTree_Tv")->currentIndex();
        QCOMPARE(shown.data().toString(), QStringLiteral("docs"));
        QStringList names;
        for (int row = 0; row < fileListModel(*window)->rowCount(); ++row)
            names << fileListModel(*window)->index(row, 0).data().toString();
        QVERIFY(names.contains(QStringLiteral("readme.txt")));

        // The listing went away after the search: the user is told, nothing breaks.
        window->findChild<QTabWidget*>()->setCurrentWidget(page);
        // Removes the listing file of the disk that the message below names as «Демо».
        std::filesystem::remove(home_->path() / "data" / "CDFLD1" / "Files.Lst");
        QString told;
        answerMessageBox(QMessageBox::Ok, &told);
        emit page->tree()->doubleClicked(docs);
        QVERIFY(told.startsWith(QStringLiteral("Список файлов диска «Демо» не найден")));
        // After the message, the window stays on the results page.
        QVERIFY(window->resultsPageShown());
    }

    void propertiesOfResults()
    {
        auto window = openWindow();
        QVERIFY(window);
        search(*window, QStringLiteral("*.txt"));
        ui::SearchResultsPage* page = results(*window);
        window->setResultsTreeMode(false);
        page->list()->setFocus();
        // In list mode row 1 is readme.txt, the second result in result order.
        page->list()->setCurrentIndex(page->listModel()->index(1, 0));
        QString shown;
        QString folder;
        whenModal(
            [&](QWidget* dialog) {
                shown = part<QLabel>(*dialog, "FileName_label")->text();
                folder = part<QLineEdit>(*dialog, "FolderName_Edit")->text();
            },
            named("TProp"));
        action(*window, "Property_TBtn")->trigger();
        QCOMPARE(shown, QStringLiteral("readme.txt"));
        // Compared by ending because the folder field holds the full path up to docs.
        QVERIFY2(folder.endsWith(QStringLiteral("docs")), qPrintable(folder));
        // A folder node of the tree: the folder with the results below it.
        window->setResultsTreeMode(true);
        const QModelIndex demo = page->treeModel()->index(0, 0);
        page->tree()->setFocus();
        page->tree()->setCurrentIndex(page->treeModel()->index(0, 0, demo));
        std::string diskNode;
        // selection fills diskNode through its reference parameter when the current node is a
        // disk.
        const ui::FileSelection docs = page->selection(diskNode);
        // A folder node gives one object, the folder itself, with its catalogue number, size and
        // count of results below it.
        QCOMPARE(docs.objects.size(), size_t(1));
        QCOMPARE(QString::fromStdString(docs.objects[0].info.Name), QStringLiteral("\\docs"));
        QCOMPARE(docs.objects[0].info.Number, int(kDemoDocs));
        QCOMPARE(docs.objects[0].info.Size, 250);
        QCOMPARE(docs.files, 1);
        // The disk node stands for its disk.
        page->tree()->setCurrentIndex(demo);
        // For a disk node no objects are returned, and diskNode gets the disk's id.
        QVERIFY(page->selection(diskNode).objects.empty());
        QCOMPARE(diskNode, std::string(kDemoId));
    }

    // The dialog's disk list and the results list take the window's row shade, as the
    // options set it.
    void listsTakeTheRowShade()
    {
        auto window = openWindow();
        QVERIFY(window);
        search(*window, QStringLiteral("*"));
        // Grabs the view's viewport and samples a pixel 4 px inside the cell's right edge, at its
        // vertical centre, away from the row's text.
        auto evenRowColour = [](QAbstractItemView* view, int row) {
            const QRect cell = view->visualRect(view->model()->index(row, 0));
            return view->viewport()->grab().toImage().pixelColor(cell.right() - 4, cell.center().y());
        };
        // Opens the search dialog, reads the colour of its first disk row and closes it without
        // searching.
        auto diskListColour = [&] {
            QColor colour;
            whenModal(
                [&](QWidget* dialog) {
                    colour = evenRowColour(part<QTreeView>(*dialog, "CDList_Lv"), 0);
                    dialog->close();
                },
                named("TFindInCDs"));
            action(*window, "Find_TBtn")->trigger();
            return colour;
        };
        auto* found = results(*window)->list();
        // At least three rows are needed so that row 2 exists.
        QVERIFY(found->model()->rowCount() > 2);
        const QColor base = QApplication::palette().color(QPalette::Base);
        // The shade is the palette's base colour adjusted by the alternate-row percentage.
        const QColor shade = ui::shadeColor(base, ui::kAlternateRowPercent);
        QVERIFY(window->settings().isOn(store::kTwoColorMode));
        // With two-colour mode on, row 0 of the disk list and row 2 of the results both take the
        // shade.
        QCOMPARE(diskListColour(), shade);
        QCOMPARE(evenRowColour(found, 2), shade);
        whenModal(
            [](QWidget* options) {
                // Turns two-colour mode off in the options dialog; both lists then paint plain
                // base.
                part<QCheckBox>(*options, "TwoColorMode_Chb")->setChecked(false);
                button(options, "Ok_Btn")->click();
            },
            named("TOptions"));
        action(*window, "Options_TBtn")->trigger();
        QCOMPARE(diskListColour(), base);
        QCOMPARE(evenRowColour(found, 2), base);
    }

    void diskFinderSelectsDisks()
    {
        auto window = openWindow();
        QVERIFY(window);
        // The disk finder is not modal: it stays open and is reached through the window, with no
        // whenModal.
        action(*window, "FindDisc_MenuIt")->trigger();
        ui::DiskFinderDialog* finder = window->diskFinder();
        QVERIFY(finder && finder->isVisible());
        auto* text = part<QComboBox>(*finder, "FindedString_Cb");
        // Uppercase "ПРОС" finds the disk «Простой», so the name match ignores case.
        text->setEditText(QStringLiteral("ПРОС"));
        button(finder, "Find_Btn")->click();
        QCOMPARE(diskListPanel(*window)->selectedDiskId(), std::string(kPlainId));
        // The selected disk itself is not tried: nothing else is found.
        QString told;
        answerMessageBox(QMessageBox::Ok, &told);
        // The next Find starts after the selected disk and does not come back to it, so nothing
        // more is found.
        button(finder, "Find_Btn")->click();
        QCOMPARE(told, QStringLiteral("По Вашему запросу ничего не найдено"));
        // By description: the demo disk's, then the text selected in its memo.
        part<QRadioButton>(*finder, "Descr_RBtn")->setChecked(true);
        text->setEditText(QStringLiteral("диска"));
        // Searching descriptions first selects the demo disk; the next Find selects the matching
        // text in its memo.
        button(finder, "Find_Btn")->click();
        QCOMPARE(diskListPanel(*window)->selectedDiskId(), std::string(kDemoId));
        button(finder, "Find_Btn")->click();
        auto* memo = part<QPlainTextEdit>(*window, "CDInfoMemo");
        QCOMPARE(memo->textCursor().selectedText(), QStringLiteral("диска"));
        text->setEditText(QStringLiteral("нет такого"));
        answerMessageBox(QMessageBox::Ok, &told);
        button(finder, "Find_Btn")->click();
        // The description search's not-found message ends with "!", unlike the name search's.
        QCOMPARE(told, QStringLiteral("По Вашему запросу ничего не найдено!"));
        // The combo keeps the three different texts that were searched for.
        QCOMPARE(text->count(), 3);
    }
};

// Creates the application object and runs every private slot in order.
QTEST_MAIN(SearchWindowTest)
#include "test_search_window.moc"
