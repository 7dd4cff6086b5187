#include "base/numtext.h"

#include <gtest/gtest.h>

namespace {

TEST(NumText, PlainNumberTexts) {
    struct Case {
        double value;
        const char* text;
    } cases[] = {
        {1.0, "1"},        {-1.0, "-1"},         {0.5, "0.5"},           {0.0625, "0.0625"},
        {-0.0, "-0"},      {1e-5, "1e-005"},     {-1.2345e-5, "-1.2345e-005"},
        {1e16, "1e+016"},  {1e100, "1e+100"},    {123456789.25, "123456789.25"},
        {-0.00390625, "-0.00390625"},            {0.1, "0.1"},
    };
    for (const Case& c : cases) EXPECT_EQ(formatReal(c.value), c.text) << c.value;
}

TEST(NumText, RoundsHalvesToEven) {
    EXPECT_EQ(roundHalfEven(2.5), 2.0);
    EXPECT_EQ(roundHalfEven(3.5), 4.0);
    EXPECT_EQ(roundHalfEven(-0.5), -0.0);
    EXPECT_EQ(roundHalfEven(140.4999), 140.0);
}

}  // namespace
