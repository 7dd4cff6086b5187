// Finding an input file on disk or inside a resource container (GRP, ".dat"
// or RFF: the -Group file), and the byte scrambling of the RFF format.
#pragma once

#include <cstdint>
#include <string>

#include "base/memstream.h"

enum resourceResult_t : int32_t {
    resourceLoaded = 0,
    resourceMissing = 1,   // not on disk nor in the container, unreadable, or empty
    resourceTooLarge = 2,  // larger than the caller's limit
};

// Fills the stream with the named file, positioned at 0, when it is at most
// `sizeLimit` bytes long; the size is checked before anything is read. A
// file not on disk is looked up in the container named `containerName`
// (none when it is empty).
resourceResult_t loadResourceUpTo(memStream_t& stream, const std::string& name, const std::string& containerName,
                                  uint64_t sizeLimit);

// True when the stream now holds the named file, positioned at 0.
bool loadResource(memStream_t& stream, const std::string& name, const std::string& containerName);

// Closes the container that loadResource keeps open between names; the next
// name looked up opens it again. The conversion run calls it at its end.
void releaseContainer();

// The seed of an RFF version 3 directory (un-scrambled with divisor 2): the
// directory's offset times (1 + the minor version byte), which gives the same
// key bytes. The offset is not negative.
int32_t rffDirectorySeed(int32_t directoryOffset, uint8_t minor);

// Un-scrambles (and scrambles) the first `count` bytes of a buffer in place.
void xorDecode(uint8_t* buffer, uint32_t size, int32_t seed, int32_t count, int32_t divisor);
