#pragma once
// What the drive commands ask the user, behind one small interface so that the tests
// answer in code: the question for a new disc and the drive choice of a disc scan.

#include "ui/drive_watcher.h"

#include <QString>

#include <functional>
#include <optional>
#include <string>

class QWidget;

namespace verolith::ui {

class DrivePrompts {
public:
    virtual ~DrivePrompts() = default;
    // "В CD-приводе обнаружен не сканированный диск ..." with the new discs' text;
    // true: scan it.
    virtual bool scanNewDisc(const QString& discs) = 0;
    // "Показать текущий" found a disc the catalogue does not hold; true: scan it.
    virtual bool scanUnknownDisc() = 0;
    // "Выберите устройство" over the drives with a disc; the chosen row.
    virtual std::optional<size_t> chooseDisc(const DriveStates& discs,
                                             const std::function<bool(const std::string&)>& catalogued) = 0;
    virtual void showError(const QString& message) = 0;
};

class MessageBoxDrivePrompts : public DrivePrompts {
public:
    explicit MessageBoxDrivePrompts(QWidget* parent) : parent_(parent) {}
    bool scanNewDisc(const QString& discs) override;
    bool scanUnknownDisc() override;
    std::optional<size_t> chooseDisc(const DriveStates& discs,
                                     const std::function<bool(const std::string&)>& catalogued) override;
    void showError(const QString& message) override;

private:
    QWidget* parent_;
};

} // namespace verolith::ui
