#include "platform/files.h"

#include <gtest/gtest.h>

#include <csignal>
#include <filesystem>
#include <new>
#include <set>

#ifndef _WIN32
#include <sys/resource.h>
#endif

#include "support/platformvalues.h"
#include "support/tempdir.h"

namespace {

// What a lookup finds for a name asked in another case: the name as asked
// where the system ignores case itself, else the entry's own name.
std::string found(const std::string& asked, const std::string& onDisk) {
    return lookupKeepsAskedName ? asked : onDisk;
}

TEST(Files, FindsNamesIgnoringCase) {
    TempDir dir;
    makeFolder("Maps");
    writeText("Maps/E1L1.MAP", "x");
    writeText("tiles034.art", "y");
    EXPECT_EQ(findFileForReading("Maps/E1L1.MAP"), "Maps/E1L1.MAP");
    EXPECT_EQ(findFileForReading("maps/e1l1.map"), found("maps/e1l1.map", "Maps/E1L1.MAP"));
    EXPECT_EQ(findFileForReading("./MAPS/e1L1.Map"), found("./MAPS/e1L1.Map", "./Maps/E1L1.MAP"));
    EXPECT_EQ(findFileForReading("TILES034.ART"), found("TILES034.ART", "tiles034.art"));
    EXPECT_EQ(findFileForReading(dir.path() + "/maps/e1l1.map"),
              found(dir.path() + "/maps/e1l1.map", dir.path() + "/Maps/E1L1.MAP"));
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
    if (lookupKeepsAskedName) GTEST_SKIP() << "names that differ only in case name one file here";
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
    makeReadOnly("locked.map");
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
    makeReadOnly("locked.map");
    EXPECT_FALSE(writeFileReplacing("locked.map", "x", 1, reason));
    EXPECT_EQ(reason, readOnlyReason());
    EXPECT_EQ(readText("locked.map"), "keep");

    makeFolder("folder.map");
    EXPECT_FALSE(writeFileReplacing("folder.map", "x", 1, reason));
    EXPECT_EQ(reason, folderReason());
    EXPECT_TRUE(isFolder("folder.map"));

    EXPECT_FALSE(writeFileReplacing("missing/out.map", "x", 1, reason));
    EXPECT_EQ(reason, missingFolderReason());
}

std::set<std::string> entriesHere() {
    std::set<std::string> names;
    for (auto& entry : std::filesystem::directory_iterator(".")) names.insert(entry.path().filename().string());
    return names;
}

TEST(Files, FailurePartWayLeavesTheDestinationAndNoTemporary) {
    TempDir dir;
    writeText("out.map", "old");
    replaceFile_t out;
    ASSERT_TRUE(openReplace(out, "out.map"));
    const std::string partial = "partial";
    writeReplace(out, partial.data(), partial.size());
    // Given up: the destination keeps its bytes and the temporary file goes;
    // giving up again does nothing.
    abandonReplace(out);
    EXPECT_EQ(out.file, nullptr);
    abandonReplace(out);
    EXPECT_EQ(readText("out.map"), "old");
    EXPECT_EQ(entriesHere(), std::set<std::string>{"out.map"});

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
    EXPECT_EQ(entriesHere(), std::set<std::string>{"out.map"});
}

// How many files the process has open, where the system lists them; -1
// elsewhere.
long openFileCount() {
    std::error_code error;
    if (*openFilesFolder == '\0' || !std::filesystem::is_directory(openFilesFolder, error)) return -1;
    return long(std::distance(std::filesystem::directory_iterator(openFilesFolder),
                              std::filesystem::directory_iterator()));
}

// Memory running out part way (any exception) drops the replacements on the
// way: a file being written and a batch's queued files are given up, their
// destinations keep their bytes, and no temporary file stays behind or open.
// A record moved hands its file over; one written over gives up its own.
TEST(Files, ReplacementsDroppedOnTheWayLeaveNothingBehind) {
    TempDir dir;
    writeText("out.map", "old");
    writeText("1.wal", "old1");
    long before = openFileCount();
    try {
        replaceFile_t out;
        ASSERT_TRUE(openReplace(out, "out.map"));
        writeReplace(out, "partial", 7);
        replaceBatch_t batch;
        std::string reason;
        for (const char* name : {"1.wal", "2.wal", "3.wal"})
            ASSERT_TRUE(queueReplace(batch, name, "new!", 4, reason)) << reason;
        throw std::bad_alloc();
    } catch (const std::bad_alloc&) {
    }
    EXPECT_EQ(readText("out.map"), "old");
    EXPECT_EQ(readText("1.wal"), "old1");
    EXPECT_EQ(entriesHere(), (std::set<std::string>{"out.map", "1.wal"}));
    EXPECT_EQ(openFileCount(), before);

    replaceFile_t first, second;
    ASSERT_TRUE(openReplace(first, "a.map"));
    writeReplace(first, "a", 1);
    ASSERT_TRUE(openReplace(second, "b.map"));
    writeReplace(second, "b", 1);
    first = std::move(second);
    EXPECT_EQ(second.file, nullptr);
    EXPECT_TRUE(commitReplace(first)) << first.reason;
    EXPECT_EQ(readText("b.map"), "b");
    EXPECT_EQ(entriesHere(), (std::set<std::string>{"out.map", "1.wal", "b.map"}));
    EXPECT_EQ(openFileCount(), before);
}

// Queued files appear only at the batch's end, all of them, with nothing
// else left behind. A read-only destination in the middle is refused when it
// is queued, and the files around it are still written; a destination that
// turns into a folder before the end is reported by the end and stays.
TEST(Files, BatchPutsEveryQueuedFileInPlaceAtItsEnd) {
    TempDir dir;
    writeText("1.wal", "old1");
    writeText("2.wal", "old2");
    makeReadOnly("2.wal");
    replaceBatch_t batch;
    std::string reason;
    EXPECT_TRUE(queueReplace(batch, "1.wal", "new1", 4, reason)) << reason;
    EXPECT_FALSE(queueReplace(batch, "2.wal", "new2", 4, reason));
    EXPECT_EQ(reason, readOnlyReason());
    EXPECT_TRUE(queueReplace(batch, "3.wal", "new3", 4, reason)) << reason;
    EXPECT_TRUE(queueReplace(batch, "4.wal", "new4", 4, reason)) << reason;
    EXPECT_FALSE(replaceBatchFull(batch));
    EXPECT_EQ(readText("1.wal"), "old1");
    EXPECT_FALSE(fileExists("3.wal"));
    makeFolder("4.wal");

    std::vector<replaceFailure_t> failures = finishReplaceBatch(batch);
    ASSERT_EQ(failures.size(), 1u);
    EXPECT_EQ(failures[0].destination, "4.wal");
    EXPECT_EQ(failures[0].reason, folderReason());
    EXPECT_TRUE(batch.files.empty());
    EXPECT_EQ(readText("1.wal"), "new1");
    EXPECT_EQ(readText("2.wal"), "old2");
    EXPECT_EQ(readText("3.wal"), "new3");
    EXPECT_TRUE(isFolder("4.wal"));
    EXPECT_EQ(entriesHere(), (std::set<std::string>{"1.wal", "2.wal", "3.wal", "4.wal"}));
}

// A destination that was absent when its file was opened but stands there
// by the time the file is put in place is dealt with like any existing one:
// a plain file is replaced, a read-only one refused and kept. The single
// commit and the batch agree.
TEST(Files, DestinationAppearingBeforeThePlacingIsReplacedOrRefused) {
    TempDir dir;
    replaceBatch_t batch;
    std::string reason;
    for (const char* name : {"new.wal", "plain.wal", "locked.wal"})
        ASSERT_TRUE(queueReplace(batch, name, "new!", 4, reason)) << name << ": " << reason;
    replaceFile_t single;
    ASSERT_TRUE(openReplaceWith(single, "single.map", "new!", 4, reason)) << reason;
    for (const char* name : {"plain.wal", "locked.wal", "single.map"}) writeText(name, "appeared");
    makeReadOnly("locked.wal");

    EXPECT_TRUE(commitReplace(single)) << single.reason;
    std::vector<replaceFailure_t> failures = finishReplaceBatch(batch);
    ASSERT_EQ(failures.size(), 1u);
    EXPECT_EQ(failures[0].destination, "locked.wal");
    EXPECT_EQ(failures[0].reason, readOnlyReason());
    EXPECT_EQ(readText("new.wal"), "new!");
    EXPECT_EQ(readText("plain.wal"), "new!");
    EXPECT_EQ(readText("locked.wal"), "appeared");
    EXPECT_EQ(readText("single.map"), "new!");
    EXPECT_EQ(entriesHere(), (std::set<std::string>{"new.wal", "plain.wal", "locked.wal", "single.map"}));
}

// The files a batch replaces are held until they are let go at its end: none
// stays open afterwards, whether it was replaced or refused. Counted where
// the system lists a process's open files.
TEST(Files, BatchEndsWithNoFileLeftOpen) {
    if (openFileCount() < 0) GTEST_SKIP() << "no list of open files here";
    TempDir dir;
    std::vector<std::string> names;
    for (int k = 0; k < 20; ++k) {
        names.push_back(std::to_string(k) + ".tga");
        writeText(names.back(), "old");
    }
    auto before = openFileCount();
    replaceBatch_t batch;
    std::string reason;
    for (const std::string& name : names) ASSERT_TRUE(queueReplace(batch, name, "new!", 4, reason)) << reason;
    std::filesystem::remove("7.tga");
    makeFolder("7.tga");
    std::vector<replaceFailure_t> failures = finishReplaceBatch(batch);
    EXPECT_EQ(openFileCount(), before);
    ASSERT_EQ(failures.size(), 1u);
    EXPECT_EQ(failures[0].destination, "7.tga");
    for (const std::string& name : names) {
        if (name == "7.tga") continue;
        EXPECT_EQ(readText(name), "new!") << name;
    }
}

// A run that stops between the writes and the renames: every destination
// keeps its old bytes and no temporary file is left.
TEST(FilesDeathTest, BatchStoppedBeforeItsEndLeavesEveryDestinationAsItWas) {
    TempDir dir;
    writeText("1.wal", "old1");
    writeText("2.wal", "old2");
    EXPECT_EXIT(
        {
            replaceBatch_t batch;
            std::string reason;
            queueReplace(batch, "1.wal", "new1", 4, reason);
            queueReplace(batch, "2.wal", "new2", 4, reason);
            queueReplace(batch, "3.wal", "new3", 4, reason);
            std::raise(SIGTERM);
        },
        [](int status) { return endedBySignal(status, SIGTERM); }, "");
    EXPECT_EQ(readText("1.wal"), "old1");
    EXPECT_EQ(readText("2.wal"), "old2");
    EXPECT_EQ(entriesHere(), (std::set<std::string>{"1.wal", "2.wal"}));
}

#ifndef _WIN32
// Three files queued under a file-size limit that the middle one passes: 0
// when it alone is refused, with the system's reason, and the others are
// put in place with nothing else left behind.
int queuePastFileSizeLimit() {
    std::signal(SIGXFSZ, SIG_IGN);
    rlimit limit{1024, 1024};
    ::setrlimit(RLIMIT_FSIZE, &limit);
    replaceBatch_t batch;
    std::string reason, big(4096, 'x');
    bool ok = queueReplace(batch, "1.wal", "new1", 4, reason);
    ok &= !queueReplace(batch, "big.wal", big.data(), big.size(), reason) && reason == "File too large";
    ok &= queueReplace(batch, "2.wal", "new2", 4, reason);
    ok &= finishReplaceBatch(batch).empty();
    ok &= readText("big.wal") == "old" && readText("1.wal") == "new1" && readText("2.wal") == "new2";
    ok &= entriesHere() == std::set<std::string>{"1.wal", "2.wal", "big.wal"};
    return ok ? 0 : 1;
}

// A queued file whose bytes cannot all be written is given up once: its
// temporary file goes and the batch goes on.
TEST(FilesDeathTest, QueuedFileThatCannotBeWrittenIsGivenUpOnce) {
    TempDir dir;
    writeText("big.wal", "old");
    EXPECT_EXIT(std::exit(queuePastFileSizeLimit()), ::testing::ExitedWithCode(0), "");
}
#endif

}  // namespace
