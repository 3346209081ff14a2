#pragma once
// What a scan from the window asks the user, behind one small interface so that the
// tests answer in code. MessageBoxPrompts asks with the program's message boxes;
// WorkerScanQuestions carries the engine's medium-error questions from the worker
// thread to the window's thread and waits there for the answer.

#include "scan/scan_questions.h"

#include <QString>

#include <filesystem>
#include <functional>
#include <optional>
#include <string>

class QObject;
class QWidget;

namespace verolith::ui {

class ScanPrompts {
public:
    virtual ~ScanPrompts() = default;
    // The folder browser; nothing when cancelled.
    virtual std::optional<std::filesystem::path> chooseFolder(const std::filesystem::path& start) = 0;
    // The file dialog of "Сканировать образ диска..."; nothing when cancelled.
    virtual std::optional<std::filesystem::path> chooseImage(const std::filesystem::path& /*start*/)
    {
        return std::nullopt;
    }
    // The folder is catalogued already: replace it?
    virtual bool confirmReplace() = 0;
    // The disc is catalogued already (the same question without the full stop).
    virtual bool confirmReplaceDisc() { return confirmReplace(); }
    // "Вы хотите прервать сканирование?"
    virtual bool confirmStop() = 0;
    // "Сохранить результаты сканирования?"
    virtual bool keepResults() = 0;
    // OK: go on once the disk is back; Cancel: stop.
    virtual bool insertDiskReady(const scan::InsertDiskQuestion& question) = 0;
    // A failed read of the medium: stop the scan?
    virtual bool stopOnSystemError() = 0;
    // The completion message with the elapsed time ("02:05").
    virtual void showCompleted(const QString& elapsed) = 0;
    // A disc scan's completion message with its box "Извлечь диск", checked as given;
    // the box's state when the message is closed.
    virtual bool showDiscCompleted(const QString& elapsed, bool eject)
    {
        showCompleted(elapsed);
        return eject;
    }
    virtual void showError(const QString& message) = 0;
    // The stored disk's properties, opened for the user to name and describe it.
    virtual void showProperties(const std::string& /*diskId*/) {}
};

class MessageBoxPrompts : public ScanPrompts {
public:
    explicit MessageBoxPrompts(QWidget* parent) : parent_(parent) {}
    std::optional<std::filesystem::path> chooseFolder(const std::filesystem::path& start) override;
    std::optional<std::filesystem::path> chooseImage(const std::filesystem::path& start) override;
    bool confirmReplace() override;
    bool confirmReplaceDisc() override;
    bool confirmStop() override;
    bool keepResults() override;
    bool insertDiskReady(const scan::InsertDiskQuestion& question) override;
    bool stopOnSystemError() override;
    void showCompleted(const QString& elapsed) override;
    bool showDiscCompleted(const QString& elapsed, bool eject) override;
    void showError(const QString& message) override;
    void showProperties(const std::string& diskId) override
    {
        if (properties_)
            properties_(diskId);
    }
    void setPropertiesCommand(std::function<void(const std::string&)> command) { properties_ = std::move(command); }

private:
    QWidget* parent_;
    std::function<void(const std::string&)> properties_;
};

// The engine's questions, asked through the prompts on the thread of `context` while
// the worker waits. Question 2 and 3 of a scan: a stop after them keeps the results
// unless the user says otherwise.
class WorkerScanQuestions : public scan::ScanQuestions {
public:
    WorkerScanQuestions(ScanPrompts& prompts, QObject* context) : prompts_(prompts), context_(context) {}
    scan::StopAnswer askInsertDisk(const scan::InsertDiskQuestion& question) override;
    scan::StopAnswer askSystemError(int error) override;

private:
    template <typename Ask>
    auto onWindowThread(Ask ask);

    ScanPrompts& prompts_;
    QObject* context_;
};

} // namespace verolith::ui
