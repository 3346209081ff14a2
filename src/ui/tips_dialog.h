#pragma once
// "Совет дня": one of eleven hints on using the program, shown at start-up while the
// setting says so, and from the help menu.

#include "store/settings.h"

#include <QDialog>

#include <array>
#include <cstdint>

class QCheckBox;
class QLabel;

namespace verolith::ui {

class HelpSystem;

extern const std::array<const char*, 11> kTips;

class TipsDialog : public QDialog {
    Q_OBJECT
public:
    TipsDialog(store::Settings& settings, HelpSystem* help, QWidget* parent = nullptr);

    // The hint shown; the first one of each showing is chosen at random from 0 to 9.
    std::int32_t currentTip() const { return current_; }
    void showTip(std::int32_t index);

protected:
    void showEvent(QShowEvent* event) override;
    void done(int result) override;

private:
    store::Settings& settings_;
    std::int32_t current_ = 0;
    QLabel* text_ = nullptr;
    QCheckBox* showAtStart_ = nullptr;
};

} // namespace verolith::ui
