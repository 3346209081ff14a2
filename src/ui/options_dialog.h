#pragma once
// "Настройка": the scanning and view options. Shows the settings as they are in
// memory when it opens; "Применить" and "OK" store the controls back, after which the
// window writes the settings files and applies them at once.

#include "store/settings.h"

#include <QDialog>

#include <functional>

class QCheckBox;
class QLabel;
class QListWidget;
class QSlider;
class QSpinBox;
class QStackedWidget;
class QTabWidget;

namespace verolith::ui {

class HelpSystem;

class OptionsDialog : public QDialog {
    Q_OBJECT
public:
    // `applied` runs after every store ("Применить", "OK"): write and apply.
    OptionsDialog(store::Settings& settings, std::function<void()> applied, HelpSystem* help,
                  QWidget* parent = nullptr);

    // Controls from the settings in memory.
    void loadControls();
    // The settings in memory from the controls.
    void storeControls();

protected:
    void showEvent(QShowEvent* event) override;

private:
    QWidget* buildScanPage();
    QWidget* buildViewPage();
    QCheckBox* addCheck(QWidget* parent, const char* name, const QString& text, store::SettingIndex setting);
    void updateEnabled();
    void apply();

    store::Settings& settings_;
    std::function<void()> applied_;
    std::vector<std::pair<QCheckBox*, store::SettingIndex>> checks_;

    QTabWidget* pages_ = nullptr;
    QListWidget* groupList_ = nullptr;
    QStackedWidget* groupBoxes_ = nullptr;
    QSpinBox* maxDescr_ = nullptr;
    QCheckBox* contentHashes_ = nullptr; // the two settings beyond the key table
    QCheckBox* fastRescan_ = nullptr;
    QCheckBox* scanArchive_ = nullptr;
    QListWidget* archiveKinds_ = nullptr;
    QCheckBox* scanThumbnails_ = nullptr;
    QWidget* thumbnailControls_ = nullptr;
    QSpinBox* thumbSize_ = nullptr;
    QSlider* quality_ = nullptr;
    QLabel* qualityValue_ = nullptr;
    QCheckBox* filterSize_ = nullptr;
    QCheckBox* filterHeight_ = nullptr;
    QCheckBox* filterWidth_ = nullptr;
    QSpinBox* minFileSize_ = nullptr;
    QSpinBox* minHeight_ = nullptr;
    QSpinBox* minWidth_ = nullptr;
    QSpinBox* viewSize_ = nullptr;
    QCheckBox* interpolate_ = nullptr;
};

} // namespace verolith::ui
