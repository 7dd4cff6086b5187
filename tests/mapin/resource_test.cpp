/*
 * Checks how a named resource gets into a memory stream: from a file on disk first, else from a
 * GRP or RFF container, and which requests are refused. The tests build containers in memory with
 * packGrp and packRff, damage some of them at chosen offsets and write them to a temporary
 * directory. Loads that need a newly written container go through loadFrom, which also drops the
 * one held open from an earlier call; the tests about reuse call loadResource directly. xorDecode
 * and rffDirectorySeed are also checked alone, against keys worked out here.
 */
#include "mapin/resource.h"

#include <gtest/gtest.h>

#include <climits>
#include <cstdio>

#include "support/containers.h"
#include "support/lebytes.h"
#include "support/platformvalues.h"
#include "support/tempdir.h"

namespace {

std::vector<uint8_t> bytesOf(const std::string& text) { return {text.begin(), text.end()}; }

std::vector<uint8_t> pattern(size_t size) {
    std::vector<uint8_t> bytes(size);
    // The cast keeps the low byte: 5, 18, 31 and so on. As 13 is odd, all 256 values occur before
    // the first repeats, so data read from a slightly wrong offset does not compare equal.
    for (size_t i = 0; i < size; ++i) bytes[i] = static_cast<uint8_t>(i * 13 + 5);
    return bytes;
}

// Loads `name` with `container` written as the -Group file `groupName`.
bool loadFrom(const std::string& groupName, const std::vector<uint8_t>& container, const std::string& name,
              memStream_t& stream) {
    writeBytes(groupName, container);
    // Rewritten in place, perhaps within one tick of the file clock.
    releaseContainer();
    return loadResource(stream, name, groupName);
}

std::vector<uint8_t> streamBytes(const memStream_t& stream) {
    // These are EXPECT checks, so a wrong size or position is recorded and the caller still gets
    // the bytes for its own comparison.
    EXPECT_EQ(stream.size, stream.data.size());
    EXPECT_EQ(stream.position, 0u);
    return stream.data;
}

// Byte i is XORed with the low byte of (seed + i) / divisor. With seed 0 and divisor 2 the key is
// 0, 0, 1, 1, which buffers of zeros show directly. In the 0x1FF row the sums are 0x1FF and 0x200,
// so the key bytes are 0xFF and 0x00.
TEST(XorDecode, CombinesEachByteWithTheSeedSequence) {
    struct Case {
        int32_t seed, count, divisor;
        std::vector<uint8_t> before, after;
    } cases[] = {
        {0, 4, 2, {0, 0, 0, 0}, {0, 0, 1, 1}},
        {77, 3, 1, {0, 0, 0}, {77, 78, 79}},
        {0x1FF, 2, 1, {0xFF, 0x0F}, {0x00, 0x0F}},  // only the low byte of seed + i
        {5, 0, 1, {0, 0}, {5, 6}},                  // count 0: the whole buffer
        {5, 9, 1, {0, 0}, {5, 6}},                  // count past the end: the whole buffer
        {5, 1, 1, {0, 0}, {5, 0}},
        {6, 2, 0, {0, 0}, {6, 7}},                  // divisor 0 acts as 1
        {INT32_MAX, 2, 1, {0, 0}, {0xFF, 0x00}},    // the sum does not overflow
        {-3, 2, 2, {0, 0}, {0xFF, 0xFF}},           // division truncates toward zero: -1, -1
    };
    for (const Case& c : cases) {
        std::vector<uint8_t> buffer = c.before;
        xorDecode(buffer.data(), static_cast<uint32_t>(buffer.size()), c.seed, c.count, c.divisor);
        EXPECT_EQ(buffer, c.after) << "seed " << c.seed;
        // XOR with the same key undoes itself, so one routine scrambles and restores, provided
        // seed, count and divisor are the same both times.
        xorDecode(buffer.data(), static_cast<uint32_t>(buffer.size()), c.seed, c.count, c.divisor);
        EXPECT_EQ(buffer, c.before) << "the same call restores, seed " << c.seed;
    }
    xorDecode(nullptr, 4, 0, 4, 1);  // no buffer: nothing happens
}

TEST(LoadResource, ReadsFromDiskBeforeTheContainer) {
    TempDir dir;
    writeBytes("e1l1.map", bytesOf("disk"));
    // E1L1.MAP exists in both places with different bytes, which tells the sources apart; E1L2.MAP
    // is only in the container.
    std::vector<uint8_t> grp = packGrp({{"E1L1.MAP", bytesOf("grp")}, {"E1L2.MAP", bytesOf("grp 2")}});
    memStream_t stream;
    ASSERT_TRUE(loadFrom("game.grp", grp, "e1l1.map", stream));
    EXPECT_EQ(streamBytes(stream), bytesOf("disk"));
    ASSERT_TRUE(loadResource(stream, "e1l2.map", "game.grp"));
    EXPECT_EQ(streamBytes(stream), bytesOf("grp 2"));
}

TEST(LoadResource, FailsWithoutTouchingTheStream) {
    TempDir dir;
    writeBytes("empty.map", {});
    // The bytes are a well-formed GRP that holds A.MAP, so only the extension of game.zip can make
    // the later load fail.
    writeBytes("game.zip", packGrp({{"A.MAP", bytesOf("x")}}));
    memStream_t stream;
    fillStream(stream, bytesOf("old"));
    EXPECT_FALSE(loadResource(stream, "", ""));
    EXPECT_FALSE(loadResource(stream, "   ", ""));
    EXPECT_FALSE(loadResource(stream, "empty.map", ""));  // on disk but empty: the container is not asked
    EXPECT_FALSE(loadResource(stream, "a.map", ""));      // no container named
    EXPECT_FALSE(loadResource(stream, "a.map", "game.zip"));  // not a known container type
    EXPECT_FALSE(loadResource(stream, "a.map", "missing.grp"));
    EXPECT_EQ(stream.data, bytesOf("old"));
}

// Case and the blanks around a stored name do not matter, but the rest must match to the last
// character: neither e1l1 nor e1l1.ma finds E1L1.MAP. A name with a folder is not found even
// though an entry is stored as A/B.MAP, and an entry of size zero counts as absent.
TEST(LoadResource, FindsGrpEntriesByWholeLowerCasedName) {
    TempDir dir;
    std::vector<uint8_t> grp = packGrp({{"TILES000.ART", bytesOf("art")},
                                        {"E1L1.MAP", bytesOf("map one")},
                                        {"  PAD.PAL  ", bytesOf("spaces")},
                                        {"A/B.MAP", bytesOf("folder")},
                                        {"EMPTY.MAP", {}}});
    for (const char* groupName : {"duke3d.grp", "GAME.DAT", "x.Grp"}) {
        memStream_t stream;
        ASSERT_TRUE(loadFrom(groupName, grp, "e1l1.map", stream)) << groupName;
        EXPECT_EQ(streamBytes(stream), bytesOf("map one"));
    }
    struct Case {
        const char* name;
        bool found;
    } cases[] = {
        {"E1L1.map", true}, {"pad.pal", true},    {"e1l1", false},      {"e1l1.ma", false},
        {"maps/e1l1.map", false}, {"a/b.map", false}, {"empty.map", false}, {"tiles000.art", true},
    };
    for (const Case& c : cases) {
        memStream_t stream;
        EXPECT_EQ(loadFrom("game.grp", grp, c.name, stream), c.found) << c.name;
    }
}

TEST(LoadResource, ChecksTheWholeGrpSignature) {
    TempDir dir;
    std::vector<uint8_t> grp = packGrp({{"A.MAP", bytesOf("x")}});
    memStream_t stream;
    ASSERT_TRUE(loadFrom("game.grp", grp, "a.map", stream));
    // Bytes 0 and 11 are the two ends of the 12-byte signature, so a comparison that starts late
    // or stops early is noticed. XOR with 0x20 flips the case of an ASCII letter.
    for (size_t i : {0, 11}) {
        std::vector<uint8_t> damaged = grp;
        damaged[i] ^= 0x20;  // a case change is a different signature
        EXPECT_FALSE(loadFrom("game.grp", damaged, "a.map", stream)) << i;
    }
    EXPECT_FALSE(loadFrom("game.grp", packGrp({}), "a.map", stream));
}

// Base name and extension must both match: blood does not find BLOOD.MAP, and the entry without an
// extension is asked for with its dot kept, as noext. Unlike in a GRP, an entry of size zero is
// found and gives an empty stream.
TEST(LoadResource, FindsRffEntriesByBaseNameAndExtension) {
    TempDir dir;
    std::vector<uint8_t> small = pattern(100), large = pattern(1000);
    std::vector<containerFile_t> files = {
        {"BLOOD.MAP", small}, {"TILES000.ART", large}, {"EMPTY.MAP", {}}, {"NOEXT", bytesOf("n")}};
    for (auto [major, minor] : {std::pair{2, 0}, {3, 0}, {3, 1}}) {
        SCOPED_TRACE(std::to_string(major) + "." + std::to_string(minor));
        std::vector<uint8_t> rff = packRff(files, major, minor);
        memStream_t stream;
        ASSERT_TRUE(loadFrom("blood.rff", rff, "blood.map", stream));
        EXPECT_EQ(streamBytes(stream), small);
        ASSERT_TRUE(loadFrom("BLOOD.RFF", rff, "TILES000.ART", stream));
        EXPECT_EQ(streamBytes(stream), large);
        ASSERT_TRUE(loadFrom("blood.rff", rff, "noext.", stream));
        EXPECT_EQ(streamBytes(stream), bytesOf("n"));
        memStream_t empty;
        ASSERT_TRUE(loadFrom("blood.rff", rff, "empty.map", empty));
        EXPECT_EQ(empty.size, 0u);
        EXPECT_FALSE(loadFrom("blood.rff", rff, "blood", stream));
        EXPECT_FALSE(loadFrom("blood.rff", rff, "maps/blood.map", stream));
    }
}

// Looks at the packed bytes without loading them, to show that packRff really scrambles version 3
// data and the loads elsewhere have something to undo.
TEST(LoadResource, Rff3ScramblesOnlyTheFirst256BytesOfAFile) {
    std::vector<uint8_t> large = pattern(1000);
    std::vector<uint8_t> rff2 = packRff({{"T.ART", large}}, 2);
    std::vector<uint8_t> rff3 = packRff({{"T.ART", large}}, 3);
    ASSERT_EQ(rff2.size(), rff3.size());
    // The data follows the 32-byte header in both.
    std::vector<uint8_t> plain(rff2.begin() + 32, rff2.begin() + 32 + 1000);
    std::vector<uint8_t> stored(rff3.begin() + 32, rff3.begin() + 32 + 1000);
    EXPECT_EQ(plain, large);
    EXPECT_NE(std::vector<uint8_t>(stored.begin(), stored.begin() + 256),
              std::vector<uint8_t>(large.begin(), large.begin() + 256));
    EXPECT_EQ(std::vector<uint8_t>(stored.begin() + 256, stored.end()),
              std::vector<uint8_t>(large.begin() + 256, large.end()));
}

// From version 3.1 on only entries flagged as scrambled are un-scrambled;
// 3.0 un-scrambles every entry, whatever its flags.
TEST(LoadResource, RffScramblesByVersionAndEntryFlag) {
    TempDir dir;
    // 300 bytes leave a tail of 44 beyond the scrambled part, so un-scrambling the whole entry
    // would give wrong bytes too.
    std::vector<uint8_t> data = pattern(300);
    struct Case {
        int minor;
        uint8_t flags;
        bool scrambled;
    } cases[] = {
        {0, 0, true}, {0, rffScrambledFlag, true}, {1, rffScrambledFlag, true},
        {1, 0, false}, {1, static_cast<uint8_t>(~rffScrambledFlag), false}, {2, 0x1F, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE("3." + std::to_string(c.minor) + " flags " + std::to_string(c.flags));
        // The 7 bytes of OTHER.ART come first, so A.MAP starts at 32 + 7 = 39 and its key has to
        // start at the entry, not at the data area.
        std::vector<uint8_t> rff = packRff({{"OTHER.ART", pattern(7)}, {"A.MAP", data, c.flags}}, 3, c.minor);
        std::vector<uint8_t> stored(rff.begin() + 32 + 7, rff.begin() + 32 + 7 + 300);
        EXPECT_EQ(stored != data, c.scrambled);
        memStream_t stream;
        ASSERT_TRUE(loadFrom("a.rff", rff, "a.map", stream));
        EXPECT_EQ(streamBytes(stream), data);
    }
}

// The directory key is its offset times (1 + minor): read with the key of
// another minor version, a 3.1 directory is noise and nothing is found.
TEST(LoadResource, RffDirectoryKeyFollowsTheMinorVersion) {
    TempDir dir;
    std::vector<containerFile_t> files = {{"BLOOD.MAP", pattern(50)}, {"E1M1.MAP", pattern(9)}};
    memStream_t stream;
    // The key is halved on use, so its first byte is the low byte of offset * (1 + minor) / 2. At
    // offset 100 that is 50 for minor 0 and 100 for minor 1. At offset 512 it is 256 and 512, both
    // with low byte 0, and a misread directory would still decode.
    for (int minor : {0, 1, 2, 255}) {
        std::vector<uint8_t> rff = packRff(files, 3, minor);
        // The keys of minor 0 and 1 coincide for offsets that are multiples of 512.
        ASSERT_NE(getLe(rff, rffDirectoryOffsetOffset, 4) % 512, 0);
        ASSERT_TRUE(loadFrom("blood.rff", rff, "blood.map", stream)) << minor;
        EXPECT_EQ(streamBytes(stream), pattern(50));
        for (int other : {0, 1, 255}) {
            if (other == minor) continue;
            std::vector<uint8_t> misread = rff;
            misread[rffMinorOffset] = static_cast<uint8_t>(other);
            EXPECT_FALSE(loadFrom("blood.rff", misread, "blood.map", stream)) << minor << " read as " << other;
            EXPECT_FALSE(loadFrom("blood.rff", misread, "e1m1.map", stream)) << minor << " read as " << other;
        }
    }
}

// The key bytes are those of the full 64-bit product, also where a 32-bit
// product would wrap.
TEST(RffDirectorySeed, GivesTheKeyOfTheFullProduct) {
    // The rows leave 32 bits in different ways: INT32_MAX and 0x40000101 times 2 exceed the signed
    // range, while 0x01000003 times 256 is 0x100000300 and needs 33 bits.
    struct Case {
        int32_t offset;
        uint8_t minor;
    } cases[] = {{0, 0}, {1000, 0}, {1000, 1}, {INT32_MAX, 0}, {INT32_MAX, 1}, {0x40000101, 1},
                 {0x7FFFFE01, 255}, {0x01000003, 255}};
    for (const Case& c : cases) {
        // XOR onto zeros leaves the bare key. It repeats every 512 bytes, each of 256 values held
        // for two positions, so 1100 bytes cover two full rounds.
        std::vector<uint8_t> key(1100, 0);
        xorDecode(key.data(), static_cast<uint32_t>(key.size()), rffDirectorySeed(c.offset, c.minor),
                  static_cast<int32_t>(key.size()), 2);
        int64_t product = int64_t{c.offset} * (1 + c.minor);
        for (size_t i = 0; i < key.size(); ++i)
            ASSERT_EQ(key[i], static_cast<uint8_t>((product + static_cast<int64_t>(i)) / 2))
                << c.offset << " x " << 1 + c.minor << " byte " << i;
    }
}

TEST(LoadResource, RejectsOtherRffVersionsAndSignatures) {
    TempDir dir;
    std::vector<uint8_t> rff = packRff({{"A.MAP", bytesOf("x")}}, 2);
    memStream_t stream;
    for (uint8_t major : {1, 4}) {
        std::vector<uint8_t> damaged = rff;
        damaged[5] = major;
        EXPECT_FALSE(loadFrom("a.rff", damaged, "a.map", stream)) << int(major);
    }
    std::vector<uint8_t> damaged = rff;
    damaged[3] = 0x1B;
    EXPECT_FALSE(loadFrom("a.rff", damaged, "a.map", stream));
}

// A damaged container never reads or allocates past its own size: the
// answer is false, or the bytes that are there.
TEST(LoadResource, HostileContainersStayInsideTheFile) {
    TempDir dir;
    std::vector<uint8_t> two = pattern(40);
    std::vector<containerFile_t> files = {{"A.MAP", pattern(30)}, {"B.MAP", two}};
    struct Damage {
        const char* what;
        bool rff;
        size_t offset;
        int64_t value;
    } damages[] = {
        {"grp count 2^31 - 1", false, grpCountOffset, INT32_MAX},
        {"grp count negative", false, grpCountOffset, -1},
        {"grp size negative", false, grpEntrySizeOffset(0), -5},
        {"grp size overflowing the offset", false, grpEntrySizeOffset(0), INT32_MAX},
        {"grp size past the end", false, grpEntrySizeOffset(1), INT32_MAX},
        {"rff count 2^31", true, rffCountOffset, int64_t{1} << 31},
        {"rff count 2^31 - 1", true, rffCountOffset, INT32_MAX},
        {"rff directory negative", true, rffDirectoryOffsetOffset, -48},
        {"rff directory past the end", true, rffDirectoryOffsetOffset, INT32_MAX},
        {"rff data offset negative", true, rffEntryDataOffset, -1},
        {"rff data offset past the end", true, rffEntryDataOffset, INT32_MAX},
        {"rff size negative", true, rffEntryDataSize, -1},
        {"rff offset + size overflowing", true, rffEntryDataSize, INT32_MAX},
    };
    for (const Damage& d : damages) {
        // Both names are asked for because damage to entry 0 can reach the next one: GRP entries
        // carry no offset, so B.MAP starts wherever the stated size of A.MAP ends.
        for (const char* name : {"a.map", "b.map"}) {
            std::vector<uint8_t> container = d.rff ? packRff(files, 2) : packGrp(files);
            size_t offset = d.offset;
            // These two offsets count from the start of a directory entry, the others from the
            // start of the file, so the directory's position is added first.
            if (d.rff && (offset == rffEntryDataOffset || offset == rffEntryDataSize))
                offset += getLe(container, rffDirectoryOffsetOffset, 4);  // inside entry 0
            putLe(container, offset, d.value, 4);
            memStream_t stream;
            bool found = loadFrom(d.rff ? "x.rff" : "x.grp", container, name, stream);
            // Either answer is accepted; what counts is that the stream never holds more than the
            // container, even where an entry claims 2^31 - 1 bytes.
            EXPECT_LE(stream.data.size(), container.size()) << d.what << " " << name;
            if (found) {
                EXPECT_EQ(stream.size, stream.data.size()) << d.what << " " << name;
            }
        }
    }
}

TEST(LoadResource, ShortContainersGiveWhatIsThere) {
    TempDir dir;
    // The container has 118 bytes: a 16-byte header, two 16-byte directory entries, then 30 and 40
    // bytes of data. Without the last 10 bytes, B.MAP still starts at 78 and yields the 30 that
    // remain.
    std::vector<uint8_t> grp = packGrp({{"A.MAP", pattern(30)}, {"B.MAP", pattern(40)}});
    memStream_t stream;
    std::vector<uint8_t> cut(grp.begin(), grp.end() - 10);
    ASSERT_TRUE(loadFrom("x.grp", cut, "b.map", stream));
    EXPECT_EQ(streamBytes(stream), std::vector<uint8_t>(grp.end() - 40, grp.end() - 10));
    std::vector<uint8_t> noData(grp.begin(), grp.begin() + 48);  // the directory only
    EXPECT_FALSE(loadFrom("x.grp", noData, "a.map", stream));
    // The second entry starts at 32, so 40 bytes hold only half of it.
    std::vector<uint8_t> halfDirectory(grp.begin(), grp.begin() + 40);
    EXPECT_FALSE(loadFrom("x.grp", halfDirectory, "b.map", stream));  // its entry is cut off
}

// The container stays open between names; one replaced on disk meanwhile
// is opened again, so no name is answered from a file that is gone.
TEST(LoadResource, KeepsTheContainerOpenUntilItIsReplaced) {
    TempDir dir;
    memStream_t stream;
    ASSERT_TRUE(loadFrom("game.grp", packGrp({{"A.MAP", bytesOf("one")}, {"B.MAP", bytesOf("two")}}), "a.map", stream));
    ASSERT_TRUE(loadResource(stream, "b.map", "game.grp"));
    EXPECT_EQ(streamBytes(stream), bytesOf("two"));
    // The new container is as long as the old one, two entries of 3 bytes each, so its size cannot
    // reveal the exchange. B.MAP is in both with different bytes, A.MAP only in the old one, C.MAP
    // only in the new one.
    writeBytes("next.grp", packGrp({{"C.MAP", bytesOf("six")}, {"B.MAP", bytesOf("ten")}}));
    if (!openFilesCanBeReplaced) GTEST_SKIP() << "an open container cannot be replaced here";
    ASSERT_EQ(std::rename("next.grp", "game.grp"), 0);
    ASSERT_TRUE(loadResource(stream, "b.map", "game.grp"));
    EXPECT_EQ(streamBytes(stream), bytesOf("ten"));
    EXPECT_FALSE(loadResource(stream, "a.map", "game.grp"));
    // C.MAP was in the container opened last, so a hit now would come from a file already deleted.
    ASSERT_EQ(std::remove("game.grp"), 0);
    EXPECT_FALSE(loadResource(stream, "c.map", "game.grp"));
}

// Sizes are checked before anything is read: a file on disk or an entry
// that claims more than the limit is refused as too large, whatever it holds.
TEST(LoadResource, RefusesFilesAboveTheLimitBeforeReading) {
    TempDir dir;
    // The limit used below is 100 and is itself allowed: 100 bytes load and 101 are refused, on
    // disk as in the container. A name found nowhere gives a different result.
    writeBytes("disk.map", pattern(101));
    writeBytes("game.grp", packGrp({{"SMALL.MAP", pattern(100)}, {"LARGE.MAP", pattern(101)}}));
    struct Case {
        const char* name;
        resourceResult_t result;
    } cases[] = {{"disk.map", resourceTooLarge}, {"small.map", resourceLoaded}, {"large.map", resourceTooLarge},
                 {"absent.map", resourceMissing}};
    for (const Case& c : cases) {
        memStream_t stream;
        EXPECT_EQ(loadResourceUpTo(stream, c.name, "game.grp", 100), c.result) << c.name;
        EXPECT_EQ(stream.data.size(), c.result == resourceLoaded ? 100u : 0u) << c.name;
    }
    // A claim far beyond the container is refused by the same check.
    std::vector<uint8_t> grp = packGrp({{"HUGE.MAP", pattern(10)}});
    putLe(grp, grpEntrySizeOffset(0), INT32_MAX, 4);
    memStream_t stream;
    // No entry is called x; the call serves to write the altered container and release the old one
    // before the load that matters.
    EXPECT_EQ(loadFrom("game.grp", grp, "x", stream), false);
    EXPECT_EQ(loadResourceUpTo(stream, "huge.map", "game.grp", 1 << 20), resourceTooLarge);
}

}  // namespace
