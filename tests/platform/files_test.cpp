#include "platform/files.h"

#include <sys/stat.h>

#include <gtest/gtest.h>

#include <filesystem>

#include "support/tempdir.h"

namespace {

TEST(Files, FindsNamesIgnoringCase) {
    TempDir dir;
    makeFolder("Maps");
    writeText("Maps/E1L1.MAP", "x");
    writeText("tiles034.art", "y");
    EXPECT_EQ(findFileForReading("Maps/E1L1.MAP"), "Maps/E1L1.MAP");
    EXPECT_EQ(findFileForReading("maps/e1l1.map"), "Maps/E1L1.MAP");
    EXPECT_EQ(findFileForReading("./MAPS/e1L1.Map"), "./Maps/E1L1.MAP");
    EXPECT_EQ(findFileForReading("TILES034.ART"), "tiles034.art");
    EXPECT_EQ(findFileForReading(dir.path() + "/maps/e1l1.map"), dir.path() + "/Maps/E1L1.MAP");
    EXPECT_EQ(findFileForReading("maps"), "");  // a folder is not a file to read
    EXPECT_EQ(findFileForReading("missing.map"), "");
    std::vector<uint8_t> bytes;
    EXPECT_TRUE(readWholeFile("TILES034.art", bytes));
    EXPECT_EQ(bytes, std::vector<uint8_t>{'y'});
}

TEST(Files, RangedReadsStopAtTheEndOfTheFile) {
    TempDir dir;
    writeText("Data.bin", "0123456789");
    makeFolder("folder");
    readFile_t in;
    EXPECT_FALSE(openReading(in, "absent.bin"));
    EXPECT_FALSE(openReading(in, "folder"));
    ASSERT_TRUE(openReading(in, "data.BIN"));
    EXPECT_EQ(in.size, 10u);
    struct Case {
        uint64_t offset, count;
        std::string bytes;
    } cases[] = {{0, 10, "0123456789"}, {3, 4, "3456"}, {8, 100, "89"}, {10, 1, ""}, {UINT64_MAX, UINT64_MAX, ""}};
    for (const Case& c : cases) {
        std::vector<uint8_t> bytes{'x'};
        EXPECT_TRUE(readRange(in, c.offset, c.count, bytes)) << c.offset;
        EXPECT_EQ(std::string(bytes.begin(), bytes.end()), c.bytes) << c.offset;
    }
    closeReading(in);
    std::vector<uint8_t> bytes;
    EXPECT_FALSE(readRange(in, 0, 1, bytes));
}

TEST(Files, SeveralCaseMatchesTakeTheFirstInSortedOrder) {
    TempDir dir;
    writeText("b.MAP", "upper");
    writeText("b.map", "lower");
    writeText("B.Map", "mixed");
    EXPECT_EQ(findFileForReading("B.MAP"), "B.Map");
}

TEST(Files, PlainFilesAreWritableRegularFiles) {
    TempDir dir;
    writeText("plain.map", "x");
    writeText("locked.map", "x");
    ::chmod("locked.map", 0444);
    makeFolder("folder.map");
    EXPECT_TRUE(isPlainFile("plain.map"));
    EXPECT_FALSE(isPlainFile("locked.map"));
    EXPECT_FALSE(isPlainFile("folder.map"));
    EXPECT_FALSE(isPlainFile("absent.map"));
}

TEST(Files, ReplaceWritesCompleteFilesOnly) {
    TempDir dir;
    std::string reason;
    writeText("out.map", "old");
    ASSERT_TRUE(writeFileReplacing("out.map", "new!", 4, reason)) << reason;
    EXPECT_EQ(readText("out.map"), "new!");

    writeText("locked.map", "keep");
    ::chmod("locked.map", 0444);
    EXPECT_FALSE(writeFileReplacing("locked.map", "x", 1, reason));
    EXPECT_EQ(reason, "Permission denied");
    EXPECT_EQ(readText("locked.map"), "keep");

    makeFolder("folder.map");
    EXPECT_FALSE(writeFileReplacing("folder.map", "x", 1, reason));
    EXPECT_EQ(reason, "Is a directory");
    EXPECT_TRUE(isFolder("folder.map"));

    EXPECT_FALSE(writeFileReplacing("missing/out.map", "x", 1, reason));
    EXPECT_EQ(reason, "No such file or directory");
}

TEST(Files, FailurePartWayLeavesTheDestinationAndNoTemporary) {
    TempDir dir;
    writeText("out.map", "old");
    replaceFile_t out;
    ASSERT_TRUE(openReplace(out, "out.map"));
    const std::string partial = "partial";
    writeReplace(out, partial.data(), partial.size());
    // Never committed: the destination keeps its bytes (the temporary file is
    // removed by hand).
    std::fclose(out.file);
    std::remove(out.temporary.c_str());
    EXPECT_EQ(readText("out.map"), "old");

    // A write that fails (a full disk) keeps the destination too.
    if (fileExists("/dev/full")) {
        ASSERT_TRUE(openReplace(out, "out.map"));
        std::fclose(out.file);
        out.file = std::fopen("/dev/full", "wb");
        std::string big(1 << 16, 'x');
        writeReplace(out, big.data(), big.size());
        EXPECT_FALSE(commitReplace(out));
        EXPECT_EQ(out.reason, "No space left on device");
        EXPECT_EQ(readText("out.map"), "old");
    }
    int entries = 0;
    for (auto& entry : std::filesystem::directory_iterator(".")) {
        (void)entry;
        ++entries;
    }
    EXPECT_EQ(entries, 1);
}

}  // namespace
