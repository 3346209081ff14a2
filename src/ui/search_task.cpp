/*
 * Runs one search on a QThread of its own. start copies the disk list, and the loaded disk tree
 * when there is one, so the worker reads snapshots while the window's data may change. It then
 * picks the catalogue, folder or disk search by scope. The engine's callbacks reach this object's
 * thread through post as queued calls, with the found count limited to one post per 50 ms. The
 * last queued call joins and deletes the thread unless abandon already did, which the generation
 * counter tells it.
 */
#include "ui/search_task.h"

#include "catalogue/search_source.h"
#include "index/name_index.h"
#include "search/catalogue_walk.h"
#include "search/current_disk_walk.h"
#include "search/disk_search.h"
#include "search/type_names.h"

#include <QElapsedTimer>
#include <QPointer>
#include <QThread>

namespace verolith::ui {

namespace {

// Progress texts need not change more often than a screen can show them.
constexpr qint64 kProgressIntervalMs = 50;

// Recursive: each child is copied with the new node as its parent, so parent pointers in the copy
// point into the copy and never into the original.
std::unique_ptr<store::TDiskTreeNode> copyNode(const store::TDiskTreeNode& from, store::TDiskTreeNode* parent)
{
    auto node = std::make_unique<store::TDiskTreeNode>();
    node->name = from.name;
    node->level = from.level;
    node->info = from.info;
    node->parent = parent;
    node->children.reserve(from.children.size());
    for (const auto& child : from.children)
        node->children.push_back(copyNode(*child, node.get()));
    return node;
}

} // namespace

store::TDiskTree copyDiskTree(const store::TDiskTree& tree)
{
    store::TDiskTree copy;
    copy.files = tree.files;
    // Roots get a null parent; the file list is copied by value alongside them.
    for (const auto& root : tree.roots)
        copy.roots.push_back(copyNode(*root, nullptr));
    return copy;
}

store::DiskList copyForSearch(const store::DiskList& list)
{
    store::DiskList copy;
    copy.groups = list.groups;
    copy.sortFlag = list.sortFlag;
    copy.loaded = list.loaded;
    copy.disks.reserve(list.disks.size());
    // Records are owned through unique_ptr, so each one is rebuilt field by field; any field not
    // set here keeps its default in the copy.
    for (const auto& disk : list.disks) {
        auto record = std::make_unique<store::TCDInfo>();
        record->Name = disk->Name;
        record->VolLabel = disk->VolLabel;
        record->DiskId = disk->DiskId;
        record->Kind = disk->Kind;
        record->Groups = disk->Groups;
        record->DescrIndex = disk->DescrIndex;
        copy.disks.push_back(std::move(record));
    }
    return copy;
}

SearchTask::SearchTask(std::filesystem::path dataFolder, const store::DiskList& disks, QObject* parent)
    : QObject(parent), dataFolder_(std::move(dataFolder)), disks_(disks)
{}

SearchTask::~SearchTask() { abandon(); }

// Does nothing when no run is active. Otherwise the stop flag ends the engine at its next check,
// and the raised generation makes the worker's final queued call do nothing. It then blocks until
// the thread ends.
void SearchTask::abandon()
{
    if (!thread_)
        return;
    stop_ = true;
    ++generation_;
    thread_->wait();
    delete thread_;
    thread_ = nullptr;
}

void SearchTask::post(std::function<void()> call)
{
    // Queued on this object, so every emit runs on this object's thread after the current event,
    // even when it is called from the worker.
    QMetaObject::invokeMethod(this, std::move(call), Qt::QueuedConnection);
}

void SearchTask::start(const SearchScope& scope, search::SearchQuery query, search::SearchMode mode)
{
    // A start while a run is active is ignored.
    if (thread_)
        return;
    stop_ = false;
    const bool folders = scope.tree != nullptr || scope.catalogue != nullptr;
    treeCopy_ = scope.tree ? std::make_shared<store::TDiskTree>(copyDiskTree(*scope.tree)) : nullptr;
    disksCopy_ = std::make_shared<store::DiskList>(copyForSearch(disks_));
    // The places, as records of the copy.
    std::vector<const store::TCDInfo*> checked;
    // The scope's records point into the live list; they are matched by DiskId in the copy, and
    // disks gone from it are skipped.
    for (const store::TCDInfo* disk : scope.disks)
        if (const store::TCDInfo* record = store::findDiskById(*disksCopy_, disk->DiskId))
            checked.push_back(record);
    const store::TCDInfo* folderDisk =
        scope.tree ? store::findDiskById(*disksCopy_, scope.folderDisk->DiskId) : nullptr;
    // finished is still posted, with empty rather than null results, so the caller sees the run
    // end; thread_ stays null.
    if (scope.tree && !folderDisk) {
        // The disk went from the list: nothing to search.
        post([this] { emit finished(std::make_shared<FoundResults>()); });
        return;
    }
    // Captured so the final call can tell whether abandon came in between.
    const int generation = generation_;
    thread_ = QThread::create([this, checked, folderDisk, checkedFolders = scope.checkedFolders,
                               query = std::move(query), mode, folders, tree = treeCopy_, disks = disksCopy_,
                               themes = scope.catalogue, checkedNodes = scope.checkedNodes, generation] {
        search::TypeNameLookup typeNames;
        search::SearchEnvironment env{dataFolder_, *disks, typeNames};
        // Made at the end of each scan; a missing or damaged one leaves the listings
        // to answer.
        const auto names = index::NameIndex::open(dataFolder_);
        // May be null when the index could not be opened.
        env.names = names.get();
        QElapsedTimer sincePost;
        sincePost.start();
        // True at most once per interval: the first calls return false until 50 ms have passed
        // since the worker started.
        auto due = [&] {
            if (sincePost.elapsed() < kProgressIntervalMs)
                return false;
            sincePost.restart();
            return true;
        };
        search::SearchCallbacks callbacks;
        callbacks.stopConfirmed = [this] { return stop_.load(); };
        callbacks.foundCount = [this, due](std::size_t found) {
            if (due())
                post([this, found] { emit foundCountChanged(found); });
        };
        // Not throttled: every call is posted.
        callbacks.itemsDone = [this, folders](std::size_t done, std::size_t total) {
            post([this, done, total, folders] { emit itemsDone(done, total, folders); });
        };
        search::SearchRun run;
        // Catalogue scope wins over folder scope, and folder scope wins over checked disks.
        if (themes)
            run = search::searchCatalogue(env, catalogue::ThemesSearchSource(*themes, dataFolder_), checkedNodes, query,
                                          mode, callbacks);
        else if (tree)
            run = search::searchDiskFolders(env, *folderDisk, *tree, checkedFolders, query, mode, callbacks);
        else
            run = search::searchDisks(env, checked, query, mode, callbacks);
        std::shared_ptr<FoundResults> results;
        // Checking stop_ as well catches a stop that came after the engine returned.
        if (!run.stopped && !stop_) {
            results = std::make_shared<FoundResults>();
            results->files = std::move(run.results);
            results->disks = std::move(run.foundDisks);
            results->unreadDisks = std::move(run.unreadDisks);
            // Posted without the throttle, so the last count shown matches the results.
            post([this, found = results->files.size()] { emit foundCountChanged(found); });
            if (mode == search::SearchMode::Search && !results->files.empty()) {
                int shown = -1;
                results->tree = buildFoundTree(results->files, *disks, [&](std::size_t done, std::size_t total) {
                    // For example, done 3 of total 7 gives 300 / 7 = 42; the min keeps it at 100
                    // or below. A post happens only when the percent changes.
                    const int percent = static_cast<int>(std::min<std::size_t>(done * 100 / total, 100));
                    if (percent != shown) {
                        shown = percent;
                        post([this, percent] { emit treeProgress(percent); });
                    }
                });
                sortFoundTree(results->tree, 0, false);
            }
        }
        post([this, results, generation] {
            // A run abandoned meanwhile has been waited for and is no more.
            if (!thread_ || generation != generation_)
                return;
            thread_->wait();
            delete thread_;
            thread_ = nullptr;
            treeCopy_.reset();
            disksCopy_.reset();
            // stop_ is read again here: a stop confirmed after the worker's check still gives null
            // results.
            emit finished(stop_ ? nullptr : results);
        });
    });
    thread_->start();
}

} // namespace verolith::ui
