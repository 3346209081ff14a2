#pragma once
// "Проверить диск": a catalogued disk compared with its medium (the folder, the disc in
// a drive or the image it was scanned from, or a place or image file the user picks)
// off the GUI thread, with progress and a stop
// button; the differences are listed in the dialog with the summary line under them.

#include "checks/medium_check.h"
#include "image/image_check.h"
#include "store/disk_list.h"

#include <QDialog>

#include <atomic>
#include <filesystem>
#include <optional>

class QCheckBox;
class QLabel;
class QLineEdit;
class QProgressBar;
class QPushButton;
class QThread;
class QTreeWidget;

namespace verolith::ui {

class VerifyDialog : public QDialog {
    Q_OBJECT
public:
    // `base`: where the medium is now, when known.
    VerifyDialog(const store::TCDInfo& disk, std::filesystem::path diskFolder,
                 std::optional<std::filesystem::path> base, bool hasHashes, QWidget* parent = nullptr);
    ~VerifyDialog() override;

    // The report of the last run (for tests and callers); empty when the medium was a
    // file that could not be read as a disc image.
    const checks::CheckReport& report() const { return report_; }

protected:
    void reject() override;

private:
    void start();
    void chooseBase();
    void chooseImage();
    void finish(image::ImageCheckResult result);
    void setRunning(bool running);

    std::filesystem::path diskFolder_;
    QThread* thread_ = nullptr;
    std::atomic<bool> stop_{false};
    checks::CheckReport report_;

    QLineEdit* base_ = nullptr;
    QPushButton* chooseButton_ = nullptr;
    QPushButton* chooseImageButton_ = nullptr;
    QCheckBox* readAll_ = nullptr;
    QProgressBar* progress_ = nullptr;
    QTreeWidget* findings_ = nullptr;
    QLabel* summary_ = nullptr;
    QPushButton* startButton_ = nullptr;
    QPushButton* closeButton_ = nullptr;
};

} // namespace verolith::ui
