/*
 * Builds and runs the non-modal "Поиск" dialog over the main window's disk list. Each "Найти"
 * takes the typed text, adds it once to the combo box history, converts it to code page 1251 and
 * searches either the disk names or the descriptions, starting from the list's current row. A name
 * hit selects that row. A description hit either selects the matching text in the memo that shows
 * the current disk's description or selects the disk whose stored description matches. The dialog
 * keeps references to the disk list, the list panel and the memo, so all three must outlive it.
 */
#include "ui/disk_finder_dialog.h"

#include "help/help_topics.h"
#include "search/disk_finder.h"
#include "store/disk_info.h"
#include "store/disk_list.h"
#include "text/codepage.h"
#include "ui/disk_list_panel.h"
#include "ui/help_system.h"
#include "ui/main_window.h"

#include <QComboBox>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLineEdit>
#include <QMessageBox>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QVBoxLayout>

namespace verolith::ui {

DiskFinderDialog::DiskFinderDialog(std::filesystem::path dataFolder, const store::DiskList& disks,
                                   DiskListPanel& diskList, QPlainTextEdit& memo, QWidget* parent)
    : QDialog(parent), dataFolder_(std::move(dataFolder)), disks_(disks), diskList_(diskList), memo_(memo)
{
    setObjectName(QStringLiteral("TFindDialog"));
    setWindowTitle(QStringLiteral("Поиск"));
    setHelpTopic(this, help::kFindFastTopic);
    // The dialog is non-modal and kept on top, so the user can go on working in the lists while
    // repeating the search.
    setModal(false);
    setWindowFlags(Qt::Dialog | Qt::WindowStaysOnTopHint | Qt::MSWindowsFixedSizeDialogHint);

    auto* group = new QGroupBox(QStringLiteral("Найти диск"), this);
    text_ = new QComboBox(group);
    text_->setObjectName(QStringLiteral("FindedString_Cb"));
    text_->setEditable(true);
    // With NoInsert the combo box adds nothing by itself; findNext adds each distinct text once.
    text_->setInsertPolicy(QComboBox::NoInsert);
    text_->setToolTip(QStringLiteral("Образец поиска в описаниях дисков"));
    text_->setMinimumWidth(240);
    byName_ = new QRadioButton(QStringLiteral("Название"), group);
    byName_->setObjectName(QStringLiteral("Name_RBtn"));
    byName_->setToolTip(QStringLiteral("Искать в названии диска"));
    byName_->setChecked(true);
    byDescription_ = new QRadioButton(QStringLiteral("Описание"), group);
    byDescription_->setObjectName(QStringLiteral("Descr_RBtn"));
    byDescription_->setToolTip(QStringLiteral("Искать в описании диска"));
    auto* choices = new QHBoxLayout;
    choices->addWidget(byName_);
    choices->addWidget(byDescription_);
    choices->addStretch(1);
    auto* groupLayout = new QVBoxLayout(group);
    groupLayout->addWidget(text_);
    groupLayout->addLayout(choices);

    auto* find = new QPushButton(QStringLiteral("Найти"), this);
    find->setObjectName(QStringLiteral("Find_Btn"));
    find->setToolTip(QStringLiteral("Начать поиск"));
    // As the default button, "Найти" is pressed by Enter.
    find->setDefault(true);
    auto* cancel = new QPushButton(QStringLiteral("Отмена"), this);
    cancel->setObjectName(QStringLiteral("Cancel_Btn"));
    cancel->setAutoDefault(false);
    auto* buttons = new QVBoxLayout;
    buttons->addWidget(find);
    buttons->addWidget(cancel);
    buttons->addStretch(1);
    auto* layout = new QHBoxLayout(this);
    layout->addWidget(group, 1);
    layout->addLayout(buttons);
    // SetFixedSize sizes the dialog to its contents and keeps it from being resized.
    layout->setSizeConstraint(QLayout::SetFixedSize);

    connect(find, &QPushButton::clicked, this, &DiskFinderDialog::findNext);
    connect(cancel, &QPushButton::clicked, this, &QDialog::reject);
}

void DiskFinderDialog::showEvent(QShowEvent* event)
{
    QDialog::showEvent(event);
    // Focus goes to the search text each time the dialog is shown, so typing can start at once.
    text_->setFocus();
}

void DiskFinderDialog::findNext()
{
    const QString typed = text_->currentText();
    // An empty text searches nothing and adds nothing to the history.
    if (typed.isEmpty())
        return;
    // The history match is exact and case-sensitive, so "Disk" and "disk" are kept as two items.
    if (text_->findText(typed, Qt::MatchFixedString | Qt::MatchCaseSensitive) < 0) {
        text_->addItem(typed);
        text_->setCurrentText(typed);
    }
    const std::string text = text::toCp1251(typed);
    if (byName_->isChecked())
        findInName(text);
    else
        findInDescription(text);
}

namespace {

// Gives one entry per shown row, in view order, so an index into the result is a row of the panel.
// A row whose id no longer has a record gets the blank static record instead of being dropped,
// since dropping it would shift every later row.
std::vector<const store::TCDInfo*> shownDisks(const store::DiskList& disks, const DiskListPanel& list)
{
    std::vector<const store::TCDInfo*> rows;
    static const store::TCDInfo kGone; // a row whose record went: nothing to find in it
    for (const std::string& id : list.rowDiskIds()) {
        const store::TCDInfo* disk = store::findDiskById(disks, id);
        rows.push_back(disk ? disk : &kGone);
    }
    return rows;
}

// No current row is passed as nullopt instead of -1.
std::optional<std::size_t> selectedRow(const DiskListPanel& list)
{
    const int row = list.currentRow();
    return row < 0 ? std::nullopt : std::optional<std::size_t>(static_cast<std::size_t>(row));
}

} // namespace

void DiskFinderDialog::findInName(const std::string& text)
{
    const auto found = search::findInName(shownDisks(disks_, diskList_), selectedRow(diskList_), text);
    if (!found) {
        notFound(QStringLiteral("По Вашему запросу ничего не найдено"));
        return;
    }
    // The found index is already a shown row, so it goes straight to selectRow.
    diskList_.selectRow(static_cast<int>(*found));
}

void DiskFinderDialog::findInDescription(const std::string& text)
{
    // The memo's text in stored form: one byte for each character shown, so that
    // positions in it are positions in the memo.
    const std::string memo = text::toCp1251(memo_.toPlainText());
    const auto caret = static_cast<std::size_t>(memo_.textCursor().position());
    // Blank rows from shownDisks have an empty id; they read as an empty description and the data
    // folder is not touched for them.
    auto read = [this](const store::TCDInfo& disk) {
        return disk.DiskId.empty() ? std::string() : store::readDiskDescription(dataFolder_, disk.DiskId);
    };
    const search::DescriptionFind found =
        search::findInCDDescription(shownDisks(disks_, diskList_), selectedRow(diskList_), memo, caret, text, read);
    // A hit inside the memo is checked first. It sets the selection from start to start plus
    // length, with KeepAnchor making that span a selection, and gives the memo focus.
    if (found.inMemo) {
        QTextCursor cursor = memo_.textCursor();
        cursor.setPosition(static_cast<int>(found.inMemo->start));
        cursor.setPosition(static_cast<int>(found.inMemo->start + found.inMemo->length), QTextCursor::KeepAnchor);
        memo_.setTextCursor(cursor);
        memo_.setFocus();
        return;
    }
    // Only when the memo has no hit is a disk row selected.
    if (found.disk) {
        diskList_.selectRow(static_cast<int>(*found.disk));
        return;
    }
    notFound(QStringLiteral("По Вашему запросу ничего не найдено!"));
}

void DiskFinderDialog::notFound(const QString& message)
{
    // The message box is titled with the application title and is modal over this dialog.
    QMessageBox::information(this, QString::fromLatin1(kApplicationTitle), message);
}

} // namespace verolith::ui
