/*
 * Puts a group combo box above a sorted tree view of a DiskListModel and turns their events into
 * signals for the main window: diskSelected, renameRequested, sortDirectionToggled,
 * deleteRequested and rowsChanged. Row numbers that the panel takes and gives are view rows,
 * mapped through the sort model, and disks are matched by id. The filling_ flag marks changes made
 * in code, so that refilling the combo box or the model emits no selection and starts no second
 * refill. refill keeps the selected disk by id across the rebuild and sorts by the list's
 * sortFlag.
 */
#include "ui/disk_list_panel.h"

#include "store/disk_list.h"
#include "text/catalogue_name.h"
#include "ui/disk_list_model.h"
#include "ui/disk_list_sort_model.h"
#include "ui/file_item_delegate.h"

#include <QComboBox>
#include <QHeaderView>
#include <QKeyEvent>
#include <QTreeView>
#include <QVBoxLayout>

namespace verolith::ui {

DiskListPanel::DiskListPanel(const IconLibrary& icons, QWidget* parent) : QWidget(parent)
{
    setObjectName(QStringLiteral("CDList_panel1"));
    groups_ = new QComboBox(this);
    groups_->setObjectName(QStringLiteral("CDGroups_Cb"));
    model_ = new DiskListModel(icons, this);
    model_->setRenamable(true);
    sorted_ = new DiskListSortModel(this);
    sorted_->setSourceModel(model_);
    view_ = new QTreeView(this);
    view_->setObjectName(QStringLiteral("CDList_Lv"));
    view_->setModel(sorted_);
    view_->setRootIsDecorated(false);
    view_->setUniformRowHeights(true);
    // Editing starts on the platform's edit key or on a click on the row already selected, not on
    // a double-click.
    view_->setEditTriggers(QAbstractItemView::EditKeyPressed | QAbstractItemView::SelectedClicked);
    view_->header()->setSectionsClickable(true);
    view_->header()->setSortIndicatorShown(true);
    view_->header()->setStretchLastSection(true);
    view_->setToolTipDuration(5000);
    delegate_ = new FileItemDelegate(view_);
    view_->setItemDelegate(delegate_);
    // The filter sees key presses before the view handles them.
    view_->installEventFilter(this);

    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(2);
    layout->addWidget(groups_);
    layout->addWidget(view_, 1);

    // Group changes made by fillGroups and reloadGroups set filling_, so only a change made by the
    // user refills here.
    connect(groups_, &QComboBox::currentIndexChanged, this, [this] {
        if (!filling_)
            refill();
    });
    connect(view_->selectionModel(), &QItemSelectionModel::currentChanged, this, [this](const QModelIndex& current) {
        // While refill resets the model the current index moves, and filling_ keeps that from
        // being reported; the selection restored afterwards by selectDisk is reported.
        if (!filling_ && current.isValid())
            emit diskSelected(current.data(DiskListModel::DiskIdRole).toByteArray().toStdString());
    });
    connect(model_, &DiskListModel::renameRequested, this, [this](const std::string& diskId, const QString& newName) {
        // The window stores the name and fills the list again: not while the editor
        // is still handing its text over.
        QMetaObject::invokeMethod(
            this, [this, diskId, newName] { emit renameRequested(diskId, newName); }, Qt::QueuedConnection);
    });
    // The view sorts nothing on a header click by itself; the direction is applied in refill, from
    // sortFlag.
    connect(view_->header(), &QHeaderView::sectionClicked, this, [this] {
        if (disks_)
            emit sortDirectionToggled();
    });
}

void DiskListPanel::setDiskList(const store::DiskList* list)
{
    disks_ = list;
    model_->setDiskList(list);
    fillGroups();
    refill();
}

void DiskListPanel::reloadGroups()
{
    // The group is remembered by number, not by index, because fillGroups may add or remove
    // groups; a group that is gone falls back to index 0, "Все".
    const std::int32_t group = selectedGroup();
    fillGroups();
    const int index = groups_->findData(group);
    filling_ = true;
    groups_->setCurrentIndex(index < 0 ? 0 : index);
    filling_ = false;
    refill();
}

void DiskListPanel::fillGroups()
{
    filling_ = true;
    groups_->clear();
    // "Все" is always the first item and carries kAllDisksGroup, the same value selectedGroup
    // returns when nothing is chosen.
    groups_->addItem(QStringLiteral("Все"), store::kAllDisksGroup);
    if (disks_)
        for (const auto& group : disks_->groups)
            groups_->addItem(text::displayText(group.name), group.number);
    groups_->setCurrentIndex(0);
    filling_ = false;
}

std::int32_t DiskListPanel::selectedGroup() const
{
    return groups_->currentIndex() < 0 ? store::kAllDisksGroup : groups_->currentData().toInt();
}

void DiskListPanel::refill()
{
    // The id is read before the model reset, which drops the current index.
    const std::string selectedId = selectedDiskId();
    filling_ = true;
    // setGroup refills by itself, so the else branch keeps the rows from being built twice.
    if (model_->group() != selectedGroup())
        model_->setGroup(selectedGroup());
    else
        model_->refill();
    // A sortFlag of false means descending; with no list the order is ascending.
    const Qt::SortOrder order = disks_ && !disks_->sortFlag ? Qt::DescendingOrder : Qt::AscendingOrder;
    sorted_->sort(0, order);
    view_->header()->setSortIndicator(0, order);
    filling_ = false;
    // A disk that is no longer in the group is not found, and nothing is selected.
    if (!selectedId.empty())
        selectDisk(selectedId);
    emit rowsChanged(rowCount());
}

std::string DiskListPanel::selectedDiskId() const
{
    return view_->currentIndex().data(DiskListModel::DiskIdRole).toByteArray().toStdString();
}

bool DiskListPanel::selectDisk(const std::string& diskId)
{
    const int row = rowOf(diskId);
    if (row < 0)
        return false;
    selectRow(row);
    return true;
}

void DiskListPanel::selectRow(int row)
{
    // row is a view row, in sorted order; a row out of range gives an invalid index and is
    // ignored.
    const QModelIndex index = sorted_->index(row, 0);
    if (!index.isValid())
        return;
    view_->setCurrentIndex(index);
    view_->scrollTo(index);
}

int DiskListPanel::currentRow() const { return view_->currentIndex().isValid() ? view_->currentIndex().row() : -1; }

int DiskListPanel::rowOf(const std::string& diskId) const
{
    const int sourceRow = model_->rowOf(diskId);
    // The model's row is mapped to the sorted view's row, so callers get the row they see.
    return sourceRow < 0 ? -1 : sorted_->mapFromSource(model_->index(sourceRow)).row();
}

int DiskListPanel::rowCount() const { return sorted_->rowCount(); }

QStringList DiskListPanel::captions() const
{
    QStringList result;
    for (int i = 0; i < sorted_->rowCount(); ++i)
        result.push_back(sorted_->index(i, 0).data().toString());
    return result;
}

std::vector<std::string> DiskListPanel::rowDiskIds() const
{
    std::vector<std::string> ids;
    for (int i = 0; i < sorted_->rowCount(); ++i)
        ids.push_back(sorted_->index(i, 0).data(DiskListModel::DiskIdRole).toByteArray().toStdString());
    return ids;
}

void DiskListPanel::setTwoColorMode(bool on)
{
    delegate_->setTwoColorMode(on);
    // The delegate's settings show only on repaint, so the viewport is updated.
    view_->viewport()->update();
}

void DiskListPanel::setGridLines(bool on)
{
    delegate_->setGridLines(on);
    view_->viewport()->update();
}

bool DiskListPanel::eventFilter(QObject* watched, QEvent* event)
{
    // While a name is edited the keys go to the editor, not to the list.
    if (watched == view_ && event->type() == QEvent::KeyPress) {
        // Delete is consumed here and becomes deleteRequested; every other key goes on to the
        // view.
        if (static_cast<QKeyEvent*>(event)->key() == Qt::Key_Delete) {
            emit deleteRequested();
            return true;
        }
    }
    return QWidget::eventFilter(watched, event);
}

} // namespace verolith::ui
