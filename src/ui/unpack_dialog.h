#pragma once
// "Распаковка файлов": the unpack run of catalogued archive members into a folder,
// on the window's thread, showing the archive and the member being taken out. Failed
// members are listed in the dialog at the end, which then stays open with "Закрыть".

#include "archive/unpack_items.h"

#include <QDialog>

class QLabel;
class QPlainTextEdit;
class QProgressBar;
class QPushButton;

namespace verolith::ui {

class UnpackDialog : public QDialog {
    Q_OBJECT
public:
    explicit UnpackDialog(QWidget* parent = nullptr);

    // True when every item came out; otherwise the failures stay on show.
    bool run(const std::vector<archive::UnpackItem>& items, const std::filesystem::path& destination);

private:
    QLabel* from_ = nullptr;
    QLabel* file_ = nullptr;
    QProgressBar* bar_ = nullptr;
    QPushButton* cancel_ = nullptr;
    QPlainTextEdit* messages_ = nullptr;
};

} // namespace verolith::ui
