#pragma once
// The window "Поиск дубликатов": what makes files the same, the smallest size worth
// looking at and which disks, then the search on a thread of its own with progress and
// a stop button. The groups go to the results page, one tree node per group.

#include "dups/duplicate_search.h"
#include "store/disk_list.h"
#include "ui/found_results.h"

#include <QDialog>

#include <atomic>
#include <filesystem>
#include <memory>

class QCheckBox;
class QLabel;
class QProgressBar;
class QPushButton;
class QRadioButton;
class QSpinBox;
class QThread;

namespace verolith::ui {

class DuplicatesDialog : public QDialog {
    Q_OBJECT
public:
    DuplicatesDialog(std::filesystem::path dataFolder, const store::DiskList& disks, QWidget* parent = nullptr);
    ~DuplicatesDialog() override;

    // Before each showing: the group shown in the disk list (kAllDisksGroup: none).
    void prepare(std::int32_t group);

signals:
    // The groups as search results, ordered group by group; `groups` of them.
    void resultsFound(std::shared_ptr<ui::FoundResults> results, qulonglong groups);

protected:
    void reject() override;

private:
    void start();
    void finish(std::shared_ptr<FoundResults> results, std::size_t groups, bool stopped);
    void setRunning(bool running);

    std::filesystem::path dataFolder_;
    const store::DiskList& disks_;
    std::int32_t group_ = store::kAllDisksGroup;
    QThread* thread_ = nullptr;
    std::atomic<bool> stop_{false};

    QRadioButton* byNameSize_ = nullptr;
    QRadioButton* bySizeDate_ = nullptr;
    QRadioButton* byHash_ = nullptr;
    QSpinBox* minKilobytes_ = nullptr;
    QCheckBox* groupOnly_ = nullptr;
    QProgressBar* progress_ = nullptr;
    QLabel* status_ = nullptr;
    QPushButton* findButton_ = nullptr;
    QPushButton* closeButton_ = nullptr;
};

// The groups as the results page takes them: the entries one group after another,
// the disks they are on, and a tree of one node per group ("3 шт. по 4 Мб, лишних 8 Мб").
std::shared_ptr<FoundResults> duplicateResults(const std::vector<dups::DuplicateGroup>& groups,
                                               const store::DiskList& disks);

} // namespace verolith::ui
