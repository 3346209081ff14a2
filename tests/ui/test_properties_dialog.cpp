// The properties dialog driven as a user would: a disc's name, groups, medium,
// description and notes stored and shown again; a scanned folder's page; the file
// page's lines; the description commands with their questions and warnings.

#include "demo_catalogue.h"
#include "modal_helpers.h"
#include "window_parts.h"

#include "platform/fake_placement_store.h"
#include "store/catalogue_lock.h"
#include "store/disk_id.h"
#include "store/disk_indexes.h"
#include "store/disk_info.h"
#include "store/indexed_container.h"
#include "store/plain_container.h"
#include "ui/disk_list_panel.h"
#include "ui/file_list_model.h"
#include "ui/file_list_pane.h"
#include "ui/file_type_names.h"
#include "ui/icon_library.h"
#include "ui/main_window.h"
#include "ui/properties_dialog.h"

#include <QAction>
#include <QComboBox>
#include <QFileDialog>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPlainTextEdit>
#include <QTest>
#include <QTreeWidget>

using namespace verolith;
using namespace verolith::testsupport;

namespace {

// Drives the properties dialog in two ways: through the main window's Property action with a disk
// or file selection focused, and as a standalone PropertiesDialog built over a catalogue reread
// from disk. Before each test, writeCatalogue() adds one disc record and two groups to the demo
// catalogue. The tests change controls by object name, close the dialog with Ok or Cancel, and
// check both what the dialog shows and the bytes stored in the catalogue's containers. Stored text
// is compared in Windows-1251 with CRLF line ends. Input boxes and message boxes are answered
// through the helpers, which are set up before the command that raises them. kDiscId names the
// added disc and its folder.
constexpr char kDiscId[] = "1a2b3c4d";

// Turns a UTF-8 literal into the Windows-1251 bytes the catalogue stores, so expected values can
// be written readably.
std::string cp1251(const char* utf8) { return text::toCp1251(QString::fromUtf8(utf8)); }

// The demo catalogue with groups 1 "Музыка" and 5 "Фото" and a 600 MB disc in group 1.
void writeCatalogue(const std::filesystem::path& data)
{
    // The demo catalogue comes first; the disc record and groups are then added to the disk list
    // it wrote.
    writeDemoCatalogue(data);
    // A disc's folder is "CD" followed by its id; it gets a listing with just one root folder
    // line.
    const auto disc = data / (std::string("CD") + kDiscId);
    std::filesystem::create_directories(disc);
    std::string listing;
    store::appendFolderLine(listing, 0, "E:", 0.0, 0);
    writeBytes(disc / "Files.Lst", listing);
    // One writer lock covers both the load and the save, so the list is rewritten from the state
    // it was read in.
    auto lock = writerLock(data);
    store::DiskList list;
    // The load fills list with the demo disks so they are saved back together with the new disc;
    // its status is not checked.
    [[maybe_unused]] const auto loaded = store::loadDiskList(lock, list, false);
    list.groups = {{cp1251("Музыка"), 1}, {cp1251("Фото"), 5}};
    auto record = std::make_unique<store::TCDInfo>();
    record->DiskId = kDiscId;
    record->Name = "Disc";
    record->VolLabel = "LABEL";
    record->Kind = store::kDiscKind;
    // 600 × 1048576 = 629145600 bytes, which the dialog shows as "601 Мб" and which rules out the
    // 185 and 210 MB classes.
    record->DiskSize = 600LL * 1048576;
    // Group id 1 is "Музыка", so the disc starts with only that group checked.
    record->Groups[0] = 1;
    list.disks.push_back(std::move(record));
    // qFatal ends the whole test run, since no test can proceed without this catalogue.
    if (store::saveDiskList(lock, list) != store::SaveStatus::Saved)
        qFatal("cannot save the test catalogue");
}

// Reads one named entry's bytes from a container; data starts empty, and the call's result is
// ignored.
std::string entry(const std::filesystem::path& container, const std::string& name)
{
    std::string data;
    store::readNamedEntry(container, name, data);
    return data;
}

// Logs the missing name before returning null, so a renamed widget is named in the output.
template <typename T>
T* child(QWidget* parent, const char* name)
{
    T* found = parent->findChild<T*>(QString::fromLatin1(name));
    if (!found)
        qWarning("no child %s", name);
    return found;
}

// Collects the item texts in row order.
QStringList names(QListWidget* list)
{
    QStringList out;
    for (int i = 0; i < list->count(); ++i)
        out << list->item(i)->text();
    return out;
}

} // namespace

// Holds the catalogue paths and the objects that a standalone dialog's context points to, so those
// objects outlive every dialog that filePage() creates.
class PropertiesDialogTest : public QObject {
    Q_OBJECT

    std::unique_ptr<TempDir> home_;
    platform::FakePlacementStore placement_;
    // The data folder under the temporary home; init() refills it for each test.
    std::filesystem::path data_;
    // Refilled by filePage() before each dialog is built; the dialog's context keeps its address.
    store::DiskList list_;
    ui::IconLibrary icons_;
    ui::FileTypeNames types_;
    // Reset in init(), so a limit set by one test does not reach the next.
    store::Settings settings_ = store::getDefaultSetting({});

    // Same window setup as the options test, but with the data folder kept in data_.
    std::unique_ptr<ui::MainWindow> openWindow() { return testsupport::openWindow(home_->path(), data_, placement_); }

    // Opens the disk's properties from the disk list and hands the dialog to `act`.
    void diskProperties(ui::MainWindow& window, const char* id, std::function<void(QWidget*)> act)
    {
        // Focus decides which panel's selection the Property action works on: DiskList here,
        // DiskFiles in folderWithFilesCountsWholeSubtree.
        QVERIFY(testsupport::diskListPanel(window)->selectDisk(id));
        window.focusObject(ui::PanelMode::DiskList);
        bool seen = false;
        whenModal(
            [&](QWidget* dialog) {
                seen = true;
                QCOMPARE(dialog->objectName(), QStringLiteral("TProp"));
                act(dialog);
            },
            named("TProp"));
        window.findChild<QAction*>(QStringLiteral("Property_TBtn"))->trigger();
        QVERIFY(seen);
    }

    // A dialog over the demo disk's file page, shown without a window around it.
    std::unique_ptr<ui::PropertiesDialog> filePage(std::vector<ui::SelectedObject> objects, std::int64_t files,
                                                   std::int64_t folders)
    {
        // The list is cleared and read again on every call, so it reflects what earlier steps
        // wrote to disk.
        list_ = {};
        [[maybe_unused]] const auto read = store::readDiskList(data_, list_);
        // Disks without a folder keep empty icon and description indexes.
        for (auto& disk : list_.disks)
            if (auto folder = store::diskFolderPath(data_, disk->DiskId))
                store::loadDiskIndexes(*folder, disk->IcoIndex, disk->DescrIndex);
        // The lock factory takes a new writer lock each time the dialog asks for one, instead of
        // holding a lock for the dialog's life.
        ui::PropertiesContext context{
            data_,   &list_,  [this] { return std::make_shared<store::CatalogueLock>(writerLock(data_)); },
            &icons_, &types_, &settings_,
            nullptr};
        auto dialog = std::make_unique<ui::PropertiesDialog>(context);
        dialog->showFiles({std::move(objects), files, folders});
        // Showing the dialog makes isVisible() checks on its panels meaningful.
        dialog->show();
        return dialog;
    }

    // Builds one selected row on the demo disk. The default path is the disk's "\\Demo" folder,
    // and name, number and size are taken as given.
    static ui::SelectedObject object(const char* name, int number, std::int64_t size, const char* path = "\\Demo")
    {
        ui::SelectedObject o;
        o.info.DiskId = kDemoId;
        o.info.Name = name;
        o.info.Number = number;
        o.info.Size = size;
        o.info.Path = path;
        return o;
    }

private slots:
    // The settings are reset here too, because descriptionFromFileStopsAtTheSizeLimit changes them
    // before building its dialog.
    void init()
    {
        home_ = std::make_unique<TempDir>();
        data_ = home_->path() / "data";
        writeCatalogue(data_);
        settings_ = store::getDefaultSetting({});
    }

    void discPropertiesAreStoredAndShownAgain()
    {
        auto window = openWindow();
        QVERIFY(window);
        diskProperties(*window, kDiscId, [](QWidget* dialog) {
            // The eight-character id is shown split into two groups of four with a hyphen.
            QCOMPARE(child<QLabel>(dialog, "Sn_Static")->text(), QStringLiteral("1a2b-3c4d"));
            // A started megabyte counts.
            QCOMPARE(child<QLabel>(dialog, "Busy_Static")->text(), QStringLiteral("601 Мб"));
            QVERIFY(child<QWidget>(dialog, "AdvProp")->isEnabled());
            // 600 MB fit every class but 185 and 210 MB.
            auto* capacity = child<QComboBox>(dialog, "SizeCD_Cb");
            QStringList classes;
            for (int i = 0; i < capacity->count(); ++i)
                classes << capacity->itemText(i);
            QCOMPARE(classes, (QStringList{"700 Мб", "650 Мб", "800 Мб", "4.7 Гб", "Более 4.7 Гб"}));
            auto* groups = child<QListWidget>(dialog, "Groups_chLb");
            QCOMPARE(names(groups), (QStringList{"Музыка", "Фото"}));
            QCOMPARE(groups->item(0)->checkState(), Qt::Checked);
            QCOMPARE(groups->item(1)->checkState(), Qt::Unchecked);
            // Name and label differ: the description takes the focus.
            QCOMPARE(dialog->focusWidget(), child<QWidget>(dialog, "CDDescr_Memo"));

            child<QLineEdit>(dialog, "DiscName_Edit")->setText(QStringLiteral("Мой диск"));
            groups->item(0)->setCheckState(Qt::Unchecked);
            groups->item(1)->setCheckState(Qt::Checked);
            child<QComboBox>(dialog, "Producer_Cb")->setCurrentText(QStringLiteral("TDK"));
            child<QComboBox>(dialog, "ColorCD_Cb")->setCurrentIndex(5);
            // Index 1 of the capacity list shown above is "650 Мб", which is stored as the
            // sizetype.
            child<QComboBox>(dialog, "SizeCD_Cb")->setCurrentIndex(1);
            // Index 2 is the type read back as "CD-RW" when the dialog is reopened.
            child<QComboBox>(dialog, "DiscType_Cb")->setCurrentIndex(2);
            child<QPlainTextEdit>(dialog, "CDDescr_Memo")->setPlainText(QStringLiteral("Строка 1\nСтрока 2"));
            child<QPlainTextEdit>(dialog, "CDNote_Memo")->setPlainText(QStringLiteral("Заметка"));
            child<QPushButton>(dialog, "Ok_Btn")->click();
        });

        const auto disks = data_ / store::kDisksContainerName;
        // Each memo line is stored with CRLF, including a trailing CRLF after the last line.
        QCOMPARE(entry(disks, store::descriptionEntryName(kDiscId)), cp1251("Строка 1\r\nСтрока 2\r\n"));
        QCOMPARE(entry(disks, store::notesEntryName(kDiscId)), cp1251("Заметка\r\n"));
        QCOMPARE(entry(disks, store::infoEntryName(kDiscId)),
                 cp1251("producer = TDK\r\ncolor =    Синий$FF0000\r\nsizetype = 650 Мб\r\nDiskType = CD-RW\r\n"));
        store::DiskList stored;
        QCOMPARE(store::readDiskList(data_, stored).status, store::LoadStatus::Loaded);
        const store::TCDInfo* disc = store::findDiskById(stored, kDiscId);
        QVERIFY(disc);
        QCOMPARE(disc->Name, cp1251("Мой диск"));
        // The group changes go to the disk list file, not to the container.
        QVERIFY(!store::isGroupMember(*disc, 1));
        QVERIFY(store::isGroupMember(*disc, 5));
        // The list shows the new name, and the disk's description below it.
        QVERIFY(testsupport::diskListPanel(*window)->captions().contains(QStringLiteral("Мой диск")));

        // Reopened, the dialog shows what was stored; Cancel changes nothing.
        const std::string before = readBytes(data_ / store::kDiskListFileName);
        diskProperties(*window, kDiscId, [](QWidget* dialog) {
            QCOMPARE(child<QLineEdit>(dialog, "DiscName_Edit")->text(), QStringLiteral("Мой диск"));
            QCOMPARE(child<QPlainTextEdit>(dialog, "CDDescr_Memo")->toPlainText(),
                     QStringLiteral("Строка 1\nСтрока 2"));
            QCOMPARE(child<QPlainTextEdit>(dialog, "CDNote_Memo")->toPlainText(), QStringLiteral("Заметка"));
            QCOMPARE(child<QComboBox>(dialog, "Producer_Cb")->currentText(), QStringLiteral("TDK"));
            QCOMPARE(child<QComboBox>(dialog, "ColorCD_Cb")->currentText(), QStringLiteral("Синий"));
            QCOMPARE(child<QComboBox>(dialog, "SizeCD_Cb")->currentText(), QStringLiteral("650 Мб"));
            QCOMPARE(child<QComboBox>(dialog, "DiscType_Cb")->currentText(), QStringLiteral("CD-RW"));
            child<QPlainTextEdit>(dialog, "CDNote_Memo")->setPlainText(QStringLiteral("не сохранять"));
            child<QPushButton>(dialog, "Cancel_Btn")->click();
        });
        // Cancel leaves the disk list file byte for byte as it was, and the notes entry keeps the
        // text saved by Ok.
        QCOMPARE(readBytes(data_ / store::kDiskListFileName), before);
        QCOMPARE(entry(disks, store::notesEntryName(kDiscId)), cp1251("Заметка\r\n"));
    }

    void scannedFolderShowsFolderTypeAndNoSerial()
    {
        auto window = openWindow();
        QVERIFY(window);
        // The demo disk is a scanned folder, so it has no serial, its type reads "Папка", and its
        // advanced properties are disabled.
        diskProperties(*window, kDemoId, [](QWidget* dialog) {
            QCOMPARE(child<QLabel>(dialog, "Sn_Static")->text(), QString());
            QCOMPARE(child<QComboBox>(dialog, "DiscType_Cb")->currentText(), QStringLiteral("Папка"));
            QVERIFY(!child<QWidget>(dialog, "AdvProp")->isEnabled());
            QCOMPARE(child<QPlainTextEdit>(dialog, "CDDescr_Memo")->toPlainText(), kDemoDiskDescription);
            child<QPushButton>(dialog, "Cancel_Btn")->click();
        });
    }

    void filePageLines_data()
    {
        // Each row gives the selected objects and the expected type, folder and name lines.
        // filePageLines passes 2 files and 0 folders to every row.
        QTest::addColumn<std::vector<ui::SelectedObject>>("objects");
        QTest::addColumn<QString>("type");
        QTest::addColumn<QString>("folder");
        QTest::addColumn<QString>("name");
        // Two types give "Разные типы". With more than one object, the name line shows the counts
        // instead of a name: "Файлов: 2;   папок: 0" from the 2 and 0 passed in.
        QTest::newRow("different types") << std::vector{object("photo.jpg", kDemoPhoto, 2048),
                                                        object("notes.txt", kDemoNotes, 1)}
                                         << QStringLiteral("Разные типы") << QStringLiteral("/tmp/FLD1")
                                         << QStringLiteral("Файлов: 2;   папок: 0");
        // The type name is taken from FileTypeNames rather than written out; differing paths turn
        // the folder line into "Различные папки".
        QTest::newRow("two texts in two folders")
            << std::vector{object("notes.txt", kDemoNotes, 1), object("readme.txt", kDemoReadme, 250, "\\Demo\\docs")}
            << QStringLiteral("Все типа: ") + ui::FileTypeNames().typeName(".txt") << QStringLiteral("Различные папки")
            << QStringLiteral("Файлов: 2;   папок: 0");
        // A single folder shows its own name, backslash included, in the name line.
        QTest::newRow("a folder") << std::vector{object("\\docs", kDemoDocs, 5003250)}
                                  << QStringLiteral("Папка с файлами") << QStringLiteral("/tmp/FLD1")
                                  << QStringLiteral("\\docs");
        // The subfolder's backslash path "\\Demo\\docs" is shown as "/tmp/FLD1/docs".
        QTest::newRow("a file in a subfolder")
            << std::vector{object("readme.txt", kDemoReadme, 250, "\\Demo\\docs")}
            << ui::FileTypeNames().typeName(".txt") << QStringLiteral("/tmp/FLD1/docs") << QStringLiteral("readme.txt");
    }

    void filePageLines()
    {
        QFETCH(std::vector<ui::SelectedObject>, objects);
        QFETCH(QString, type);
        QFETCH(QString, folder);
        QFETCH(QString, name);
        const bool single = objects.size() == 1;
        auto dialog = filePage(objects, 2, 0);
        QCOMPARE(child<QLineEdit>(dialog.get(), "FileType_Edit")->text(), type);
        QCOMPARE(child<QLineEdit>(dialog.get(), "FolderName_Edit")->text(), folder);
        QCOMPARE(child<QLabel>(dialog.get(), "FileName_label")->text(), name);
        QCOMPARE(child<QLineEdit>(dialog.get(), "DiscLabelFProp_Edit")->text(), QStringLiteral("Демо"));
        // The description panel appears only when exactly one object is selected.
        QCOMPARE(child<QWidget>(dialog.get(), "DescrPanel")->isVisible(), single);
    }

    void photoShowsThumbnailAndSize()
    {
        auto dialog = filePage({object("photo.jpg", kDemoPhoto, 2048)}, 1, 0);
        QVERIFY(child<QLabel>(dialog.get(), "Thumb_image")->isVisible());
        // The exact byte count is shown in brackets, grouped with a space.
        QCOMPARE(child<QLabel>(dialog.get(), "FolderSize_Label")->text(), QStringLiteral("3 Кб (2 048 байт)"));
        // The photo's description list holds a single "exif" entry.
        QCOMPARE(names(child<QListWidget>(dialog.get(), "DescrList_lb")), QStringList{"exif"});
    }

    void folderWithFilesCountsWholeSubtree()
    {
        auto window = openWindow();
        QVERIFY(window);
        QVERIFY(testsupport::diskListPanel(*window)->selectDisk(kDemoId));
        // The root's rows: "docs" (with three files), "music", "pack.zip" (one member),
        // then the three files; "docs" and "photo.jpg" selected.
        auto* view = testsupport::fileList(*window)->activeView();
        auto& model = *testsupport::fileListModel(*window);
        // The selection is cleared first, so only the two rows picked below are selected.
        view->selectionModel()->clearSelection();
        for (int r = 0; r < model.rowCount(); ++r) {
            const QString caption = model.index(r, 0).data().toString();
            if (caption == QStringLiteral("docs") || caption == QStringLiteral("photo.jpg"))
                view->selectionModel()->select(model.index(r, 0),
                                               QItemSelectionModel::Select | QItemSelectionModel::Rows);
        }
        // The three files in docs plus photo.jpg give 4 files, and docs itself gives 1 folder.
        window->focusObject(ui::PanelMode::DiskFiles);
        bool seen = false;
        whenModal(
            [&](QWidget* dialog) {
                seen = true;
                QCOMPARE(child<QLabel>(dialog, "FileName_label")->text(), QStringLiteral("Файлов: 4;   папок: 1"));
                QCOMPARE(child<QLineEdit>(dialog, "FileType_Edit")->text(), QStringLiteral("Разные типы"));
                QVERIFY(!child<QWidget>(dialog, "DescrPanel")->isVisible());
                child<QPushButton>(dialog, "Cancel_Btn")->click();
            },
            named("TProp"));
        window->findChild<QAction*>(QStringLiteral("Property_TBtn"))->trigger();
        QVERIFY(seen);
    }

    void descriptionCommands()
    {
        // The demo disk's description container. storedNames lists its entries with the "6_"
        // prefix, decoded from Windows-1251 and sorted.
        const auto container = data_ / (std::string("CD") + kDemoId) / "descr.fld";
        auto storedNames = [&] {
            QStringList out;
            const store::TSortArray index = store::readIndexOf(container);
            for (const std::string& n : store::listEntryNames(index, container, "6_*"))
                out << text::fromCp1251(n);
            out.sort();
            return out;
        };
        auto dialog = filePage({object("readme.txt", kDemoReadme, 250, "\\Demo\\docs")}, 1, 0);
        auto* list = child<QListWidget>(dialog.get(), "DescrList_lb");
        auto* memo = child<QPlainTextEdit>(dialog.get(), "FDescrText_memo");
        auto command = [&](const char* name) { dialog->findChild<QAction*>(QLatin1String(name))->trigger(); };
        QCOMPARE(names(list), (QStringList{"Another.txt", "file_id.diz"}));
        // Another.txt and file_id.diz are already stored for readme.txt, and the first one's text
        // is loaded into the memo.
        QCOMPARE(memo->toPlainText(), QStringLiteral("x y")); // the zero byte shows as a blank

        // A name already there in other letter case is refused.
        QString warning;
        // The answers are queued before the command, because the command raises the input box and
        // the warning itself.
        answerInputBox(QStringLiteral("FILE_ID.DIZ"));
        answerMessageBox(QMessageBox::Ok, &warning);
        command("New_tbtn");
        QCOMPARE(warning, QStringLiteral("Описание с данным именем существует, введите другое имя!"));
        // After the refusal the list still holds just the two stored names.
        QCOMPARE(names(list).size(), 2);

        // New, typed, saved.
        answerInputBox(QStringLiteral("Заметки"));
        command("New_tbtn");
        QCOMPARE(list->currentItem()->text(), QStringLiteral("Заметки"));
        QVERIFY(memo->isEnabled());
        memo->setPlainText(QStringLiteral("Первая\nВторая"));
        command("Save_tbtn");
        // The new description is stored under "6_" plus its name, next to the two entries that
        // already existed.
        QCOMPARE(storedNames(), (QStringList{"6_Another.txt", "6_file_id.diz", "6_Заметки"}));
        QCOMPARE(entry(container, "6_" + cp1251("Заметки")), cp1251("Первая\r\nВторая\r\n"));

        // Renamed: refused onto another name, taken otherwise; the text moves along.
        answerInputBox(QStringLiteral("another.TXT"));
        answerMessageBox(QMessageBox::Ok, nullptr);
        command("Rename_tbtn");
        answerInputBox(QStringLiteral("Итоги"));
        command("Rename_tbtn");
        QCOMPARE(storedNames(), (QStringList{"6_Another.txt", "6_file_id.diz", "6_Итоги"}));
        QCOMPARE(entry(container, "6_" + cp1251("Итоги")), cp1251("Первая\r\nВторая\r\n"));

        // An edit left by clicking another name asks; No keeps the stored text.
        memo->setPlainText(QStringLiteral("не сохранять"));
        QString question;
        answerMessageBox(QMessageBox::No, &question);
        // Moving to row 0 with an unsaved edit raises the question. Answering No discards the
        // edit, so the entry keeps the text saved before.
        list->setCurrentRow(0);
        QCOMPARE(question, QStringLiteral("Сохранить изменения в описании?"));
        QCOMPARE(entry(container, "6_" + cp1251("Итоги")), cp1251("Первая\r\nВторая\r\n"));

        // Deleting the first selects the new first; deleting the last empties the memo.
        answerMessageBox(QMessageBox::Yes, &question);
        // Row 0 is Another.txt; after it is deleted, file_id.diz moves to row 0 and is selected.
        command("Delete_tbtn");
        QCOMPARE(question, QStringLiteral("Удалить описание?"));
        QCOMPARE(names(list), (QStringList{"file_id.diz", "Итоги"}));
        QCOMPARE(list->currentRow(), 0);
        // The two remaining descriptions are deleted, each after a Yes.
        for (int i = 0; i < 2; ++i) {
            answerMessageBox(QMessageBox::Yes, nullptr);
            command("Delete_tbtn");
        }
        QVERIFY(names(list).isEmpty());
        QVERIFY(memo->toPlainText().isEmpty());
        QVERIFY(!memo->isEnabled());
        QVERIFY(storedNames().isEmpty());
    }

    void descriptionFromFileStopsAtTheSizeLimit()
    {
        // The limit of 1 applies to the 40960-byte file written below. The stored entry is cut to
        // 1024 bytes.
        settings_[store::kMaxDescrSize] = 1;
        const auto source = home_->path() / "long.txt";
        writeBytes(source, std::string(40 * 1024, 'a'));
        auto dialog = filePage({object("notes.txt", kDemoNotes, 1)}, 1, 0);
        // The handler matches any QFileDialog rather than a name. It picks the long file and
        // accepts the dialog as a user would.
        whenModal(
            [&](QWidget* modal) {
                auto* chooser = qobject_cast<QFileDialog*>(modal);
                QVERIFY(chooser);
                chooser->selectFile(QString::fromStdString(source.string()));
                QMetaObject::invokeMethod(chooser, "accept");
            },
            [](QWidget* w) { return qobject_cast<QFileDialog*>(w) != nullptr; });
        dialog->findChild<QAction*>(QStringLiteral("Add_tbtn"))->trigger();
        const auto container = data_ / (std::string("CD") + kDemoId) / "descr.fld";
        // Descriptions added from a file are stored under "3_" plus the file's name, apart from
        // the "6_" entries made by New.
        QCOMPARE(entry(container, "3_long.txt").size(), size_t(1024));
        QCOMPARE(names(child<QListWidget>(dialog.get(), "DescrList_lb")), QStringList{"long.txt"});
    }
};

// QTEST_MAIN supplies main() and runs the private slots in declaration order. The moc include is
// needed because the Q_OBJECT class is defined in this source file.
QTEST_MAIN(PropertiesDialogTest)
#include "test_properties_dialog.moc"
