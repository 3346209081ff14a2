#pragma once
// The progress dialog of a scan, "Сканирование диска": the folder (or the disc's label,
// serial and icon), the elapsed time, the counters and the folder being walked, a
// moving strip (a folder) or the share of the volume read (a disc), the three switches
// the walk reads at its next file, "Скрыть" (the scan goes on) and "Прервать". It only
// reads the scan's counters; stopping is decided by whoever listens to stopRequested.

#include "store/settings.h"

#include <QDialog>
#include <QString>

class QFontMetrics;
class QProgressBar;
class QGroupBox;
class QLabel;
class QTimer;
class QToolButton;

namespace verolith::scan {
class ScanSession;
struct TScanInfo;
} // namespace verolith::scan

namespace verolith::ui {

// "Папка с файлами: " + path, or, wider than the limit, "Папка с файлами: ../" and the
// longest end of the path that keeps the text narrower than limit + 1 pixels.
QString folderCaption(const QString& path, const QFontMetrics& metrics, int limit);
// "Каталог: " + path, or, when it does not fit in `width`, "Каталог: /.." and the
// longest end of the path that fits.
QString currentFolderCaption(const QString& path, const QFontMetrics& metrics, int width);

// The share of the volume's size the scan has read, in per cent (100 for a volume
// of size 0).
int scannedPercent(const scan::TScanInfo& info);

// The strip that moves while a folder scan runs: 4 blocks trailing the position.
class MovingStrip : public QWidget {
public:
    explicit MovingStrip(QWidget* parent);
    void step();
    void reset();
    int position() const { return position_; }

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    int position_ = 0;
};

class ScanProgressDialog : public QDialog {
    Q_OBJECT
public:
    explicit ScanProgressDialog(QWidget* parent = nullptr);

    // Follows the session until detach(); the switches start as the settings say.
    void attach(scan::ScanSession* session, const QString& folder, const store::Settings& settings);
    // A disc scan: label, serial, the disc's own icon and the progress bar.
    void attachDisc(scan::ScanSession* session, const store::Settings& settings);
    // The scan is over: the display keeps its last counters.
    void detach();
    // One tick of the timer: reads the counters.
    void refresh();

signals:
    void stopRequested();
    // A switch changed: the settings index and its new value.
    void switchToggled(store::SettingIndex setting, bool on);

protected:
    void showEvent(QShowEvent* event) override;

private:
    void follow(scan::ScanSession* session, const store::Settings& settings, bool disc);
    QToolButton* addSwitch(const char* name, const QString& hint, const QIcon& icon, store::SettingIndex setting);

    scan::ScanSession* session_ = nullptr;
    QTimer* timer_ = nullptr;
    QGroupBox* group_ = nullptr;
    QLabel* folderLabel_ = nullptr;
    QLabel* serialLabel_ = nullptr;
    QLabel* timeLabel_ = nullptr;
    QLabel* foldersLabel_ = nullptr;
    QLabel* filesLabel_ = nullptr;
    QLabel* membersLabel_ = nullptr;
    QLabel* descriptionsLabel_ = nullptr;
    QLabel* currentLabel_ = nullptr;
    MovingStrip* strip_ = nullptr;
    QProgressBar* bar_ = nullptr;
    QLabel* picture_ = nullptr;
    bool disc_ = false;
    QToolButton* archiveSwitch_ = nullptr;
    QToolButton* textSwitch_ = nullptr;
    QToolButton* thumbnailSwitch_ = nullptr;
};

} // namespace verolith::ui
