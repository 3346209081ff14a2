#pragma once
// The dialog "Поиск" of the disk finder: a piece of a disk's name or description,
// found in the disk list as shown (the disks of the chosen group, in their order),
// one disk after another on each "Найти". It stays open on top of the window.

#include <QDialog>

#include <filesystem>
#include <functional>

class QComboBox;
class QPlainTextEdit;
class QRadioButton;

namespace verolith::store {
struct DiskList;
}

namespace verolith::ui {

class DiskListPanel;

class DiskFinderDialog : public QDialog {
    Q_OBJECT
public:
    // The memo shows the selected disk's description.
    DiskFinderDialog(std::filesystem::path dataFolder, const store::DiskList& disks, DiskListPanel& diskList,
                     QPlainTextEdit& memo, QWidget* parent = nullptr);

    // "Найти": the text joins the history and is searched for.
    void findNext();

protected:
    void showEvent(QShowEvent* event) override;

private:
    void findInName(const std::string& text);
    void findInDescription(const std::string& text);
    void notFound(const QString& message);

    std::filesystem::path dataFolder_;
    const store::DiskList& disks_;
    DiskListPanel& diskList_;
    QPlainTextEdit& memo_;
    QComboBox* text_ = nullptr;
    QRadioButton* byName_ = nullptr;
    QRadioButton* byDescription_ = nullptr;
};

} // namespace verolith::ui
