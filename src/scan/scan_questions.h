#pragma once
// The questions a scan asks while it runs. The engine calls them from the worker thread
// and waits for the answer; the desktop program answers with its message boxes, the
// command line and the tests answer in code.

#include <string>

namespace verolith::scan {

enum class StopAnswer {
    GoOn,        // repeat the failed read and carry on
    StopKeep,    // stop; keep what was walked
    StopDiscard, // stop; leave no trace of the scan
};

// What the insert-disk question shows: "Вставьте диск " + label + " сер.№ " + id.
struct InsertDiskQuestion {
    std::string volLabel;      // stored catalogue text
    std::string displayDiskId; // the id in its four-dash-four form
};

class ScanQuestions {
public:
    virtual ~ScanQuestions() = default;
    // The medium went away (no medium, device not ready). GoOn means the user says the
    // disk is back.
    virtual StopAnswer askInsertDisk(const InsertDiskQuestion& question) = 0;
    // Any other failed read of the medium; `error` is the errno value.
    virtual StopAnswer askSystemError(int error) = 0;
};

// Answers every question with the same answer, without asking anyone.
class FixedAnswers : public ScanQuestions {
public:
    explicit FixedAnswers(StopAnswer answer) : answer_(answer) {}
    StopAnswer askInsertDisk(const InsertDiskQuestion&) override { return answer_; }
    StopAnswer askSystemError(int) override { return answer_; }

private:
    StopAnswer answer_;
};

} // namespace verolith::scan
