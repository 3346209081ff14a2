// The search in the window: a search over 100 disks of 10 000 entries each while the
// event loop's longest block is measured (a 1 ms timer records the largest gap between
// its ticks), then 1 000 000 results shown in list mode and switched to tree mode,
// with the time of each and the memory the page keeps beyond the records themselves.

#include "bench_measure.h"
#include "platform/fake_placement_store.h"
#include "store/disk_list.h"
#include "store/listing_format.h"
#include "support/temp_dir.h"
#include "support/writer_lock.h"
#include "ui/found_list_model.h"
#include "ui/found_tree.h"
#include "ui/main_window.h"
#include "ui/search_results_page.h"

#include <QAbstractItemView>
#include <QApplication>
#include <QComboBox>
#include <QElapsedTimer>
#include <QPushButton>
#include <QTimer>

#include <chrono>
#include <cstdio>

using namespace verolith;

using bench::heapInUse;
using bench::seconds;

namespace {

// The catalogue holds 100 disks of 10 000 entries each, 1 000 000 entries in all. millionResults
// reuses kDisks and the same "BEN<d>" ids, so its result disks match the catalogue's disks.
constexpr int kDisks = 100;
constexpr int kEntriesPerDisk = 10000;
// A folder line and its 49 file lines take 50 entries. After the root line, a disk fills up as 1 +
// 50 × 199 = 9951 entries, and folder 200 then gets only 48 files before the count reaches 10 000.
constexpr int kFilesPerFolder = 49;

// The catalogue of the search benchmark (bench/search_bench.sh): folders of 49 files,
// every tenth file an MP3.
void writeCatalogue(const std::filesystem::path& data)
{
    std::filesystem::create_directories(data / "Files");
    testsupport::writeBytes(data / "data.cfg", "[General]\r\nBaseVersion = 1.4\r\n");
    store::DiskList list;
    list.loaded = true;
    // Each disk's listing is written to CD<id>/Files.Lst under the data folder, and a matching
    // record goes into the disk list that is saved at the end.
    for (int d = 0; d < kDisks; ++d) {
        const std::string id = "BEN" + std::to_string(d);
        std::string listing;
        // The root line at depth 0 is the disk's first entry, which is why n starts at 1.
        store::appendFolderLine(listing, 0, "E:", 0.0, 0);
        int n = 1;
        // The loop has no bound on folder; it ends once n reaches kEntriesPerDisk. Here that
        // happens after folder 200.
        for (int folder = 1; n < kEntriesPerDisk; ++folder) {
            store::appendFolderLine(listing, 1, "folder " + std::to_string(folder), 38019.4, 0);
            ++n;
            for (int f = 0; f < kFilesPerFolder && n < kEntriesPerDisk; ++f, ++n) {
                // f = 0, 10, 20, 30, 40 give mp3, which is 5 per folder and 1000 per disk. Odd f
                // gives txt and the other even f give jpg.
                const char* ext = f % 10 == 0 ? "mp3" : (f % 2 ? "txt" : "jpg");
                store::appendFileLine(listing, "track " + std::to_string(folder) + "-" + std::to_string(f) + "." + ext,
                                      1000 + f * 4096, 38019.4);
            }
        }
        std::filesystem::create_directories(data / ("CD" + id));
        testsupport::writeBytes(data / ("CD" + id) / "Files.Lst", listing);
        auto disk = std::make_unique<store::TCDInfo>();
        disk->DiskId = id;
        disk->Name = "Disk " + std::to_string(d);
        disk->Kind = store::kFolderKind;
        list.disks.push_back(std::move(disk));
    }
    // The catalogue is saved while holding the writer lock on the data folder. The save's result
    // is discarded.
    static_cast<void>(store::saveDiskList(testsupport::writerLock(data), list));
}

// The longest time the event loop went without running a 1 ms timer.
class LoopWatch {
public:
    // Every 1 ms tick records the time since the previous tick and keeps the largest. A busy loop
    // delays the ticks, so the largest gap is the longest block.
    LoopWatch()
    {
        timer_.setInterval(1);
        QObject::connect(&timer_, &QTimer::timeout, [this] {
            // since_ is invalid on the first tick after start(), so that tick only starts the
            // clock and no gap from before it is counted.
            if (since_.isValid())
                longest_ = std::max(longest_, since_.nsecsElapsed());
            since_.restart();
        });
    }
    void start()
    {
        longest_ = 0;
        since_.invalidate();
        timer_.start();
    }
    // The stored value is in nanoseconds; for example, a longest_ of 2 500 000 returns 2.5.
    double stopMs()
    {
        timer_.stop();
        return static_cast<double>(longest_) / 1e6;
    }

private:
    QTimer timer_;
    QElapsedTimer since_;
    qint64 longest_ = 0;
};

// The dialog is driven from a zero-delay timer queued before findFiles. The lambda expects the
// search dialog to be the active modal widget when the event loop runs it.
void searchBenchmark(ui::MainWindow& window)
{
    LoopWatch watch;
    std::chrono::steady_clock::time_point start;
    QTimer::singleShot(0, [&] {
        QWidget* dialog = QApplication::activeModalWidget();
        dialog->findChild<QPushButton*>(QStringLiteral("All_Btn"))->click();
        dialog->findChild<QComboBox*>(QStringLiteral("MaskList_Cb"))->setEditText(QStringLiteral("*.mp3"));
        // The watch and the clock both start just before Find is clicked, so the filling-in of the
        // dialog is not measured.
        watch.start();
        start = std::chrono::steady_clock::now();
        dialog->findChild<QPushButton*>(QStringLiteral("Find_Btn"))->click();
    });
    window.findFiles();
    // This measures from the Find click until findFiles returns. The loop watch is stopped at the
    // same point.
    const double took = seconds(start);
    const double longest = watch.stopMs();
    // When there are no results, 0 is printed in place of a count.
    const auto* results = window.searchResults()->results();
    std::printf(
        "search of %d disks x %d entries: %zu results in %.3f s; longest event-loop block %.1f ms (goal < 100 ms)\n",
        kDisks, kEntriesPerDisk, results ? results->files.size() : 0, took, longest);
}

// 100 disks × 100 folders × 100 files give 1 000 000 records, built directly rather than found by
// a search. Disks are ranked against the window's list only after all of them are added.
std::shared_ptr<ui::FoundResults> millionResults(const store::DiskList& disks)
{
    auto results = std::make_shared<ui::FoundResults>();
    results->files.reserve(1000000);
    for (int d = 0; d < kDisks; ++d) {
        results->disks.add("BEN" + std::to_string(d));
        for (int folder = 0; folder < 100; ++folder)
            for (int f = 0; f < 100; ++f) {
                store::TFileInfo file;
                file.DiskId = "BEN" + std::to_string(d);
                file.Path = "\\music\\folder " + std::to_string(1000 + folder);
                file.Name = "track " + std::to_string(f) + ".mp3";
                file.Size = 1000 + f;
                file.Date = 38019.4;
                results->files.push_back(std::move(file));
            }
    }
    results->disks.rank(disks);
    return results;
}

void resultsBenchmark(ui::MainWindow& window)
{
    ui::SearchResultsPage* page = window.searchResults();
    // The search's own results go first, so that the figures count only these.
    page->setResults(nullptr, window.diskList());
    // Pending events run first, so the page has released its old results before the heap baseline
    // is taken.
    QApplication::processEvents();
    // The heap is read after each stage: start, records, tree, model and list. Each difference
    // divided by the result count gives the bytes per result for that stage.
    const std::size_t heapStart = heapInUse();
    auto results = millionResults(window.diskList());
    const std::size_t heapRecords = heapInUse();
    auto start = std::chrono::steady_clock::now();
    // The tree is built and sorted here, outside the page, and timed on its own as treeBuild.
    results->tree = ui::buildFoundTree(results->files, window.diskList());
    ui::sortFoundTree(results->tree, 0, false);
    const double treeBuild = seconds(start);
    const std::size_t heapTree = heapInUse();

    // List mode is chosen before setResults, so the first show is measured in list mode.
    window.setResultsTreeMode(false);
    start = std::chrono::steady_clock::now();
    page->setResults(results, window.diskList());
    const std::size_t heapModel = heapInUse();
    // Processing events and forcing a repaint makes the view lay out and paint before the clock
    // stops.
    QApplication::processEvents();
    page->list()->viewport()->repaint();
    const double listShow = seconds(start);
    const std::size_t heapList = heapInUse();

    start = std::chrono::steady_clock::now();
    window.setResultsTreeMode(true);
    QApplication::processEvents();
    page->list()->viewport()->repaint();
    const double treeSwitch = seconds(start);

    start = std::chrono::steady_clock::now();
    window.setResultsTreeMode(false);
    QApplication::processEvents();
    page->list()->viewport()->repaint();
    const double listSwitch = seconds(start);

    // As an example, a tree stage that adds 48 000 000 bytes over 1 000 000 results prints as 48.0
    // B.
    const double count = static_cast<double>(results->files.size());
    std::printf("1 000 000 results: %d rows in list mode\n", page->listModel()->rowCount());
    std::printf("  show in list mode %.3f s, switch to tree mode %.3f s, back to list %.3f s (goal < 1 s each)\n",
                listShow, treeSwitch, listSwitch);
    std::printf("  results tree built on the search thread: %.3f s\n", treeBuild);
    std::printf("  memory per result: records %.1f B, tree %.1f B, list model %.1f B, list view %.1f B\n",
                static_cast<double>(heapRecords - heapStart) / count,
                static_cast<double>(heapTree - heapRecords) / count, static_cast<double>(heapModel - heapTree) / count,
                static_cast<double>(heapList - heapModel) / count);
}

} // namespace

int main(int argc, char* argv[])
{
    // The offscreen platform is set before QApplication is made, so the window needs no display.
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    testsupport::TempDir home;
    writeCatalogue(home.path() / "data");
    platform::FakePlacementStore placement;
    ui::MainWindow window({home.path(), home.path() / "data", home.path(), home.path()}, placement);
    // The benchmark exits with 1 if the window cannot initialize.
    if (!window.initialize())
        return 1;
    window.loadCatalogue();
    window.resize(1000, 700);
    window.show();
    // The shown window is painted before the search starts, so that first paint is not part of the
    // search timing.
    QApplication::processEvents();
    searchBenchmark(window);
    resultsBenchmark(window);
    return 0;
}
