// The search window and the user's catalogue together: a search over checked
// catalogue folders, search results dragged onto the catalogue, and the search
// dialog's copies of the disk list following the window's list.

#include "demo_catalogue.h"
#include "modal_helpers.h"
#include "window_parts.h"

#include "catalogue/user_catalogue.h"
#include "platform/fake_placement_store.h"
#include "ui/disk_list_panel.h"
#include "ui/found_list_model.h"
#include "ui/found_tree_model.h"
#include "ui/search_results_page.h"
#include "ui/themes_page.h"
#include "ui/themes_tree_model.h"

#include <QComboBox>
#include <QDropEvent>
#include <QHeaderView>
#include <QMimeData>
#include <QRadioButton>
#include <QTabWidget>
#include <QTest>

using namespace verolith;
using namespace verolith::testsupport;
using catalogue::ThemesNode;

namespace {

QPushButton* button(QWidget* dialog, const char* name) { return part<QPushButton>(*dialog, QString::fromLatin1(name)); }

QStringList sorted(QStringList list)
{
    list.sort();
    return list;
}

QStringList childrenOf(const QAbstractItemModel& model, const QModelIndex& parent = {})
{
    QStringList out;
    for (int r = 0; r < model.rowCount(parent); ++r)
        out << model.index(r, 0, parent).data().toString();
    return out;
}

// The index of the caption among the children of `parent`.
QModelIndex childNamed(const QAbstractItemModel& model, const QString& caption, const QModelIndex& parent = {})
{
    for (int r = 0; r < model.rowCount(parent); ++r)
        if (model.index(r, 0, parent).data().toString() == caption)
            return model.index(r, 0, parent);
    return {};
}

// Drags the data over the point of the widget and drops it there; whether the drop
// was taken.
bool dragAndDrop(QWidget* target, QPoint at, QMimeData* data)
{
    QDragEnterEvent enter(at, Qt::CopyAction | Qt::MoveAction, data, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(target, &enter);
    QDragMoveEvent move(at, Qt::CopyAction | Qt::MoveAction, data, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(target, &move);
    if (!move.isAccepted())
        return false;
    QDropEvent drop(at, Qt::CopyAction | Qt::MoveAction, data, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(target, &drop);
    return drop.isAccepted();
}

} // namespace

class SearchAndCatalogueTest : public QObject {
    Q_OBJECT

    std::unique_ptr<TempDir> home_;
    platform::FakePlacementStore placement_;

    std::unique_ptr<ui::MainWindow> openWindow()
    {
        auto window = testsupport::openWindow(home_->path(), home_->path() / "data", placement_);
        if (window && !testsupport::activate(*window))
            return nullptr;
        return window;
    }

    static ThemesNode* newFolder(ui::MainWindow& window, const QString& caption)
    {
        auto lock = window.lockCatalogue();
        auto result = window.userCatalogue().addFolder(*lock, nullptr, false, text::toCp1251(caption));
        // Made behind the page's back: it shows the catalogue again, as after loading.
        window.themesPage()->catalogueLoaded();
        return result.done() ? result.node : nullptr;
    }

    // The disk's folder added to the catalogue folder as a link.
    static bool linkFolder(ui::MainWindow& window, ThemesNode* target, const char* diskId, std::int32_t folder)
    {
        whenModal(
            [](QWidget* dialog) {
                dialog->findChild<QRadioButton*>(QStringLiteral("Link_RBtn"))->setChecked(true);
                dialog->findChild<QPushButton*>(QStringLiteral("Ok_Btn"))->click();
            },
            named("TFoldTypeDial"));
        if (!diskListPanel(window)->selectDisk(diskId))
            return false;
        return window.themesPage()->addDiskRows(target, ui::DiskRows{diskId, {}, {folder}});
    }

    static ui::SearchResultsPage* results(const ui::MainWindow& w)
    {
        return part<ui::SearchResultsPage>(w, "SheetSearch");
    }

    // "Поиск" over every disk with the masks.
    static void search(ui::MainWindow& window, const QString& masks)
    {
        whenModal(
            [masks](QWidget* dialog) {
                part<QTabWidget>(*dialog, "SelectData_PageControl")->setCurrentIndex(0);
                button(dialog, "All_Btn")->click();
                part<QComboBox>(*dialog, "MaskList_Cb")->setEditText(masks);
                button(dialog, "Find_Btn")->click();
                QTRY_VERIFY_WITH_TIMEOUT(!dialog->isVisible(), 10000);
            },
            named("TFindInCDs"));
        action(window, "Find_TBtn")->trigger();
    }

    // Drops the data on the catalogue node in the page's tree.
    static bool dropOnNode(ui::MainWindow& window, const ThemesNode* node, QMimeData* data)
    {
        auto* tree = part<QTreeView>(window, "ThemesTree");
        auto* model = qobject_cast<ui::ThemesTreeModel*>(tree->model());
        const QModelIndex index = model->indexOf(node);
        tree->scrollTo(index);
        return dragAndDrop(tree->viewport(), tree->visualRect(index).center(), data);
    }

    static QStringList storedNames(ui::MainWindow& window, ThemesNode& node)
    {
        QStringList names;
        for (const auto& file : window.userCatalogue().filesOf(node))
            names << text::fromCp1251(file.Name);
        return names;
    }

    // The dialog's disk list: the captions in their order and those checked.
    struct DiskCopy {
        QString group;
        QStringList captions;
        QStringList checked;
    };

    // Opens "Поиск", reads its disk list, checks the disk named, and closes it.
    static DiskCopy searchDisks(ui::MainWindow& window, const QString& check = {})
    {
        DiskCopy copy;
        whenModal(
            [&copy, check](QWidget* dialog) {
                part<QTabWidget>(*dialog, "SelectData_PageControl")->setCurrentIndex(0);
                copy.group = part<QComboBox>(*dialog, "CDGroups_Cb")->currentText();
                auto* model = part<QTreeView>(*dialog, "CDList_Lv")->model();
                for (int r = 0; r < model->rowCount(); ++r) {
                    const QModelIndex index = model->index(r, 0);
                    copy.captions << index.data().toString();
                    if (index.data(Qt::CheckStateRole).toInt() == Qt::Checked)
                        copy.checked << index.data().toString();
                    if (index.data().toString() == check)
                        model->setData(index, Qt::Checked, Qt::CheckStateRole);
                }
                dialog->close();
            },
            named("TFindInCDs"));
        action(window, "Find_TBtn")->trigger();
        return copy;
    }

    // The report wizard's disk list.
    static QStringList wizardDisks(ui::MainWindow& window)
    {
        QStringList captions;
        whenModal(
            [&captions](QWidget* wizard) {
                auto* model = part<QTreeView>(*wizard, "CDList_Lv")->model();
                for (int r = 0; r < model->rowCount(); ++r)
                    captions << model->index(r, 0).data().toString();
                wizard->close();
            },
            named("TReportWizard"));
        action(window, "Report_TBtn")->trigger();
        return captions;
    }

    static QStringList foundNames(ui::MainWindow& window)
    {
        window.setResultsTreeMode(false);
        QStringList names;
        auto* model = results(window)->listModel();
        for (int r = 0; r < model->rowCount(); ++r)
            names << model->index(r, ui::FoundListModel::NameColumn).data().toString();
        return names;
    }

private slots:
    void init()
    {
        home_ = std::make_unique<TempDir>();
        placement_.values.clear();
        std::filesystem::create_directories(home_->path() / "tmp");
        writeDemoCatalogue(home_->path() / "data");
    }

    void searchOverCheckedCatalogueFolders()
    {
        auto window = openWindow();
        QVERIFY(window);
        auto* pages = window->findChild<QTabWidget*>();

        // No catalogue yet: its page of the dialog is off.
        whenModal(
            [](QWidget* dialog) {
                auto* places = part<QTabWidget>(*dialog, "SelectData_PageControl");
                QVERIFY(!places->isTabEnabled(2));
                dialog->close();
            },
            named("TFindInCDs"));
        action(*window, "Find_TBtn")->trigger();

        // "Фильмы" links the demo disk's docs; "Разное" holds copies of two results of
        // both disks; "Прочее" holds a copy that the search must not see.
        ThemesNode* films = newFolder(*window, QStringLiteral("Фильмы"));
        QVERIFY(films);
        QVERIFY(linkFolder(*window, films, kDemoId, kDemoDocs));
        ThemesNode* misc = newFolder(*window, QStringLiteral("Разное"));
        QVERIFY(misc);
        QVERIFY(window->themesPage()->addFoundResults(
            misc, {{kDemoId, "photo.jpg", "", 2048, 0.0, -2, kDemoPhoto}, {kPlainId, "one.txt", "", 10, 0.0, -2, 2}}));
        ThemesNode* other = newFolder(*window, QStringLiteral("Прочее"));
        QVERIFY(other);
        QVERIFY(window->themesPage()->addFoundResults(other, {{kDemoId, "notes.txt", "", 1, 0.0, -2, kDemoNotes}}));

        pages->setCurrentWidget(window->themesPage());
        window->themesPage()->selectNode(nullptr);
        QStringList copied;
        whenModal(
            [&copied](QWidget* dialog) {
                auto* places = part<QTabWidget>(*dialog, "SelectData_PageControl");
                QVERIFY(places->isTabEnabled(2));
                QCOMPARE(places->currentIndex(), 2); // the catalogue page shows
                auto* tree = part<QTreeView>(*dialog, "ThemesTree_Tv");
                auto* model = tree->model();
                copied = childrenOf(*model);
                QVERIFY(!button(dialog, "Find_Btn")->isEnabled());
                for (const QString& caption : {QStringLiteral("Фильмы"), QStringLiteral("Разное")})
                    model->setData(childNamed(*model, caption), Qt::Checked, Qt::CheckStateRole);
                // The link below "Фильмы" is checked with its folder.
                QCOMPARE(childNamed(*model, QStringLiteral("docs"), childNamed(*model, QStringLiteral("Фильмы")))
                             .data(Qt::CheckStateRole)
                             .toInt(),
                         int(Qt::Checked));
                QCOMPARE(part<QLabel>(*dialog, "Status_Panel0")->text(), QStringLiteral("Отмечено 3 папок из 4"));
                part<QComboBox>(*dialog, "MaskList_Cb")->setEditText(QStringLiteral("*"));
                button(dialog, "Find_Btn")->click();
                QTRY_VERIFY_WITH_TIMEOUT(!dialog->isVisible(), 10000);
            },
            named("TFindInCDs"));
        action(*window, "Find_TBtn")->trigger();
        QCOMPARE(copied, (QStringList{"Фильмы", "Разное", "Прочее"}));
        QVERIFY(window->resultsPageShown());
        QCOMPARE(sorted(foundNames(*window)), sorted({"readme.txt", "big.bin", "zz.dat", "photo.jpg", "one.txt"}));

        // A change of the catalogue: the dialog's copy is taken again. Without one its
        // checks stay.
        QVERIFY(newFolder(*window, QStringLiteral("Новое")));
        pages->setCurrentWidget(window->themesPage());
        window->themesPage()->selectNode(nullptr);
        whenModal(
            [&copied](QWidget* dialog) {
                auto* model = part<QTreeView>(*dialog, "ThemesTree_Tv")->model();
                copied = childrenOf(*model);
                QCOMPARE(childNamed(*model, QStringLiteral("Фильмы")).data(Qt::CheckStateRole).toInt(),
                         int(Qt::Unchecked));
                model->setData(childNamed(*model, QStringLiteral("Прочее")), Qt::Checked, Qt::CheckStateRole);
                dialog->close();
            },
            named("TFindInCDs"));
        action(*window, "Find_TBtn")->trigger();
        QCOMPARE(copied, (QStringList{"Фильмы", "Разное", "Прочее", "Новое"}));
        whenModal(
            [](QWidget* dialog) {
                auto* model = part<QTreeView>(*dialog, "ThemesTree_Tv")->model();
                QCOMPARE(childNamed(*model, QStringLiteral("Прочее")).data(Qt::CheckStateRole).toInt(),
                         int(Qt::Checked));
                dialog->close();
            },
            named("TFindInCDs"));
        action(*window, "Find_TBtn")->trigger();
    }

    void resultsDraggedOntoTheCatalogueAreCopied()
    {
        auto window = openWindow();
        QVERIFY(window);
        ThemesNode* found = newFolder(*window, QStringLiteral("Найденное"));
        QVERIFY(found);
        search(*window, QStringLiteral("*"));
        QVERIFY(window->resultsPageShown());

        // List mode: three result rows dragged onto the folder become copies in its
        // own list.
        window->setResultsTreeMode(false);
        auto* list = results(*window)->listModel();
        QModelIndexList rows;
        QStringList dragged;
        for (int r : {0, 2, 4}) {
            rows << list->index(r, 0) << list->index(r, ui::FoundListModel::NameColumn);
            dragged << list->index(r, ui::FoundListModel::NameColumn).data().toString();
        }
        std::unique_ptr<QMimeData> three(list->mimeData(rows));
        QVERIFY(three);
        window->findChild<QTabWidget*>()->setCurrentWidget(window->themesPage());
        QVERIFY(dropOnNode(*window, found, three.get()));
        QTRY_COMPARE(found->info.OwnCount, 3u);
        QCOMPARE(storedNames(*window, *found), dragged);
        QVERIFY(found->info.DiskId.empty());
        QVERIFY(found->children.empty());

        // Tree mode: the archive and a folder of the demo disk, dragged from the
        // results tree, become a copied archive and a catalogue folder with their files.
        window->setResultsTreeMode(true);
        auto* tree = results(*window)->treeModel();
        const QModelIndex demo = childNamed(*tree, QStringLiteral("Демо"));
        QVERIFY(demo.isValid());
        std::unique_ptr<QMimeData> nodes(tree->mimeData(
            {childNamed(*tree, QStringLiteral("docs"), demo), childNamed(*tree, QStringLiteral("pack.zip"), demo)}));
        QVERIFY(dropOnNode(*window, found, nodes.get()));
        QTRY_COMPARE(found->children.size(), size_t(2));
        ThemesNode* docs = found->children[0].get();
        ThemesNode* pack = found->children[1].get();
        QCOMPARE(docs->kind(), 'F');
        QCOMPARE(sorted(storedNames(*window, *docs)), sorted({"readme.txt", "big.bin", "zz.dat"}));
        QCOMPARE(pack->kind(), 'P');
        QCOMPARE(storedNames(*window, *pack), QStringList{"a.txt"});
        QCOMPARE(found->info.OwnCount, 3u); // the folders went below, not into its list

        // Rows of results that a later search replaced are refused.
        window->setResultsTreeMode(false);
        std::unique_ptr<QMimeData> stale(
            results(*window)->listModel()->mimeData({results(*window)->listModel()->index(0, 0)}));
        search(*window, QStringLiteral("*.txt"));
        window->findChild<QTabWidget*>()->setCurrentWidget(window->themesPage());
        QVERIFY(!dropOnNode(*window, found, stale.get()));
        QTest::qWait(0);
        QCOMPARE(found->info.OwnCount, 3u);
    }

    // Every refill of the window's disk list makes the dialog copy the list and the
    // groups anew (nothing checked, the window's group shown); a new order of the same
    // disks in the window keeps the dialog's copy, in its own order, and the checks.
    void searchCopiesFollowTheDiskList()
    {
        const QString demo = QStringLiteral("Демо");
        const QString plain = QStringLiteral("Простой");
        struct Case {
            const char* name;
            std::function<void(ui::MainWindow&, const std::filesystem::path&)> change;
            DiskCopy expected;
        };
        const std::vector<Case> cases = {
            {"group chosen",
             [](ui::MainWindow& w, const std::filesystem::path&) {
                 part<QComboBox>(*diskListPanel(w), "CDGroups_Cb")->setCurrentIndex(1);
             },
             {QStringLiteral("Группа"), {demo}, {}}},
            {"disk deleted",
             [plain](ui::MainWindow& w, const std::filesystem::path&) {
                 QVERIFY(diskListPanel(w)->selectDisk(kPlainId));
                 answerMessageBox(QMessageBox::Yes);
                 w.deleteSelectedDisk();
             },
             {QStringLiteral("Все"), {demo}, {}}},
            {"read again after another program's change",
             [](ui::MainWindow& w, const std::filesystem::path& data) {
                 {
                     const auto lock = writerLock(data);
                     store::DiskList list;
                     QVERIFY(store::loadDiskList(lock, list, false).status == store::LoadStatus::Loaded);
                     store::findDiskById(list, kDemoId)->Name = text::toCp1251(QStringLiteral("Демо 2"));
                     QVERIFY(store::saveDiskList(lock, list) == store::SaveStatus::Saved);
                 }
                 QVERIFY(w.lockCatalogue());
             },
             {QStringLiteral("Все"), {QStringLiteral("Демо 2"), plain}, {}}},
            {"order reversed",
             [](ui::MainWindow& w, const std::filesystem::path&) { emit diskListView(w)->header()->sectionClicked(0); },
             {QStringLiteral("Все"), {demo, plain}, {plain}}},
        };
        for (const Case& test : cases) {
            init();
            const std::filesystem::path data = home_->path() / "data";
            {
                // One group, holding the demo disk.
                const auto lock = writerLock(data);
                store::DiskList list;
                QVERIFY(store::loadDiskList(lock, list, false).status == store::LoadStatus::Loaded);
                list.groups.push_back({text::toCp1251(QStringLiteral("Группа")), 1});
                store::findDiskById(list, kDemoId)->Groups[0] = 1;
                QVERIFY(store::saveDiskList(lock, list) == store::SaveStatus::Saved);
            }
            auto window = openWindow();
            QVERIFY(window);
            searchDisks(*window, plain);
            // Nothing changed: the checks stay.
            QCOMPARE(searchDisks(*window).checked, QStringList{plain});
            test.change(*window, data);
            const DiskCopy copy = searchDisks(*window);
            QVERIFY2(copy.group == test.expected.group, test.name);
            QVERIFY2(copy.captions == test.expected.captions,
                     qPrintable(QString::fromLatin1(test.name) + u' ' + copy.captions.join(u',')));
            QVERIFY2(copy.checked == test.expected.checked, test.name);
        }
    }

    // The dialog and the report wizard keep a copy each: the one opened first after a
    // change does not leave the other with disks that are gone.
    void dialogAndWizardBothCopyAnew()
    {
        auto window = openWindow();
        QVERIFY(window);
        QCOMPARE(wizardDisks(*window).size(), 2);
        QVERIFY(diskListPanel(*window)->selectDisk(kPlainId));
        answerMessageBox(QMessageBox::Yes);
        window->deleteSelectedDisk();
        QCOMPARE(searchDisks(*window).captions, QStringList{QStringLiteral("Демо")});
        QCOMPARE(wizardDisks(*window), QStringList{QStringLiteral("Демо")});
    }

    // The disk browser and the search results brought into the catalogue page by
    // their buttons, one at a time, kept in the setting, and put back in their own
    // pages when those show.
    void panelsOfTheCataloguePage()
    {
        auto window = openWindow();
        QVERIFY(window);
        search(*window, QStringLiteral("*"));
        auto* pages = window->findChild<QTabWidget*>();
        ui::ThemesPage* themes = window->themesPage();
        QWidget* foundTree = results(*window)->tree();
        auto* folderTree = part<QTreeView>(*window, "CDTree_Tv");
        QAction* browser = action(*window, "ShowAddPanel_TBtn");
        QAction* found = action(*window, "ShowAddFromFindPanel_TBtn");
        QVERIFY(!browser->isVisible());
        // Their menu items stay in "Панели ", usable on the catalogue page only.
        QAction* foundItem = action(*window, "ShowAddFromFindPanel_MMenuIt");
        QVERIFY(foundItem->isVisible() && !foundItem->isEnabled());

        pages->setCurrentWidget(themes);
        QVERIFY(browser->isEnabled() && found->isEnabled());
        QVERIFY(foundItem->isEnabled());
        foundItem->trigger();
        QVERIFY(found->isChecked());
        QVERIFY(themes->isAncestorOf(foundTree));
        QVERIFY(results(*window)->list()->isVisible());
        QVERIFY(results(*window)->list()->dragEnabled());
        QVERIFY(action(*window, "ShowFindAsTree_TBtn")->isEnabled());
        QCOMPARE(window->settings()[store::kShowAddPanel] & 3, 2);

        // "Добавить файлы" takes the selection of the results' list in focus.
        ThemesNode* chosen = newFolder(*window, QStringLiteral("Избранное"));
        QVERIFY(chosen);
        themes->selectNode(chosen);
        window->setResultsTreeMode(false);
        auto* list = results(*window)->list();
        QApplication::setActiveWindow(window.get());
        list->setFocus();
        QTRY_COMPARE(QApplication::focusWidget(), static_cast<QWidget*>(list));
        list->selectRow(1);
        const QString name = list->model()->index(1, ui::FoundListModel::NameColumn).data().toString();
        action(*window, "AddFilesInThemes_TBtn")->trigger();
        QCOMPARE(chosen->info.OwnCount, 1u);
        QCOMPARE(storedNames(*window, *chosen), QStringList{name});

        browser->trigger();
        QVERIFY(!found->isChecked());
        QVERIFY(!foundItem->isChecked());
        QVERIFY(themes->isAncestorOf(folderTree));
        QVERIFY(results(*window)->isAncestorOf(foundTree));
        QVERIFY(!action(*window, "ShowFindAsTree_TBtn")->isEnabled());
        QCOMPARE(window->settings()[store::kShowAddPanel] & 3, 1);

        // A disk folder of the browser dragged onto a catalogue folder, there.
        ThemesNode* target = newFolder(*window, QStringLiteral("Цель"));
        QVERIFY(target);
        QVERIFY(diskListPanel(*window)->selectDisk(kPlainId));
        std::unique_ptr<QMimeData> root(folderTreeModel(*window)->mimeData({folderTreeModel(*window)->index(0, 0)}));
        whenModal([](QWidget* dialog) { dialog->findChild<QPushButton*>(QStringLiteral("Ok_Btn"))->click(); },
                  named("TFoldTypeDial"));
        QVERIFY(dropOnNode(*window, target, root.get()));
        QTRY_COMPARE(target->children.size(), size_t(1));

        // Each page takes its own panel back; the catalogue page brings it in again.
        pages->setCurrentIndex(0);
        QVERIFY(!themes->isAncestorOf(folderTree));
        QVERIFY(folderTree->isVisible());
        QVERIFY(!browser->isVisible());
        pages->setCurrentWidget(themes);
        QVERIFY(themes->isAncestorOf(folderTree));

        // The description panel takes the place of both.
        action(*window, "ShowDescription_TBtn")->setChecked(true);
        QVERIFY(!browser->isChecked() && !found->isChecked());
        QVERIFY(!themes->isAncestorOf(folderTree));
        QCOMPARE(window->settings()[store::kShowAddPanel] & 3, 0);
    }
};

QTEST_MAIN(SearchAndCatalogueTest)
#include "test_search_and_catalogue.moc"
