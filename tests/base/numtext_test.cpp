#include "base/numtext.h"

#include <gtest/gtest.h>

#include <bit>
#include <cmath>
#include <cstdio>
#include <limits>
#include <random>
#include <string>
#include <vector>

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

TEST(NumText, IntegerTexts) {
    for (int32_t value : {0, 7, -7, 9, 10, -10, 99, 100, 999, 1000, -1000, 9999, 10000, -10000, 123456789,
                          std::numeric_limits<int32_t>::max(), std::numeric_limits<int32_t>::min()}) {
        char buffer[16];
        EXPECT_EQ(std::string(buffer, writeInt(buffer, value)), std::to_string(value));
    }
}

TEST(NumText, RoundsHalvesToEven) {
    EXPECT_EQ(roundHalfEven(2.5), 2.0);
    EXPECT_EQ(roundHalfEven(3.5), 4.0);
    EXPECT_EQ(roundHalfEven(-0.5), -0.0);
    EXPECT_EQ(roundHalfEven(140.4999), 140.0);
}

// The straightforward texts, through the C library's "%.16g", that the fast
// forms must reproduce character for character.
std::string referenceReal(double value) {
    // C libraries differ in the sign they show for a NaN; the program always
    // shows it, as glibc does.
    if (std::isnan(value)) return std::signbit(value) ? "-nan" : "nan";
    char buffer[64];
    std::snprintf(buffer, sizeof buffer, "%.16g", value);
    std::string text = buffer;
    size_t e = text.find('e');
    if (e != std::string::npos) {
        std::string head = text.substr(0, e + 2);
        std::string digits = text.substr(e + 2);
        if (digits.size() < 3) digits = std::string(3 - digits.size(), '0').append(digits);
        text = head.append(digits);
    }
    if (!text.empty() && text.back() == '.') text.pop_back();
    return text;
}

std::string referenceCoord(double value, bool integerPlanes) {
    if (integerPlanes) return referenceReal(std::floor(value));
    std::string text = referenceReal(value);
    size_t dot = text.find('.');
    if (dot == std::string::npos) return text;
    if (text.find("e-") != std::string::npos) return "0";
    if (text.find("e+") != std::string::npos) return text;
    return text.substr(0, dot + 5);
}

void expectSameTexts(double value) {
    ASSERT_EQ(formatReal(value), referenceReal(value)) << std::hexfloat << value;
    ASSERT_EQ(formatCoord(value, false), referenceCoord(value, false)) << std::hexfloat << value;
    ASSERT_EQ(formatCoord(value, true), referenceCoord(value, true)) << std::hexfloat << value;
}

// Values at every boundary of the forms, each with its neighbours one step
// either way and its negation.
TEST(NumText, FastFormsMatchTheLibraryAtEveryBoundary) {
    const double inf = std::numeric_limits<double>::infinity();
    std::vector<double> values = {
        0.0, 1e16, 9999999999999998.0, 1e-4, 0.0001220703125 /* 2^-13 */, 0.00006103515625,
        1.52587890625e-5 /* 2^-16 */, 1.23456789, 2.00001, 2.00009999, 0.99999, 1234567.8901234567,
        4503599627370496.5, 9007199254740992.0, 140737488355328.0 /* 2^47 */, 123456789012.0625,
        1234567890123.0625, 12345678901234.0625, 0.1, 0.3, 1.0 / 3, 2.5e-5, 5e-324,
        std::numeric_limits<double>::max(), std::numeric_limits<double>::min(), 1e100, 1e-100,
        1e300, 1.5e16, 99999.99995, 0.00390625, 0.0625, 16.0625, 1e15 + 0.5, 1e15 + 0.25, inf,
        std::numeric_limits<double>::quiet_NaN()};
    for (int e = -20; e <= 20; ++e) values.push_back(std::pow(10.0, e));
    for (int e = -60; e <= 60; ++e) values.push_back(std::ldexp(1.0, e));
    for (double v : std::vector<double>(values)) {
        for (double near : {v, std::nextafter(v, inf), std::nextafter(v, -inf)}) {
            expectSameTexts(near);
            expectSameTexts(-near);
        }
    }
}

// Map coordinates: whole map units and heights over the grid at every scale
// the options allow, and computed points off the grid.
TEST(NumText, FastFormsMatchTheLibraryOnMapValues) {
    std::mt19937_64 random(12);
    std::uniform_int_distribution<int64_t> unit(-(int64_t(1) << 40), int64_t(1) << 40);
    std::uniform_int_distribution<int32_t> small(-524288, 524288);
    std::uniform_real_distribution<double> real(-1e6, 1e6);
    const double scales[] = {1, 2, 0.5, 1.5, 0.3, 3.7, 1e-3, 1024, 1e-7, 123456.789};
    const double grid[] = {0.0625, -0.0625, 0.00390625, -0.00390625, 1.0 / 65536, 1.0 / 131072};
    for (double scale : scales) {
        for (double step : grid) {
            for (int i = 0; i < 500; ++i) {
                expectSameTexts(small(random) * (step * scale));
                expectSameTexts(double(unit(random)) * (step * scale));
            }
        }
    }
    for (int i = 0; i < 5000; ++i) {
        double v = real(random);
        expectSameTexts(v);
        expectSameTexts(v * 1e-9);
        expectSameTexts(std::ldexp(std::round(std::ldexp(v, 20)), -20 - int(random() % 12)));
    }
}

// Values off the grid in the fixed form, their 16 digits rounded from the
// exact binary value: any bits across the range, and exact halves of the
// 16th digit (j + 0.5 for 16-digit j, j + 0.25 for 15 digits, j + 0.125 for
// 14), which go to the even neighbour.
TEST(NumText, FixedFormsRoundAtTheSixteenthDigitAsTheLibraryDoes) {
    std::mt19937_64 random(16);
    for (int i = 0; i < 20000; ++i) {
        int exponent = int(random() % 68) - 14;  // 2^-14 .. 2^53
        uint64_t mantissa = random() & ((uint64_t(1) << 52) - 1);
        expectSameTexts(std::bit_cast<double>((uint64_t(exponent + 1023) << 52) | mantissa));
    }
    const struct {
        double low, high, half;
    } ties[] = {{1e15, 4.5e15, 0.5}, {1e14, 1e15, 0.25}, {1e13, 1e14, 0.125}};
    for (const auto& tie : ties) {
        std::uniform_int_distribution<int64_t> whole(int64_t(tie.low), int64_t(tie.high) - 1);
        for (int i = 0; i < 2000; ++i) {
            double value = double(whole(random)) + tie.half;
            expectSameTexts(value);
            expectSameTexts(-value);
        }
    }
}

}  // namespace
