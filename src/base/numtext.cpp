#include "base/numtext.h"

#include <bit>
#include <charconv>
#include <cmath>
#include <cstdint>
#include <cstring>

namespace {

// Most values of a map lie on a binary grid: map units over 16 and heights
// over 256, times a scale with few binary digits. A value that is a whole
// multiple of 2^-16 has an exact decimal text of at most 16 decimals, which
// integer arithmetic writes far faster than a general conversion.
const int gridBits = 16;
const double gridScale = 65536.0;
const uint64_t gridMask = (uint64_t(1) << gridBits) - 1;
const uint64_t fivePowerGrid = 152587890625ULL;  // 5^16: a grid step in units of 1e-16
const double exactLimit = 9007199254740992.0;     // 2^53
constexpr int maxDigits = 16;
constexpr int coordDecimals = 4;  // plane coordinates are cut after four decimals
const uint64_t smallestFixed = 1000000000000ULL;      // 0.0001 in units of 1e-16

constexpr uint64_t powersOfTen[maxDigits + 1] = {1ULL,
                                              10ULL,
                                              100ULL,
                                              1000ULL,
                                              10000ULL,
                                              100000ULL,
                                              1000000ULL,
                                              10000000ULL,
                                              100000000ULL,
                                              1000000000ULL,
                                              10000000000ULL,
                                              100000000000ULL,
                                              1000000000000ULL,
                                              10000000000000ULL,
                                              100000000000000ULL,
                                              1000000000000000ULL,
                                              10000000000000000ULL};

// The exact decimal parts of a grid value: its whole part, and its fraction
// in units of 1e-16 with the number of decimals it really has.
struct gridText_t {
    bool negative = false;
    uint64_t whole = 0;
    uint64_t fraction = 0;  // 0 .. 1e16 - 1
    int fractionDigits = 0;
};

int decimalDigits(uint64_t n) {
    int digits = 1;
    while (digits < maxDigits && n >= powersOfTen[digits]) ++digits;
    return digits;
}

// True when the value is on the grid and "%.16g" would print its exact
// decimal text in fixed form: at most 16 significant digits, from 0.0001 up.
bool splitGrid(double value, gridText_t& text) {
    double scaled = value * gridScale;  // exact: a power of two
    double magnitude = std::fabs(scaled);
    if (!(magnitude < exactLimit)) return false;
    // Below 2^53 the conversion to an integer and back is exact for whole
    // values only.
    uint64_t steps = uint64_t(magnitude);
    if (double(steps) != magnitude) return false;
    uint64_t units = steps & gridMask;
    text.negative = std::signbit(value);
    text.whole = steps >> gridBits;
    text.fraction = units * fivePowerGrid;
    if (text.whole == 0 && units != 0 && text.fraction < smallestFixed) return false;
    // units / 2^16 with units = odd x 2^t has exactly 16 - t decimals.
    text.fractionDigits = units == 0 ? 0 : gridBits - std::countr_zero(units);
    if (text.whole != 0 && decimalDigits(text.whole) + text.fractionDigits > maxDigits) return false;
    return true;
}

// At most `shown` decimals (4 for plane coordinates, all 16 otherwise),
// taken from the leading digits of the fraction.
template <int shown>
char* writeGrid(char* out, const gridText_t& text) {
    if (text.negative) *out++ = '-';
    out = std::to_chars(out, out + realTextCapacity, text.whole).ptr;
    int digits = text.fractionDigits < shown ? text.fractionDigits : shown;
    if (digits > 0) {
        *out++ = '.';
        uint64_t lead = text.fraction / powersOfTen[maxDigits - shown];
        char buffer[shown];
        for (int i = shown - 1; i >= 0; --i) {
            buffer[i] = char('0' + lead % 10);
            lead /= 10;
        }
        std::memcpy(out, buffer, size_t(digits));
        out += digits;
    }
    return out;
}

// The general form: "%.16g" as the C library writes it, the exponent then
// widened to three digits.
char* writeGeneral(char* out, double value) {
    char* end = std::to_chars(out, out + realTextCapacity, value, std::chars_format::general, maxDigits).ptr;
    char* e = static_cast<char*>(std::memchr(out, 'e', size_t(end - out)));
    if (e) {
        char* digits = e + 2;  // after "e" and the sign
        size_t count = size_t(end - digits);
        if (count < 3) {
            size_t pad = 3 - count;
            std::memmove(digits + pad, digits, count);
            std::memset(digits, '0', pad);
            end += pad;
        }
    }
    if (end > out && end[-1] == '.') --end;
    return end;
}

bool contains(const char* begin, const char* end, const char* what) {
    size_t n = std::strlen(what);
    for (const char* p = begin; p + n <= end; ++p)
        if (std::memcmp(p, what, n) == 0) return true;
    return false;
}

}  // namespace

char* writeReal(char* out, double value) {
    gridText_t text;
    if (splitGrid(value, text)) return writeGrid<maxDigits>(out, text);
    return writeGeneral(out, value);
}

char* writeCoord(char* out, double value, bool integerPlanes) {
    if (integerPlanes) return writeReal(out, std::floor(value));
    gridText_t text;
    if (splitGrid(value, text)) return writeGrid<coordDecimals>(out, text);
    char* end = writeGeneral(out, value);
    char* dot = static_cast<char*>(std::memchr(out, '.', size_t(end - out)));
    if (!dot) return end;
    if (contains(out, end, "e-")) {
        *out = '0';
        return out + 1;
    }
    // Cutting decimals off a large value's exponent form would drop its
    // exponent (1.5e+016 is not 1.5e+0): that text stays whole.
    if (contains(out, end, "e+")) return end;
    return end - dot > 5 ? dot + 5 : end;
}

std::string formatReal(double value) {
    char buffer[realTextCapacity];
    return std::string(buffer, writeReal(buffer, value));
}

std::string formatCoord(double value, bool integerPlanes) {
    char buffer[realTextCapacity];
    return std::string(buffer, writeCoord(buffer, value, integerPlanes));
}

double roundHalfEven(double value) {
    // nearbyint honours the current rounding mode, which the program never changes.
    return std::nearbyint(value);
}
