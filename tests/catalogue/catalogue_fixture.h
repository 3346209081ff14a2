/*
 * Gives each catalogue test a temporary data folder holding one scanned disk, whose listing is
 * loaded as a tree, and a UserCatalogue under a writer lock. The constructor writes the listing
 * under CD<diskId>, loads it into disk, then loads the catalogue, which looks up disk names
 * through diskName. Tests use folder to find tree nodes by name, folders to wrap them as a
 * DiskSelection, and topFolder to add catalogue folders. answer supplies a fixed reply to the
 * folder-kind question.
 */
#pragma once
// A data folder with one scanned disk and an empty user catalogue, for the tests of
// the catalogue's changes.

#include "catalogue/user_catalogue.h"
#include "store/listing_tree.h"
#include "support/temp_dir.h"
#include "support/writer_lock.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>

namespace verolith::testsupport {

// E: holds DOCS with readme.txt, DOCS\SUB with s.txt and DOCS\pack.zip with a.txt.
inline const std::string kCatalogueDiskListing = "0\\E:*30.12.1899*1750\r\n"                 // 1
                                                 "1\\DOCS*01.02.2004 10:15:00*1755\r\n"      // 2
                                                 "readme.txt*250*01.02.2004 10:15:00\r\n"    // 3
                                                 "2\\SUB*01.02.2004 10:15:00*5\r\n"          // 4
                                                 "s.txt*5*01.02.2004 10:15:00\r\n"           // 5
                                                 "2\\pack.zip|*01.02.2004 10:15:00*1500\r\n" // 6
                                                 "a.txt*3000*15.01.2004 9:00:00\r\n";        // 7

inline constexpr char kCatalogueDiskId[] = "5a1f00c2";

// Members are initialised in declaration order, so dir, diskId and diskName exist before the
// catalogue is built from dir.path(). The lookup lambda reads diskId and diskName each time it is
// called, so changing them later changes what it returns. Any id other than diskId maps to an
// empty string.
struct CatalogueFixture {
    CatalogueFixture()
        : catalogue(dir.path(), [this](std::string_view id) { return id == diskId ? diskName : std::string(); })
    {
        std::filesystem::create_directories(dir / "Files");
        writeListing(kCatalogueDiskListing);
        catalogue.load();
    }

    // Replaces the disk's listing file and reloads disk. Nodes handed out by earlier folder calls
    // belong to the replaced tree.
    void writeListing(const std::string& bytes)
    {
        std::filesystem::create_directories(dir / ("CD" + diskId));
        writeBytes(dir / ("CD" + diskId) / "Files.Lst", bytes);
        disk = store::loadFileTree(dir / ("CD" + diskId) / "Files.Lst");
    }

    // Depth-first search over the loaded tree, returning the first node whose name matches
    // exactly, case included.
    const store::TDiskTreeNode& folder(std::string_view name) const
    {
        const store::TDiskTreeNode* found = nullptr;
        std::vector<const store::TDiskTreeNode*> stack{disk.tree.root()};
        while (!stack.empty() && !found) {
            const store::TDiskTreeNode* n = stack.back();
            stack.pop_back();
            if (n->name == name)
                found = n;
            for (const auto& c : n->children)
                stack.push_back(c.get());
        }
        EXPECT_TRUE(found) << name;
        return *found;
    }

    // The selection points at disk.tree.files, so it is valid only while this fixture and its
    // current listing live.
    catalogue::DiskSelection folders(std::vector<const store::TDiskTreeNode*> list) const
    {
        catalogue::DiskSelection rows{diskId, diskName, &disk.tree.files, nullptr, {}, {}};
        rows.folders = std::move(list);
        return rows;
    }

    // A new top-level catalogue folder.
    catalogue::ThemesNode& topFolder(const std::string& caption)
    {
        // A null parent makes the folder a top-level one; a result that is not done fails the
        // test.
        auto result = catalogue.addFolder(lock, nullptr, false, caption);
        EXPECT_TRUE(result.done());
        return *result.node;
    }

    std::string treeFile() const { return readBytes(dir / "Tree.tre"); }

    TempDir dir;
    std::string diskId = kCatalogueDiskId;
    std::string diskName = "Documents";
    store::CatalogueLock lock = writerLock(dir.path());
    store::ListingLoad disk;
    catalogue::UserCatalogue catalogue;
};

// Each call of the returned function adds one to *asked when a counter is given, so a test can
// check how many times the question was put. It always answers kind.
inline catalogue::AskFolderKind answer(catalogue::FolderAddKind kind, int* asked = nullptr)
{
    return [kind, asked]() -> std::optional<catalogue::FolderAddKind> {
        if (asked)
            ++*asked;
        return kind;
    };
}

} // namespace verolith::testsupport
