#pragma once
// The main window's controls, found by their object names as any tool that drives
// the window would find them. A missing name ends the test program: every test that
// asks for one would fail on it.

#include "platform/drives.h"
#include "ui/disk_list_panel.h"
#include "ui/file_list_model.h"
#include "ui/file_list_pane.h"
#include "ui/folder_tree_model.h"
#include "ui/main_window.h"

#include <QAbstractItemView>
#include <QAction>
#include <QApplication>
#include <QLabel>
#include <QTest>
#include <QTreeView>
#include <QtGlobal>

#include <filesystem>
#include <memory>

namespace verolith::testsupport {

template <typename T>
T* part(const QObject& window, const QString& name)
{
    T* found = window.findChild<T*>(name);
    if (!found)
        qFatal("no control named %s", qPrintable(name));
    return found;
}

inline ui::DiskListPanel* diskListPanel(const QObject& w) { return part<ui::DiskListPanel>(w, "CDList_panel1"); }
inline QTreeView* diskListView(const QObject& w) { return part<QTreeView>(w, "CDList_Lv"); }
inline ui::FileListPane* fileList(const QObject& w) { return part<ui::FileListPane>(w, "CDFilesPane"); }
inline ui::FileListModel* fileListModel(const QObject& w)
{
    return qobject_cast<ui::FileListModel*>(part<QAbstractItemView>(w, "CDFiles")->model());
}
inline ui::FolderTreeModel* folderTreeModel(const QObject& w)
{
    return qobject_cast<ui::FolderTreeModel*>(part<QTreeView>(w, "CDTree_Tv")->model());
}
inline QLabel* statusPanel(const QObject& w, int index)
{
    return part<QLabel>(w, QStringLiteral("MainStatusBar_Panel%1").arg(index));
}
inline QAction* action(const QObject& w, const char* name) { return part<QAction>(w, QString::fromLatin1(name)); }

// The window over the catalogue in `home` (data folder `data`), started and shown as
// the program starts it; null when the data folder cannot be prepared. Without
// `drives` the window sees no optical drive.
inline std::unique_ptr<ui::MainWindow> openWindow(const std::filesystem::path& home, const std::filesystem::path& data,
                                                  platform::PlacementStore& placement,
                                                  platform::Drives* drives = nullptr)
{
    ui::StartupPaths paths{home, data, home / "tmp", home};
    auto window = drives ? std::make_unique<ui::MainWindow>(paths, placement, *drives)
                         : std::make_unique<ui::MainWindow>(paths, placement);
    if (!window->initialize())
        return nullptr;
    window->loadCatalogue();
    window->show();
    return window;
}

// The window made active, as keyboard tests need it; false when it never became so.
inline bool activate(QWidget& window)
{
    QApplication::setActiveWindow(&window);
    return QTest::qWaitForWindowActive(&window);
}

} // namespace verolith::testsupport
