#include "base/paths.h"

#include <gtest/gtest.h>

#include "platform/files.h"
#include "support/tempdir.h"

namespace {

TEST(Paths, NormalizePath) {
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
    makeFolder("textures");
    makeFolders("textures/build/");
    EXPECT_TRUE(isFolder("textures/build"));
    makeFolders("a\\b/../c/d");
    EXPECT_TRUE(isFolder("a/c/d"));
    EXPECT_FALSE(isFolder("a/b"));
    makeFolders(dir.path() + "/abs/one");
    EXPECT_TRUE(isFolder(dir.path() + "/abs/one"));
    makeFolders("");
}

}  // namespace
