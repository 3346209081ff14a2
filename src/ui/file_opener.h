#pragma once
// Handing files and folders to the desktop: opening a file with the program the
// desktop associates with it, and showing a folder or an item in the file manager.
// No command line is ever built from a name. Tests use a fake that records.

#include <filesystem>

namespace verolith::ui {

class FileOpener {
public:
    virtual ~FileOpener() = default;
    // False when the desktop refused.
    virtual bool openFile(const std::filesystem::path& file) = 0;
    // The folder itself, shown in the file manager.
    virtual void showFolder(const std::filesystem::path& folder) = 0;
    // The folder holding the item, with the item selected where the file manager can.
    virtual void showItem(const std::filesystem::path& item) = 0;
};

// QDesktopServices for opening; the freedesktop FileManager1 interface on the session
// bus for showing, with the folder opened as a file when no file manager answers.
class DesktopFileOpener : public FileOpener {
public:
    bool openFile(const std::filesystem::path& file) override;
    void showFolder(const std::filesystem::path& folder) override;
    void showItem(const std::filesystem::path& item) override;
};

} // namespace verolith::ui
