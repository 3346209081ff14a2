/*
 * Lets the user pick one of the drives holding a disc and turns that pick into the drive to scan.
 * The dialog adds one row per DriveState in the given order and never sorts, so a row's index is
 * also the index into the same DriveStates, and chosen() returns it. chooseDrive filters the
 * states down to readable discs, hands them to the ask callback and maps the answer back to a
 * drive.
 */
#include "ui/drive_choice_dialog.h"

#include "help/help_topics.h"
#include "search/format_size.h"
#include "store/disk_id.h"
#include "text/catalogue_name.h"
#include "ui/drive_presence.h"
#include "ui/help_system.h"

#include <QHBoxLayout>
#include <QHeaderView>
#include <QPushButton>
#include <QStyle>
#include <QTreeWidget>
#include <QVBoxLayout>

namespace verolith::ui {

DriveChoiceDialog::DriveChoiceDialog(const DriveStates& discs,
                                     const std::function<bool(const std::string&)>& catalogued, QWidget* parent)
    : QDialog(parent)
{
    setObjectName(QStringLiteral("TQScan"));
    setWindowTitle(QStringLiteral("Выберите устройство"));
    setHelpTopic(this, help::kScanTopic);
    list_ = new QTreeWidget(this);
    list_->setObjectName(QStringLiteral("ListCDInDrive"));
    list_->setRootIsDecorated(false);
    list_->setHeaderLabels(
        {QStringLiteral("*"), QStringLiteral("Метка"), QStringLiteral("Сер. №"), QStringLiteral("Занято")});
    const QIcon unknown = style()->standardIcon(QStyle::SP_MessageBoxInformation);
    for (const DriveState& state : discs) {
        // Every state passed in must carry a disc; chooseDrive passes only those.
        const platform::DiscInfo& disc = *state.disc;
        const std::string id = store::diskIdFromSerial(disc.volume.serial);
        auto* row = new QTreeWidgetItem(list_);
        row->setText(0, driveCaption(state.drive, state.disc));
        row->setText(1, disc.volume.label.empty() ? QStringLiteral("(отсутствует)")
                                                  : text::displayText(disc.volume.label));
        row->setText(2, QString::fromStdString(id));
        row->setText(3, text::displayText(search::formatSize(disc.sizes.totalBytes, search::kMegabytes)));
        row->setTextAlignment(3, Qt::AlignRight | Qt::AlignVCenter);
        // The catalogue check uses the id built from the volume serial, which is the same id shown
        // in column 2.
        if (!catalogued(id)) {
            row->setIcon(0, unknown);
            row->setToolTip(0, QStringLiteral("Диска нет в каталоге"));
        }
    }
    for (int column = 0; column < list_->columnCount(); ++column)
        list_->resizeColumnToContents(column);
    if (list_->topLevelItemCount() > 0)
        list_->setCurrentItem(list_->topLevelItem(0));
    connect(list_, &QTreeWidget::itemDoubleClicked, this, &QDialog::accept);

    auto* go = new QPushButton(QStringLiteral("Продолжить"), this);
    go->setObjectName(QStringLiteral("Ok_Btn"));
    go->setDefault(true);
    auto* cancel = new QPushButton(QStringLiteral("Отмена"), this);
    cancel->setObjectName(QStringLiteral("Cancel_Btn"));
    connect(go, &QPushButton::clicked, this, &QDialog::accept);
    connect(cancel, &QPushButton::clicked, this, &QDialog::reject);
    auto* buttons = new QHBoxLayout;
    buttons->addStretch(1);
    buttons->addWidget(go);
    buttons->addWidget(cancel);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(list_);
    layout->addLayout(buttons);
    int width = 40;
    for (int column = 0; column < list_->columnCount(); ++column)
        width += list_->columnWidth(column);
    // The window fits the column widths plus 40, but is never narrower than 420.
    resize(std::max(width, 420), 220);
    list_->setFocus();
}

std::optional<size_t> DriveChoiceDialog::chosen() const
{
    if (result() != QDialog::Accepted || list_->topLevelItemCount() == 0)
        return std::nullopt;
    // No current item counts as the first row, and an index of -1 is also raised to 0.
    const int row = list_->currentItem() ? list_->indexOfTopLevelItem(list_->currentItem()) : 0;
    return static_cast<size_t>(std::max(row, 0));
}

std::optional<platform::Drive> chooseDrive(const std::vector<platform::Drive>& drives, const DriveStates& states,
                                           const std::function<std::optional<size_t>(const DriveStates&)>& ask)
{
    if (drives.empty())
        return std::nullopt;
    // A single drive is returned without checking whether it holds a disc.
    if (drives.size() == 1)
        return drives.front();
    DriveStates discs;
    for (const DriveState& state : states)
        if (state.disc && state.disc->volume.serial != 0)
            discs.push_back(state);
    if (discs.empty())
        return std::nullopt;
    const auto row = ask(discs);
    // An answer outside the filtered list chooses nothing, for example a callback returning 5 when
    // there are 3 discs.
    if (!row || *row >= discs.size())
        return std::nullopt;
    return discs[*row].drive;
}

} // namespace verolith::ui
