/*
 * Checks the path functions, first on text alone and then against real folders. Tests that touch
 * the disk first create a TempDir, and their relative names resolve inside it. The package test
 * chains three functions: the package name comes from the input map, the folder from the output
 * map, and relativePath leads from that folder to the package.
 */
#include "base/paths.h"

#include <gtest/gtest.h>

#include "platform/files.h"
#include "support/platformvalues.h"
#include "support/tempdir.h"

namespace {

TEST(Paths, NormalizePath) {
    // A ".." removes the part before it; with none left it stays, so "a/b/../../../c" gives
    // "../c/". Results end in a slash unless they are empty.
    struct Case {
        const char* in;
        const char* out;
    } cases[] = {
        {"tex\\build", "tex/build/"},
        {"./tex/../maps/./e1", "maps/e1/"},
        {"../../tex", "../../tex/"},
        {"a/b/../../../c", "../c/"},
        {"a//../b", "a/b/"},
        {" tex / build ", "tex/build/"},
        {"", ""},
        {"   ", ""},
        {"C:\\Games\\tex", "C:/Games/tex/"},
        // An absolute path stays absolute.
        {"/a/b", "/a/b/"},
        {"/data/tex", "/data/tex/"},
        {"\\data\\..\\tex\\", "/tex/"},
    };
    for (const Case& c : cases) {
        std::string path = c.in;
        normalizePath(path);
        EXPECT_EQ(path, c.out) << "input: '" << c.in << "'";
    }
}

TEST(Paths, MakeFoldersCreatesOnlyWhatIsMissing) {
    TempDir dir;
    std::string reason;
    // Already there when makeFolders runs, so it must be passed over and only "build" made.
    makeFolder("textures");
    EXPECT_TRUE(makeFolders("textures/build/", reason));
    EXPECT_TRUE(isFolder("textures/build"));
    // The ".." cancels "b" before folders are made, so a/b must not appear.
    EXPECT_TRUE(makeFolders("a\\b/../c/d", reason));
    EXPECT_TRUE(isFolder("a/c/d"));
    EXPECT_FALSE(isFolder("a/b"));
    EXPECT_TRUE(makeFolders(dir.path() + "/abs/one", reason));
    EXPECT_TRUE(isFolder(dir.path() + "/abs/one"));
    EXPECT_TRUE(makeFolders("", reason));
}

TEST(Paths, MakeFoldersGivesTheReasonOfTheFirstFolderItCannotMake) {
    TempDir dir;
    // A plain file stands where the first folder would have to be.
    writeText("file", "x");
    std::string reason;
    EXPECT_FALSE(makeFolders("file/sub/", reason));
    EXPECT_EQ(reason, notAFolderReason());
    EXPECT_FALSE(makeFolders("/proc/none/", reason));
    EXPECT_FALSE(reason.empty());
}

TEST(Paths, PackageSeenFromTheOutputMapsFolder) {
    TempDir dir;
    // The temporary folder's own name: seen from its parent, the package lies at that name plus
    // "/e1m1.wad".
    std::string here = dir.path().substr(dir.path().find_last_of("/\\") + 1);
    struct case_t {
        std::string input, output, wad;
    };
    // The package beside the input map, named from the output map's folder.
    const case_t cases[] = {
        {"e1m1.map", "e1m1_q1.map", "e1m1.wad"},
        {"maps/e1m1.map", "maps/q1.map", "e1m1.wad"},
        {"maps/e1m1.map", "out/e1m1.map", "../maps/e1m1.wad"},
        {"maps/e1m1.map", "q1.map", "maps/e1m1.wad"},
        {"e1m1.map", "out/deep/q1.map", "../../e1m1.wad"},
        {"./maps/../maps/e1m1.map", "out/./q1.map", "../maps/e1m1.wad"},
        {"maps.old/e1m1", "maps.old/q1.map", "e1m1.wad"},
        {dir.path() + "/maps/e1m1.map", "maps/q1.map", "e1m1.wad"},
        {"e1m1.map", dir.path() + "/out/q1.map", "../e1m1.wad"},
        {"e1m1.map", "../q1.map", here + "/e1m1.wad"},  // beside the current folder
    };
    for (const case_t& c : cases) {
        // An empty first argument takes the name from the input map: maps/e1m1.map gives
        // maps/e1m1.wad, which from "out" is ../maps/e1m1.wad. The dot in "maps.old/e1m1" belongs
        // to the folder and is not cut as an extension.
        std::string package = texturePackageName("", c.input);
        EXPECT_EQ(relativePath(package, folderOf(c.output)), c.wad) << c.input << " from " << c.output;
    }
    EXPECT_EQ(texturePackageName("textures/e1", "maps/e1m1.map"), "textures/e1.wad");
    EXPECT_EQ(folderOf("e1m1.map"), ".");
    EXPECT_EQ(folderOf("/e1m1.map"), "/");
}

}  // namespace
