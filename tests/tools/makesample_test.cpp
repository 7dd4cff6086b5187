// The bundled sample is generated: the tool must give back the committed
// files byte for byte.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>

#include "support/runner.h"
#include "support/samplemaps.h"
#include "support/tempdir.h"

namespace {

TEST(MakeSample, RegeneratesTheCommittedSample) {
    TempDir dir;
    std::string tool = (std::filesystem::path(SECTORSMITH_BIN).parent_path() / "make-sample").string();
    ASSERT_TRUE(std::filesystem::exists(tool)) << tool;
    ASSERT_EQ(std::system(("\"" + tool + "\" out > /dev/null").c_str()), 0);
    for (const sampleFile_t& file : sampleFiles()) {
        std::vector<uint8_t> made = readBytes("out/" + file.name);
        EXPECT_EQ(made, file.bytes) << file.name;
        EXPECT_EQ(made, readBytes(sourceDir() + "/samples/" + file.name)) << file.name;
    }
}

}  // namespace
