#pragma once
// "Выберите устройство": the drives that hold a disc, one row each with its label,
// serial and size; a disc the catalogue does not hold yet is marked. "Продолжить"
// takes the selected row (the first when none is), "Отмена" nothing.

#include "ui/drive_watcher.h"

#include <QDialog>

#include <functional>
#include <optional>
#include <string>

class QTreeWidget;

namespace verolith::ui {

class DriveChoiceDialog : public QDialog {
    Q_OBJECT
public:
    DriveChoiceDialog(const DriveStates& discs, const std::function<bool(const std::string&)>& catalogued,
                      QWidget* parent = nullptr);
    // The chosen row's index in `discs`; nothing when cancelled or empty.
    std::optional<size_t> chosen() const;

private:
    QTreeWidget* list_ = nullptr;
};

// The drive to scan: with one drive that drive at once, without a dialog and without
// looking for a disc; with several the dialog over the drives with a disc.
std::optional<platform::Drive> chooseDrive(const std::vector<platform::Drive>& drives, const DriveStates& states,
                                           const std::function<std::optional<size_t>(const DriveStates&)>& ask);

} // namespace verolith::ui
