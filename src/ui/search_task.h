#pragma once
// One run of the file search on a thread of its own, so that the window keeps
// answering while millions of entries are read. The engine's progress callbacks come
// back to this object's thread as queued calls; a stop confirmed by the user reaches
// the engine at its next check point and leaves no results. In search mode the run
// also builds the results tree before it reports back.

#include "catalogue/themes_tree.h"
#include "search/search_run.h"
#include "store/listing_tree.h"
#include "ui/found_results.h"

#include <QObject>

#include <atomic>
#include <filesystem>
#include <memory>
#include <vector>

class QThread;

namespace verolith::ui {

// Where to search: checked disks, checked folders of the loaded disk, or checked nodes
// of the user's catalogue.
struct SearchScope {
    std::vector<const store::TCDInfo*> disks;
    // Folder scope: the disk and its tree (copied for the run, the window goes on
    // drawing the original), with the checked tree positions.
    const store::TCDInfo* folderDisk = nullptr;
    const store::TDiskTree* tree = nullptr;
    std::vector<bool> checkedFolders;
    // Catalogue scope: a copy of the catalogue tree and its checked tree positions.
    std::shared_ptr<const catalogue::ThemesTree> catalogue;
    std::vector<bool> checkedNodes;
};

class SearchTask : public QObject {
    Q_OBJECT
public:
    // The run reads a copy of what it needs of the list: a scan that ends meanwhile may
    // change the list itself.
    SearchTask(std::filesystem::path dataFolder, const store::DiskList& disks, QObject* parent = nullptr);
    ~SearchTask() override;

    void start(const SearchScope& scope, search::SearchQuery query, search::SearchMode mode);
    bool running() const { return thread_ != nullptr; }
    // The user confirmed the stop: the run ends at its next check, with no results.
    void confirmStop() { stop_ = true; }
    // Blocks until the run is over (its results are dropped).
    void abandon();

signals:
    void foundCountChanged(qulonglong found);
    void itemsDone(qulonglong done, qulonglong total, bool folders);
    void treeProgress(int percent);
    // After the run; results are null after a stop.
    void finished(std::shared_ptr<ui::FoundResults> results);

private:
    void post(std::function<void()> call);

    std::filesystem::path dataFolder_;
    const store::DiskList& disks_;
    QThread* thread_ = nullptr;
    std::atomic<bool> stop_{false};
    std::atomic<int> generation_{0}; // runs started and abandoned
    std::shared_ptr<store::TDiskTree> treeCopy_;
    std::shared_ptr<store::DiskList> disksCopy_;
};

// A deep copy of a loaded disk tree, node order and file list kept.
store::TDiskTree copyDiskTree(const store::TDiskTree& tree);
// The disk list as a search reads it: names, ids, kinds, groups and description
// indexes, without the icon indexes.
store::DiskList copyForSearch(const store::DiskList& list);

} // namespace verolith::ui
