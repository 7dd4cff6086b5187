#include <gtest/gtest.h>

#include "support/runner.h"
#include "support/tempdir.h"

namespace {

const std::string rule80 = [] {
    std::string rule;
    for (int i = 0; i < 80; ++i) rule += "\xE2\x94\x80";
    return rule + "\n";
}();
const std::string banner = rule80 + "Sectorsmith - Build engine to Quake map converter\n" + rule80;

TEST(Program, PrintsTheBannerOnAPipeWithoutEscapes) {
    TempDir dir;
    runResult_t run = runSectorsmith({}, "x");
    EXPECT_FALSE(run.timedOut);
    EXPECT_EQ(run.out.substr(0, banner.size()), banner);
    EXPECT_EQ(run.out.find('\x1b'), std::string::npos);
}

}  // namespace
