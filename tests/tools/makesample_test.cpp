// The bundled sample is generated: the tool must give back the committed
// files byte for byte.
#include <gtest/gtest.h>

#include "support/runner.h"
#include "support/samplemaps.h"
#include "support/tempdir.h"

namespace {

TEST(MakeSample, RegeneratesTheCommittedSample) {
    TempDir dir;
    runResult_t run = runBuiltProgram("make-sample", {"out"});
    ASSERT_EQ(run.status, 0) << run.err;
    for (const sampleFile_t& file : sampleFiles()) {
        std::vector<uint8_t> made = readBytes("out/" + file.name);
        EXPECT_EQ(made, file.bytes) << file.name;
        EXPECT_EQ(made, readBytes(sourceDir() + "/samples/" + file.name)) << file.name;
    }
}

}  // namespace
