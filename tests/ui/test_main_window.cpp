// The main window over a small catalogue written by the test: disk list, folder rows,
// sorting, typing, view styles, description panel, settings and placement on restart.

#include "demo_catalogue.h"

#include "platform/fake_placement_store.h"
#include "store/settings.h"
#include "text/catalogue_name.h"
#include "ui/description_panel.h"
#include "ui/disk_list_panel.h"
#include "ui/file_list_model.h"
#include "ui/file_list_pane.h"
#include "ui/folder_tree_model.h"
#include "ui/main_window.h"
#include "ui/row_shade.h"
#include "ui/thumbnail_tile.h"
#include "ui/tool_icons.h"
#include "window_parts.h"

#include <QAction>
#include <QComboBox>
#include <QGroupBox>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QMenu>
#include <QMenuBar>
#include <QPlainTextEdit>
#include <QProgressBar>
#include <QTabWidget>
#include <QTest>
#include <QTimer>
#include <QToolButton>
#include <QTreeView>

using namespace verolith;
using namespace verolith::testsupport;

namespace {

// Gathers the display text of one column, row by row in model order, so a whole listing can be
// checked with a single QCOMPARE; a model with no rows gives an empty list.
QStringList column(const ui::FileListModel& model, int col)
{
    QStringList out;
    for (int r = 0; r < model.rowCount(); ++r)
        out << model.index(r, col).data().toString();
    return out;
}

// Gives the row whose first-column text equals caption exactly, or -1 when no row has it; callers
// check for -1 before using the row.
int rowOf(const ui::FileListModel& model, const QString& caption)
{
    // indexOf returns a qsizetype, narrowed here to the int row type that the model and pane use.
    return static_cast<int>(column(model, 0).indexOf(caption));
}

// The texts the start-up progress bar shows, as it paints them.
class ProgressTexts : public QObject {
public:
    // Each distinct format text in the order it was painted. A repaint with the same text as the
    // last entry adds nothing, so "0 of 2" painted ten times is recorded once; a first paint with
    // an empty format is not recorded either, because value() on an empty list gives an empty
    // string.
    QStringList texts;

protected:
    // Installed on the application, so it sees every object's events; only paint events of the
    // widget named StatusProgress are looked at, and the bar's format is read at that moment,
    // which is the text the user would see.
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        if (event->type() == QEvent::Paint && watched->objectName() == QStringLiteral("StatusProgress"))
            if (const auto* bar = qobject_cast<QProgressBar*>(watched);
                bar && texts.value(texts.size() - 1) != bar->format())
                texts << bar->format();
        // Returning false lets every event, the watched paints included, go on to its target
        // unchanged.
        return false;
    }
};

} // namespace

// init() gives each slot a fresh home folder holding the demo catalogue. Windows are opened
// through the testsupport helper and inspected through the window_parts lookups by object name.
// The placement store lives for the whole fixture, so a second window opened within one slot reads
// what the first one saved.
class MainWindowTest : public QObject {
    Q_OBJECT

    std::unique_ptr<TempDir> home_;
    // Window placement is saved here and not to the real platform store. init() clears it, and it
    // stays shared by every window a slot opens; viewStylesCycleAndPersist relies on that.
    platform::FakePlacementStore placement_;

    // The home folder serves both as home and as the parent of the data folder. The result may be
    // null, which is why every slot checks it with QVERIFY before using it.
    std::unique_ptr<ui::MainWindow> openWindow()
    {
        return testsupport::openWindow(home_->path(), home_->path() / "data", placement_);
    }

    // Opens the demo disk and shows the folder of the given caption path from the root.
    void selectDisk(ui::MainWindow& window, const char* id)
    {
        // A failed QVERIFY here returns from this helper only; QTest still records the failure,
        // and the calling slot continues.
        QVERIFY(diskListPanel(window)->selectDisk(id));
        // The loaded disk is compared at once, so for a disk of this size selecting it must finish
        // loading before selectDisk returns.
        QCOMPARE(window.loadedDisk()->DiskId, std::string(id));
    }

    // Makes the caption's row current and presses Return on whatever view the current style shows,
    // which opens that folder. The caption must be on screen; otherwise the helper stops at the
    // check.
    void enterFolder(ui::MainWindow& window, const QString& caption)
    {
        auto& model = *fileListModel(window);
        const int row = rowOf(model, caption);
        QVERIFY(row >= 0);
        fileList(window)->setCurrentRow(row);
        QTest::keyClick(fileList(window)->activeView(), Qt::Key_Return);
    }

private slots:
    // Runs before every test slot. Because a new TempDir is made each time, no slot sees another
    // slot's catalogue, ini file or listings.
    void init()
    {
        home_ = std::make_unique<TempDir>();
        placement_.values.clear();
        // The tmp folder has to exist up front; conversionShowsItsProgress and
        // readOnlyDataFolderFailsStartUp pass it as a start-up path.
        std::filesystem::create_directories(home_->path() / "tmp");
        writeDemoCatalogue(home_->path() / "data");
    }

    // Walks the demo disk: its root, into docs, back out with Backspace, into the empty music
    // folder, and then over to the plain disk.
    void rootFolderRows()
    {
        auto window = openWindow();
        QVERIFY(window);
        // Status panel 0 counts the disks in the catalogue; writeDemoCatalogue stores two of them,
        // the demo disk and the plain one.
        QCOMPARE(statusPanel(*window, 0)->text(), QStringLiteral("Дисков: 2"));
        QCOMPARE(window->windowTitle(), QStringLiteral("Tarnwell Verolith"));
        selectDisk(*window, kDemoId);
        const auto& model = *fileListModel(*window);
        QCOMPARE(model.headerData(0, Qt::Horizontal, Qt::DisplayRole).toString(), QStringLiteral("Имя файла"));
        // Plain folders first in tree order, then the archive and the files by name.
        QCOMPARE(column(model, 0), (QStringList{"docs", "music", "notes.txt", "pack.zip", "photo.jpg", "setup.exe"}));
        // folderBoundary() is the count of leading folder rows. Here that is docs and music, which
        // makes 2; pack.zip is counted with the files even though it can be entered.
        QCOMPARE(model.listing().folderBoundary(), 2);
        QCOMPARE(model.index(0, 2).data().toString(), QStringLiteral("Папка с файлами"));
        // A folder row carries a size of its own, in kilobytes with a space between the thousands.
        QCOMPARE(model.index(0, 1).data().toString(), QStringLiteral("4 886 Кб"));
        QCOMPARE(model.index(0, 3).data().toString(), QStringLiteral("01.02.04 10:15"));
        // notes.txt is an empty file, so its size rounds to 0 Кб. Its date shows as
        // day.month.two-digit-year.
        QCOMPARE(model.index(2, 1).data().toString(), QStringLiteral("0 Кб"));
        QCOMPARE(model.index(2, 3).data().toString(), QStringLiteral("01.01.04 00:00"));
        // FileNumberRole exposes the catalogue file number behind a row; the description panel and
        // the thumbnails are looked up by it.
        QCOMPARE(model.index(4, 0).data(ui::FileNumberRole).toInt(), int(kDemoPhoto));
        // The archive's type text does not begin with "Файл", unlike the "Файл dat" given further
        // down to a plain file with an unknown extension.
        QVERIFY(!model.index(3, 2).data().toString().startsWith(QStringLiteral("Файл")));
        QCOMPARE(part<QPlainTextEdit>(*window, "CDInfoMemo")->toPlainText(), kDemoDiskDescription);

        enterFolder(*window, QStringLiteral("docs"));
        QCOMPARE(column(model, 0), (QStringList{"big.bin", "readme.txt", "zz.dat"}));
        // The type column widens to the type names it shows.
        auto* table = qobject_cast<QTreeView*>(fileList(*window)->activeView());
        QVERIFY(table);
        for (int r = 0; r < model.rowCount(); ++r) {
            const QString type = model.index(r, 2).data().toString();
            // The width is required to be strictly greater than each type text's advance, so that
            // no type name in the rows is cut off.
            QVERIFY2(table->columnWidth(2) > table->fontMetrics().horizontalAdvance(type), qPrintable(type));
        }
        // The row selected above went with the old folder.
        QCOMPARE(statusPanel(*window, 2)->text(), QStringLiteral("Выделено объектов: 0"));
        QCOMPARE(model.index(0, 1).data().toString(), QStringLiteral("4 883 Кб"));
        QCOMPARE(model.index(2, 2).data().toString(), QStringLiteral("Файл dat"));
        QCOMPARE(model.index(0, 3).data().toString(), QStringLiteral("03.03.05 12:30"));
        // Backspace goes back to the parent folder, with the folder left as the current row.
        QTest::keyClick(fileList(*window)->activeView(), Qt::Key_Backspace);
        // Back in the root all six rows return, and the current row and the selection count both
        // point at docs again.
        QCOMPARE(model.rowCount(), 6);
        QCOMPARE(fileList(*window)->currentRow(), rowOf(model, QStringLiteral("docs")));
        QCOMPARE(statusPanel(*window, 2)->text(), QStringLiteral("Выделено объектов: 1"));
        // An empty folder has no rows.
        enterFolder(*window, QStringLiteral("music"));
        // The model empties for a folder with no entries; it does not keep the previous folder's
        // rows.
        QCOMPARE(model.rowCount(), 0);

        // A disk without a description empties the memo.
        selectDisk(*window, kPlainId);
        QVERIFY(part<QPlainTextEdit>(*window, "CDInfoMemo")->toPlainText().isEmpty());
        QCOMPARE(column(model, 0), QStringList{"one.txt"});
    }

    // A disk whose listing went, or cannot be read whole, while the window was open
    // says so when opened.
    void aMissingOrUnreadListingIsTold_data()
    {
        // Each row names whether the listing file is removed outright, and the exact status text
        // that opening the disk must then show.
        QTest::addColumn<bool>("gone");
        QTest::addColumn<QString>("told");
        QTest::newRow("gone") << true
                              << QStringLiteral(
                                     "Список файлов диска «Простой» не найден в каталоге: он удалён или перемещён");
        // A file of /proc reads differently from what its status says, every time.
        QTest::newRow("never read whole")
            << false << QStringLiteral("Список файлов диска «Простой» прочитан не полностью");
    }

    // The window is opened, and the demo disk selected, while the plain disk's listing is still
    // intact. Only after that is the file under CD plus the disk id removed or replaced, so the
    // failure happens at the moment the plain disk is opened.
    void aMissingOrUnreadListingIsTold()
    {
        QFETCH(bool, gone);
        QFETCH(QString, told);
        auto window = openWindow();
        QVERIFY(window);
        selectDisk(*window, kDemoId);
        // With a listing that loads normally, status panel 2 stays empty.
        QCOMPARE(statusPanel(*window, 2)->text(), QString());
        const auto listing = home_->path() / "data" / (std::string("CD") + kPlainId) / "Files.Lst";
        std::filesystem::remove(listing);
        if (!gone)
            std::filesystem::create_symlink("/proc/self/stat", listing);
        selectDisk(*window, kPlainId);
        // A listing that is missing or unreadable gives no rows at all; the reason appears only in
        // status panel 2.
        QCOMPARE(fileListModel(*window)->rowCount(), 0);
        QCOMPARE(statusPanel(*window, 2)->text(), told);
    }

    void bigDiskLoadsAsideAndMayBeOvertaken()
    {
        // A disk of more than 1000 entries loads on a worker while the window runs
        // its events. Something those events do (here: opening the other disk) makes
        // the load stale: it must be dropped, not shown under the other disk's name.
        const auto data = home_->path() / "data";
        std::string listing;
        // One folder named Big followed by 20000 file lines, f0.txt to f19999.txt, with sizes 0 to
        // 19999, all with the same date.
        store::appendFolderLine(listing, 0, "Big", 0.0, 0);
        for (int i = 0; i < 20000; ++i)
            store::appendFileLine(listing, "f" + std::to_string(i) + ".txt", i, demoDate(2004, 1, 1, 0, 0));
        writeBytes(data / "CDFLD1" / "Files.Lst", listing);
        store::DiskList list;
        list.loaded = true;
        // The disk list is rewritten so that it matches the listing: the first disk claims 20000
        // files, over the 1000 that send its load to a worker, and the plain disk claims one.
        for (auto [id, count] : {std::pair{kDemoId, 20000}, std::pair{kPlainId, 1}}) {
            auto disk = std::make_unique<store::TCDInfo>();
            disk->DiskId = id;
            disk->Name = id;
            disk->Kind = store::kFolderKind;
            disk->FileCount = count;
            disk->FolderCount = 1;
            list.disks.push_back(std::move(disk));
        }
        // Saving the disk list needs the writer lock on the data folder; the test expects the
        // result Saved before any window is opened.
        QCOMPARE(store::saveDiskList(writerLock(data), list), store::SaveStatus::Saved);
        auto window = openWindow();
        QVERIFY(window);

        selectDisk(*window, kDemoId);
        // By the time selectDisk returns, all 20000 rows are present, so the call waits out the
        // worker load while events keep running.
        QCOMPARE(fileListModel(*window)->rowCount(), 20000);
        QCOMPARE(fileListModel(*window)->index(1, 0).data().toString(), QStringLiteral("f1.txt"));
        // Once the load has finished, no LoadProgress bar is left among the window's children.
        QVERIFY(!window->findChild<QProgressBar*>(QStringLiteral("LoadProgress")));

        // The plain disk is selected first, so that selecting the demo disk afterwards is a change
        // that starts a fresh worker load.
        selectDisk(*window, kPlainId);
        bool ranDuringTheLoad = false;
        // A zero-delay timer fires only once control reaches an event loop, which here is the one
        // run while the demo disk loads. At that moment loadedDisk() must already name the demo
        // disk, and selecting the plain disk from inside makes the running load stale.
        QTimer::singleShot(0, window.get(), [&] {
            ranDuringTheLoad = window->loadedDisk() && window->loadedDisk()->DiskId == kDemoId;
            QVERIFY(diskListPanel(*window)->selectDisk(kPlainId));
        });
        // The outer selection still reports success even though it is overtaken by the one made
        // from the timer.
        QVERIFY(diskListPanel(*window)->selectDisk(kDemoId));
        QVERIFY(ranDuringTheLoad);
        QCOMPARE(window->loadedDisk()->DiskId, std::string(kPlainId));
        QCOMPARE(column(*fileListModel(*window), 0), QStringList{"one.txt"});
        // The tree's root shows the plain disk's name, which was set equal to its id above; a
        // stale demo load written over it would show the other id.
        QCOMPARE(folderTreeModel(*window)->index(0, 0).data().toString(), QString::fromLatin1(kPlainId));
    }

    // Sorting by the same column a second time flips the direction. In each of the four orders the
    // two folders stay ahead of the files and are sorted among themselves in the same direction.
    void sortingByColumns()
    {
        auto window = openWindow();
        QVERIFY(window);
        selectDisk(*window, kDemoId);
        const auto& model = *fileListModel(*window);
        window->sortByColumn(1);
        // Sizes ascending: music comes before docs, and notes.txt (0 Кб) leads the files while
        // pack.zip is the largest.
        QCOMPARE(column(model, 0), (QStringList{"music", "docs", "notes.txt", "setup.exe", "photo.jpg", "pack.zip"}));
        window->sortByColumn(1);
        QCOMPARE(column(model, 0), (QStringList{"docs", "music", "pack.zip", "photo.jpg", "setup.exe", "notes.txt"}));
        window->sortByColumn(0);
        QCOMPARE(column(model, 0), (QStringList{"docs", "music", "notes.txt", "pack.zip", "photo.jpg", "setup.exe"}));
        window->sortByColumn(0);
        // Names descending: music before docs, then the files from setup.exe down to notes.txt.
        QCOMPARE(column(model, 0), (QStringList{"music", "docs", "setup.exe", "photo.jpg", "pack.zip", "notes.txt"}));
        // The tree keeps plain folders before the archive in either direction.
        const auto* root = folderTreeModel(*window);
        // Row 0 of the tree is the disk node. Its third child is pack.zip, after docs and music,
        // even after the descending name sort above.
        QCOMPARE(root->index(2, 0, root->index(0, 0)).data().toString(), QStringLiteral("pack.zip"));
    }

    // Typed text selects the next row whose name starts with it, ignoring case and wrapping past
    // the end.
    void typingFindsRowsWithWrapAround()
    {
        auto window = openWindow();
        QVERIFY(window);
        selectDisk(*window, kDemoId);
        auto* pane = fileList(*window);
        pane->setCurrentRow(5); // setup.exe, the last row
        // Starting from row 5, "PH" wraps around and lands on photo.jpg at row 4. Next, "do" from
        // row 4 wraps to docs at row 0, and "mu" moves on to music at row 1.
        pane->searchTyped(QStringLiteral("PH"));
        QCOMPARE(pane->currentRow(), 4);
        pane->searchTyped(QStringLiteral("do"));
        QCOMPARE(pane->currentRow(), 0);
        pane->searchTyped(QStringLiteral("mu"));
        QCOMPARE(pane->currentRow(), 1);
        // Nothing matches: the focus row stays.
        pane->searchTyped(QStringLiteral("qq"));
        QCOMPARE(pane->currentRow(), 1);
        // Typed keys reach the same search.
        pane->setCurrentRow(5);
        // The two keys make up the prefix "no", which from row 5 wraps to notes.txt at row 2.
        QTest::keyClicks(pane->activeView(), QStringLiteral("no"));
        QCOMPARE(pane->currentRow(), 2);
    }

    // The inner scope closes and destroys the first window, so its settings and placement are
    // written before a second window reads them.
    void viewStylesCycleAndPersist()
    {
        {
            auto window = openWindow();
            QVERIFY(window);
            selectDisk(*window, kDemoId);
            QCOMPARE(fileList(*window)->viewStyle(), ui::ViewStyle::Table);
            auto* styleButton = part<QToolButton>(*window, "vs_Icon_TBtn");
            // The tooltip names the style a click will give, not the current one: from Table the
            // next is Thumbnails.
            QCOMPARE(styleButton->toolTip(), QStringLiteral("Эскизы"));
            styleButton->click();
            QCOMPARE(fileList(*window)->viewStyle(), ui::ViewStyle::Thumbnails);
            QVERIFY(action(*window, "vs_Thum_MenuIt")->isChecked());
            QCOMPARE(styleButton->toolTip(), QStringLiteral("Крупные значки"));
            // The button's image shows the style a click gives, like its hint.
            auto image = [](const QIcon& icon) { return icon.pixmap(20, 20).toImage(); };
            QCOMPARE(image(styleButton->icon()), image(ui::viewStyleIcon(ui::ViewStyle::LargeIcons)));
            QVERIFY(image(ui::viewStyleIcon(ui::ViewStyle::LargeIcons))
                    != image(ui::viewStyleIcon(ui::ViewStyle::Thumbnails)));
            // After Thumbnails the clicks step through LargeIcons, SmallIcons and List, and the
            // rows stay the same six in every style.
            for (auto style : {ui::ViewStyle::LargeIcons, ui::ViewStyle::SmallIcons, ui::ViewStyle::List}) {
                styleButton->click();
                QCOMPARE(fileList(*window)->viewStyle(), style);
                QCOMPARE(fileListModel(*window)->rowCount(), 6);
            }
            // After a page switch the button offers the next of the four plain styles
            // (table, then large icons), and a click gives what it offers.
            window->setViewStyle(ui::ViewStyle::Table);
            // findChild returns the window's first QTabWidget. Switching to page 1 and back to
            // page 0 is what resets the button's offer.
            auto* pages = window->findChild<QTabWidget*>();
            pages->setCurrentIndex(1);
            pages->setCurrentIndex(0);
            QCOMPARE(styleButton->toolTip(), QStringLiteral("Крупные значки"));
            styleButton->click();
            QCOMPARE(fileList(*window)->viewStyle(), ui::ViewStyle::LargeIcons);
            // Thumbnails is set last, so that is the style the close must store.
            window->setViewStyle(ui::ViewStyle::Thumbnails);
            QVERIFY(action(*window, "ShowDescription_TBtn")->isChecked()); // on by default
            action(*window, "ShowDescription_TBtn")->trigger();
            // Closing writes the ini file and the placement store; the checks after the scope read
            // both.
            window->close();
        }
        // The window width is stored exactly once, and the component sizes are joined with a
        // trailing ", ".
        QCOMPARE(placement_.values.count(QStringLiteral("WindowW")), 1u);
        QVERIFY(placement_.values[QStringLiteral("ComponentsSize")].endsWith(QStringLiteral(", ")));
        const std::string ini = readBytes(home_->path() / "Verolith.ini");
        // The ini is written as "key = value" lines ending in CR LF, and the checks look for that
        // exact spelling.
        QVERIFY(ini.find("BrowseViewStyle = 4\r\n") != std::string::npos);
        QVERIFY(ini.find("ShowDescription = 0\r\n") != std::string::npos);

        auto again = openWindow();
        QVERIFY(again);
        QCOMPARE(fileList(*again)->viewStyle(), ui::ViewStyle::Thumbnails);
        // The second window starts with the stored thumbnail style and with the description toggle
        // off.
        QVERIFY(!action(*again, "ShowDescription_TBtn")->isChecked());
    }

    void thumbnailViewDecodesOnlyVisibleTiles()
    {
        auto window = openWindow();
        QVERIFY(window);
        // At 800x600 all six demo rows fit on screen. grab() forces a paint, and that paint
        // decodes a tile for each visible row.
        window->resize(800, 600);
        selectDisk(*window, kDemoId);
        window->setViewStyle(ui::ViewStyle::Thumbnails);
        fileList(*window)->activeView()->grab();
        auto& tiles = window->tileCache();
        QVERIFY(tiles.capacity() > 0);
        // The cache holds one tile per visible row: six.
        QCOMPARE(tiles.size(), 6);
        // The photo's tile holds the stored red thumbnail, unscaled in the middle.
        const auto& model = *fileListModel(*window);
        const QImage tile = model.index(4, 0).data(ui::ThumbnailTileRole).value<QPixmap>().toImage();
        QCOMPARE(tile.size(), QSize(128, 128));
        QVERIFY(qRed(tile.pixel(64, 64)) > 200 && qBlue(tile.pixel(64, 64)) < 60);
        // Away from the centre the tile shows the palette's Base colour, so a thumbnail smaller
        // than 128 is centred and not stretched to fill the tile.
        QCOMPARE(tile.pixelColor(20, 64), QApplication::palette().color(QPalette::Base));
        // An archive without a stored icon shows its type's icon, as in the table.
        const QModelIndex archive = model.index(rowOf(model, QStringLiteral("pack.zip")), 0);
        const QImage archiveTile = archive.data(ui::ThumbnailTileRole).value<QPixmap>().toImage();
        // Rendering the row's decoration icon with no image, at 128 and on the Base colour, has to
        // give the same pixels as the archive's tile.
        const QImage expected = ui::renderTile({}, archive.data(Qt::DecorationRole).value<QIcon>(), 128, false,
                                               QApplication::palette().color(QPalette::Base))
                                    .toImage();
        QCOMPARE(archiveTile, expected);
    }

    void rowShadeOnlyBehindRows()
    {
        auto window = openWindow();
        QVERIFY(window);
        selectDisk(*window, kDemoId);
        const QColor base = QApplication::palette().color(QPalette::Base);
        // The pixel one step inside the top-left corner of row 2's rect is sampled from a grab of
        // the viewport, so it shows the row background as painted.
        auto cornerOfThirdItem = [&] {
            QAbstractItemView* view = fileList(*window)->activeView();
            const QImage shot = view->viewport()->grab().toImage();
            const QRect item = view->visualRect(fileListModel(*window)->index(2, 0));
            return shot.pixelColor(item.topLeft() + QPoint(1, 1));
        };
        // Row 2 is even when counting from zero, so the table paints it with the shade.
        QCOMPARE(cornerOfThirdItem(), ui::shadeColor(base, 97)); // the table shades even rows
        window->setViewStyle(ui::ViewStyle::LargeIcons);
        // The icon styles paint no shade behind their items.
        QCOMPARE(cornerOfThirdItem(), base);
    }

    void descriptionPanelShowsFocusedObject()
    {
        auto window = openWindow();
        QVERIFY(window);
        selectDisk(*window, kDemoId);
        // Checking the toggle outright makes sure the panel is on whatever the ini held.
        action(*window, "ShowDescription_TBtn")->setChecked(true);
        auto* panel = part<ui::DescriptionPanel>(*window, "DescriptionBase_Panel");
        auto& model = *fileListModel(*window);

        // The disk list in focus shows the disk description instead.
        window->focusObject(ui::PanelMode::DiskList);
        QVERIFY(part<QGroupBox>(*window, "DiscDescrGroup")->isVisibleTo(window.get()));
        QVERIFY(!panel->isVisibleTo(window.get()));

        // Moving the file list's current row switches the panel back on and loads that row's
        // descriptions.
        fileList(*window)->setCurrentRow(rowOf(model, QStringLiteral("photo.jpg")));
        QVERIFY(panel->isVisibleTo(window.get()));
        // The photo has a single named description, exif, whose text is Canon, and it also shows
        // its picture.
        QCOMPARE(panel->namesList()->count(), 1);
        QCOMPARE(panel->namesList()->item(0)->text(), QStringLiteral("exif"));
        QCOMPARE(panel->memo()->toPlainText(), QStringLiteral("Canon"));
        QVERIFY(panel->thumbnail()->isVisibleTo(window.get()));

        enterFolder(*window, QStringLiteral("docs"));
        fileList(*window)->setCurrentRow(rowOf(model, QStringLiteral("readme.txt")));
        // readme.txt has two descriptions, the first of them named Another.txt; a text file shows
        // no picture.
        QCOMPARE(panel->namesList()->count(), 2);
        QCOMPARE(panel->namesList()->item(0)->text(), QStringLiteral("Another.txt"));
        QCOMPARE(panel->memo()->toPlainText(), QStringLiteral("x y"));
        QVERIFY(!panel->thumbnail()->isVisibleTo(window.get()));
        panel->namesList()->setCurrentRow(1);
        QTest::mouseClick(panel->namesList()->viewport(), Qt::LeftButton, {},
                          panel->namesList()->visualItemRect(panel->namesList()->item(1)).center());
        // The second description does not match kReadmeText as first decoded. After the DOS1
        // action, which re-decodes the memo, it does.
        QVERIFY(panel->memo()->toPlainText() != kReadmeText);
        action(*window, "DOS1")->trigger();
        QCOMPARE(panel->memo()->toPlainText(), kReadmeText);

        // Nothing selected: empty panel, no picture.
        fileListModel(*window)->clear();
        window->focusObject(ui::PanelMode::DiskFiles);
        QCOMPARE(panel->namesList()->count(), 0);
        QVERIFY(panel->memo()->toPlainText().isEmpty());
    }

    void diskListHidesAndShowsChooser()
    {
        auto window = openWindow();
        QVERIFY(window);
        // Hiding the disk list brings up the combo box chooser in its place, holding both disks.
        action(*window, "ShowCDList_TBtn")->trigger();
        QVERIFY(!diskListPanel(*window)->isVisibleTo(window.get()));
        auto* chooser = window->findChild<QComboBox*>(QStringLiteral("CDList_Cb"));
        QVERIFY(chooser->isVisibleTo(window.get()));
        QCOMPARE(chooser->count(), 2);
        // Closing writes the hidden state to the ini file.
        window->close();
        QVERIFY(readBytes(home_->path() / "Verolith.ini").find("ShowDiskList = 0\r\n") != std::string::npos);
    }

    // The header flips the direction and its arrow; the selected disk stays selected,
    // and the disk chooser follows the rows.
    void diskListHeaderFlipsTheOrder()
    {
        auto window = openWindow();
        QVERIFY(window);
        selectDisk(*window, kPlainId);
        QTreeView* list = diskListView(*window);
        auto* chooser = part<QComboBox>(*window, "CDList_Cb");
        const QStringList ascending{QStringLiteral("Демо"), QStringLiteral("Простой")};
        QCOMPARE(diskListPanel(*window)->captions(), ascending);
        QCOMPARE(list->header()->sortIndicatorOrder(), Qt::AscendingOrder);

        // The click lands 10 px inside section 0 at half the header's height, which is where a
        // click sorts by that column.
        const QPoint onColumn(list->header()->sectionViewportPosition(0) + 10, list->header()->height() / 2);
        QTest::mouseClick(list->header()->viewport(), Qt::LeftButton, {}, onColumn);
        const QStringList descending{QStringLiteral("Простой"), QStringLiteral("Демо")};
        QCOMPARE(diskListPanel(*window)->captions(), descending);
        QCOMPARE(list->header()->sortIndicatorOrder(), Qt::DescendingOrder);
        QCOMPARE(diskListPanel(*window)->selectedDiskId(), std::string(kPlainId));
        // In descending order the plain disk moves to row 0 and is still the current row, with its
        // disk still loaded.
        QCOMPARE(list->currentIndex().row(), 0);
        QCOMPARE(window->loadedDisk()->DiskId, std::string(kPlainId));
        QStringList chooserItems;
        for (int i = 0; i < chooser->count(); ++i)
            chooserItems << chooser->itemText(i);
        QCOMPARE(chooserItems, descending);
        QCOMPARE(chooser->currentIndex(), 0);

        // Choosing in the chooser selects the row, which opens its disk.
        emit chooser->activated(1);
        QCOMPARE(window->loadedDisk()->DiskId, std::string(kDemoId));
        QCOMPARE(diskListPanel(*window)->selectedDiskId(), std::string(kDemoId));

        // A second click brings back ascending order, and the demo disk chosen through the combo
        // box stays selected.
        QTest::mouseClick(list->header()->viewport(), Qt::LeftButton, {}, onColumn);
        QCOMPARE(diskListPanel(*window)->captions(), ascending);
        QCOMPARE(list->header()->sortIndicatorOrder(), Qt::AscendingOrder);
        QCOMPARE(diskListPanel(*window)->selectedDiskId(), std::string(kDemoId));
    }

    void renamingAStoredDisk()
    {
        auto window = openWindow();
        QVERIFY(window);
        selectDisk(*window, kDemoId);
        QTreeView* list = diskListView(*window);
        // The disk list model accepts the new name through setData, as an item editor would.
        QVERIFY(list->model()->setData(list->currentIndex(), QStringLiteral("Новое имя")));
        // QTRY_COMPARE keeps processing events until the tree root shows the new name or the
        // timeout runs out.
        QTRY_COMPARE(folderTreeModel(*window)->index(0, 0).data().toString(), QStringLiteral("Новое имя"));
        // CD.lst holds names as CP1251 bytes, so the search is for the encoded form of the name.
        const std::string stored = readBytes(home_->path() / "data" / "CD.lst");
        QVERIFY(stored.find(text::toCp1251(QStringLiteral("Новое имя"))) != std::string::npos);
    }

    // F2 on the selected disk, a name typed, Enter: stored, and the row keeps its place
    // in the new order with the disk still selected.
    void renamingInPlace()
    {
        auto window = openWindow();
        QVERIFY(window);
        selectDisk(*window, kDemoId);
        QTreeView* list = diskListView(*window);
        QTest::keyClick(list, Qt::Key_F2);
        // F2 opens an item editor, a QLineEdit that is a child of the view, and Enter commits what
        // it holds.
        auto* editor = list->findChild<QLineEdit*>();
        QVERIFY(editor);
        editor->setText(QStringLiteral("Яблоко"));
        QTest::keyClick(editor, Qt::Key_Return);
        QTRY_COMPARE(text::displayText(window->loadedDisk()->Name), QStringLiteral("Яблоко"));
        // "Яблоко" sorts after "Простой", so the renamed demo disk moves to the second row and
        // remains the selected disk.
        const QStringList renamed{QStringLiteral("Простой"), QStringLiteral("Яблоко")};
        QCOMPARE(diskListPanel(*window)->captions(), renamed);
        QCOMPARE(diskListPanel(*window)->selectedDiskId(), std::string(kDemoId));
        QVERIFY(readBytes(home_->path() / "data" / "CD.lst").find(text::toCp1251(QStringLiteral("Яблоко")))
                != std::string::npos);
    }

    // Every command of the menus sits in its menu under its exact text, with its key;
    // the two context menus hold theirs in order.
    void menusCarryTheirCommandsAndKeys()
    {
        auto window = openWindow();
        QVERIFY(window);
        // Removing '&' drops the mnemonic markers, so titles and texts compare with what the menus
        // show.
        auto plain = [](const QAction* a) { return a->text().remove(QLatin1Char('&')); };
        // Only the menu's own actions are searched, not its submenus; the first exact match wins.
        auto findIn = [&](const QMenu* menu, const QString& text) -> QAction* {
            for (QAction* a : menu->actions())
                if (plain(a) == text)
                    return a;
            return nullptr;
        };
        auto topMenu = [&](const QString& title) -> const QMenu* {
            for (QAction* a : window->menuBar()->actions())
                if (plain(a) == title)
                    return a->menu();
            return nullptr;
        };
        struct Item {
            const char* menu;
            const char* text;
            QKeySequence key;
        };
        const Item items[] = {
            {"Файл", "Открыть", {}},
            {"Файл", "Проводник", {}},
            {"Файл", "Копировать...", QKeySequence(Qt::CTRL | Qt::Key_C)},
            {"Файл", "Сохранить эскизы...", {}},
            {"Файл", "Свойства", QKeySequence(Qt::ALT | Qt::Key_Return)},
            {"Файл", "Удалить диск", QKeySequence(Qt::SHIFT | Qt::Key_Delete)},
            {"Файл", "Выход", {}},
            {"Вид", "Крупные значки", {}},
            {"Вид", "Мелкие значки", {}},
            {"Вид", "Список", {}},
            {"Вид", "Таблица", {}},
            {"Вид", "Эскизы", {}},
            {"Вид", "Кодировка описания: DOS", QKeySequence(Qt::Key_F8)},
            {"Диск", "Открыть CD-ROM", QKeySequence(Qt::CTRL | Qt::ALT | Qt::Key_O)},
            {"Диск", "Закрыть CD-ROM", QKeySequence(Qt::CTRL | Qt::ALT | Qt::Key_C)},
            {"Диск", "Сканировать", QKeySequence(Qt::CTRL | Qt::Key_S)},
            {"Диск", "Сканировать папку", {}},
            {"Диск", "Показать текущий", {}},
            {"Каталог", "Создать папку", QKeySequence(Qt::Key_Insert)},
            {"Каталог", "Создать дочернюю папку", QKeySequence(Qt::ALT | Qt::Key_Insert)},
            {"Каталог", "Удалить узел", {}},
            {"Каталог", "Редактировать", QKeySequence(Qt::Key_F2)},
            {"Каталог", "Переместить вверх", QKeySequence(Qt::CTRL | Qt::Key_Up)},
            {"Каталог", "Переместить вниз", QKeySequence(Qt::CTRL | Qt::Key_Down)},
            {"Каталог", "Переместить влево", QKeySequence(Qt::CTRL | Qt::Key_Left)},
            {"Каталог", "Переместить вправо", QKeySequence(Qt::CTRL | Qt::Key_Right)},
            {"Каталог", "Добавить файлы", QKeySequence(Qt::ALT | Qt::Key_Up)},
            {"Каталог", "Удалить файлы", {}},
            {"Поиск", "Поиск", QKeySequence(Qt::Key_F3)},
            {"Поиск", "Отчёты", QKeySequence(Qt::CTRL | Qt::Key_R)},
            {"Поиск", "Найти диск", QKeySequence(Qt::Key_F7)},
            {"Поиск", "В виде дерева", {}},
            {"Сервис", "Состояние сканирования", {}},
            {"Сервис", "Настройка", QKeySequence(Qt::ALT | Qt::Key_S)},
            {"Сервис", "Редактор групп", QKeySequence(Qt::CTRL | Qt::Key_G)},
            {"Помощь", "Справка по Verolith", QKeySequence(Qt::Key_F1)},
            {"Помощь", "Совет дня", {}},
            {"Помощь", "О программе", {}},
        };
        for (const Item& item : items) {
            const QMenu* menu = topMenu(QString::fromUtf8(item.menu));
            QVERIFY2(menu, item.menu);
            const QAction* action = findIn(menu, QString::fromUtf8(item.text));
            QVERIFY2(action, item.text);
            // Where no key is listed, only the command's presence is checked. contains() lets an
            // action carry extra shortcuts beyond the one listed.
            if (!item.key.isEmpty())
                QVERIFY2(action->shortcuts().contains(item.key), item.text);
        }
        // The Panels item's text includes its trailing space, and the item has to open a submenu.
        const QAction* panelsItem = findIn(topMenu(QStringLiteral("Вид")), QStringLiteral("Панели "));
        QVERIFY(panelsItem && panelsItem->menu());
        QStringList panels;
        for (const QAction* a : panelsItem->menu()->actions())
            panels << plain(a);
        QCOMPARE(panels, QStringList({QStringLiteral("Список дисков"), QStringLiteral("Описания"),
                                      QStringLiteral("Просмотр дисков"), QStringLiteral("Результаты поиска")}));

        // Separators are skipped, so only command texts are compared.
        auto texts = [&](const char* name) {
            QStringList out;
            for (const QAction* a : part<QMenu>(*window, QString::fromLatin1(name))->actions())
                if (!a->isSeparator())
                    out << plain(a);
            return out;
        };
        const QStringList disks = texts("DiscContextMenu_Popup");
        const QStringList expectedDisks = {QStringLiteral("Свойства"),       QStringLiteral("Показать текущий диск"),
                                           QStringLiteral("Открыть CD-ROM"), QStringLiteral("Закрыть CD-ROM"),
                                           QStringLiteral("Редактор групп"), QStringLiteral("Поиск"),
                                           QStringLiteral("Удалить")};
        // Only the expected texts are kept, in the order the menu has them. Other disk commands
        // may sit among them, but these must keep their order.
        QStringList inOrder;
        for (const QString& t : disks)
            if (expectedDisks.contains(t))
                inOrder << t;
        QCOMPARE(inOrder, expectedDisks);
        // The file context menu, unlike the disk one, is compared whole and in order.
        QCOMPARE(texts("FilesMenu_Popup"),
                 QStringList({QStringLiteral("Свойства"), QStringLiteral("Открыть"), QStringLiteral("Проводник"),
                              QStringLiteral("Копировать..."), QStringLiteral("Удалить"),
                              QStringLiteral("Сохранить эскизы...")}));
    }

    // A catalogue of an older layout is converted at start-up; the label counts the
    // disk just converted from 0.
    void conversionShowsItsProgress()
    {
        // A data.cfg declaring BaseVersion 1.2 is what makes loadCatalogue convert the catalogue;
        // afterwards the file reads 1.4.
        writeBytes(home_->path() / "data" / "data.cfg", "[General]\r\nBaseVersion = 1.2\r\n");
        // Shown before loading, so that the bar paints: no tip of the day over it.
        writeBytes(home_->path() / "Verolith.ini", "ShowTips = 0\r\n");
        ui::StartupPaths paths{home_->path(), home_->path() / "data", home_->path() / "tmp", home_->path()};
        // The window is built by hand, not through openWindow, so that initialize, show and
        // loadCatalogue run as three separate steps with the filter around the last.
        ui::MainWindow window(paths, placement_);
        QVERIFY(window.initialize());
        window.show();
        ProgressTexts progress;
        // The filter is present only while loadCatalogue runs, so only the bar texts painted
        // during loading are collected.
        qApp->installEventFilter(&progress);
        window.loadCatalogue();
        qApp->removeEventFilter(&progress);
        // Loading paints "0 of 2" first, then conversion paints 0 and 1 but never 2 of 2; each
        // text begins with a space.
        QCOMPARE(progress.texts, QStringList({QStringLiteral(" Загрузка базы: дисков 0 из 2"),
                                              QStringLiteral(" Конвертирование базы: дисков 0 из 2"),
                                              QStringLiteral(" Конвертирование базы: дисков 1 из 2")}));
        QVERIFY(readBytes(home_->path() / "data" / "data.cfg").find("BaseVersion = 1.4") != std::string::npos);
    }

    void readOnlyDataFolderFailsStartUp()
    {
        // A plain file where a folder is expected means the data folder beneath it can never be
        // created, so initialize() returns false.
        writeBytes(home_->path() / "blocked", "a file where the data folder should be");
        ui::StartupPaths paths{home_->path(), home_->path() / "blocked" / "data", home_->path() / "tmp", home_->path()};
        ui::MainWindow window(paths, placement_);
        QVERIFY(!window.initialize());
    }
};

// QTEST_MAIN builds the application object that the widgets need and runs every private slot,
// calling init() before each one.
QTEST_MAIN(MainWindowTest)
#include "test_main_window.moc"
