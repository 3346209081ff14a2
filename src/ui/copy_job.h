#pragma once
// One "Копировать..." run: the copy on a worker thread of its own, a progress window
// the user can go on working beside (or cancel from), and the overwrite question
// asked on the window's thread while the worker waits for the answer.

#include "posix/tree_copy.h"

#include <QDialog>

#include <atomic>
#include <condition_variable>
#include <functional>
#include <mutex>
#include <optional>
#include <thread>
#include <vector>

class QLabel;
class QProgressBar;

namespace verolith::ui {

class FileActionPrompts;

// What the worker runs: posix::copyItems for a medium's files.
using CopyRun =
    std::function<posix::CopyResult(const std::vector<posix::CopyItem>& items, const std::filesystem::path& destination,
                                    const posix::CopyHooks& hooks)>;

class CopyJob : public QDialog {
    Q_OBJECT
public:
    CopyJob(std::vector<posix::CopyItem> items, std::filesystem::path destination, FileActionPrompts& prompts,
            QWidget* parent, CopyRun run = posix::copyItems);
    // Cancels a copy still running and waits for its worker.
    ~CopyJob() override;

    void start();
    bool running() const { return worker_.joinable(); }

signals:
    void finished(const posix::CopyResult& result);

protected:
    void reject() override; // "Отмена"

private:
    posix::OverwriteAnswer askOnWindowThread(const std::filesystem::path& target);
    void showProgress(const posix::CopyProgress& progress);
    void workerDone(posix::CopyResult result);

    std::vector<posix::CopyItem> items_;
    std::filesystem::path destination_;
    CopyRun run_;
    FileActionPrompts& prompts_;
    QLabel* file_ = nullptr;
    QProgressBar* bar_ = nullptr;
    std::thread worker_;
    std::atomic<bool> cancelled_{false};
    std::mutex answerMutex_;
    std::condition_variable answered_;
    std::optional<posix::OverwriteAnswer> answer_;
};

} // namespace verolith::ui
