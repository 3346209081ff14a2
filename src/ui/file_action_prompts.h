#pragma once
// What the file actions ask and tell the user, behind one small interface so that the
// tests answer in code; MessageBoxFileActionPrompts asks with the program's dialogs.

#include "posix/tree_copy.h"

#include <QString>

#include <filesystem>
#include <optional>

class QWidget;

namespace verolith::ui {

enum class ThumbnailOverwrite { Yes, No, Cancel };

class FileActionPrompts {
public:
    virtual ~FileActionPrompts() = default;
    // "Выберите папку для копирования"; nothing when cancelled.
    virtual std::optional<std::filesystem::path> chooseCopyFolder(const std::filesystem::path& start) = 0;
    // The target of a copy exists: Yes / No / Yes to all / Cancel.
    virtual posix::OverwriteAnswer askOverwrite(const std::filesystem::path& target) = 0;
    // The save dialog for one thumbnail, proposing the file.
    virtual std::optional<std::filesystem::path> chooseThumbnailFile(const std::filesystem::path& proposed) = 0;
    // "Выберите папку для сохранения эскизов".
    virtual std::optional<std::filesystem::path> chooseThumbnailFolder(const std::filesystem::path& start) = 0;
    // "Файл ... уже существует. Перезаписать его?"
    virtual ThumbnailOverwrite askOverwriteThumbnail(const std::filesystem::path& file) = 0;
    virtual void showInformation(const QString& text) = 0;
    virtual void showWarning(const QString& text) = 0;
};

class MessageBoxFileActionPrompts : public FileActionPrompts {
public:
    explicit MessageBoxFileActionPrompts(QWidget* parent) : parent_(parent) {}
    std::optional<std::filesystem::path> chooseCopyFolder(const std::filesystem::path& start) override;
    posix::OverwriteAnswer askOverwrite(const std::filesystem::path& target) override;
    std::optional<std::filesystem::path> chooseThumbnailFile(const std::filesystem::path& proposed) override;
    std::optional<std::filesystem::path> chooseThumbnailFolder(const std::filesystem::path& start) override;
    ThumbnailOverwrite askOverwriteThumbnail(const std::filesystem::path& file) override;
    void showInformation(const QString& text) override;
    void showWarning(const QString& text) override;

private:
    QWidget* parent_;
};

// A path of the file system for display.
QString displayPath(const std::filesystem::path& path);

} // namespace verolith::ui
