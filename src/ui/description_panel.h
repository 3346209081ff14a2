#pragma once
// The description panel: the names of the stored descriptions of the object in focus,
// its 100 x 100 thumbnail and the text of the chosen description. F8 shows the text
// read as DOS code page until the next click in the names list.

#include "store/sort_array.h"

#include <QWidget>

#include <cstdint>
#include <filesystem>

class QLabel;
class QListWidget;
class QPlainTextEdit;

namespace verolith::ui {

class DiskImages;

// Where the descriptions of the object in focus live.
struct DescriptionSource {
    std::filesystem::path descriptionContainer; // the disk's "descr.fld"
    const store::TSortArray* descriptionIndex = nullptr;
    const DiskImages* images = nullptr;
};

constexpr int kThumbSide = 100;

class DescriptionPanel : public QWidget {
    Q_OBJECT
public:
    explicit DescriptionPanel(QWidget* parent = nullptr);

    // Fills the panel for an object (-1: none).
    void showObject(const DescriptionSource& source, std::int32_t number);
    void clear();
    // F8: the selected description again, read as code page 866.
    void showAsDos();

    QListWidget* namesList() const { return names_; }
    QPlainTextEdit* memo() const { return memo_; }
    QLabel* thumbnail() const { return thumb_; }

private:
    void showEntry(const QString& name, bool dos);

    QListWidget* names_ = nullptr;
    QLabel* thumb_ = nullptr;
    QPlainTextEdit* memo_ = nullptr;
    DescriptionSource source_;
    std::int32_t number_ = -1;
};

// A stored description as the memo shows it: zero bytes become blanks, and with `dos`
// the bytes from 128 on are read through the DOS-to-Windows table.
QString descriptionDisplayText(std::string_view stored, bool dos);

} // namespace verolith::ui
