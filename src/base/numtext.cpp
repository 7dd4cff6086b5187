#include "base/numtext.h"

#include <algorithm>
#include <array>
#include <bit>
#include <charconv>
#include <cmath>
#include <cstdint>
#include <cstring>

namespace {

// A fixed-form text of "%.16g" as its parts: the whole part, and the
// fraction in units of 1e-19 with the number of decimals it shows. Every
// fixed form fits: its 16 significant digits reach 19 decimals at most, for
// values from 0.0001 up.
struct decimalText_t {
    bool negative = false;
    uint64_t whole = 0;
    uint64_t fraction = 0;  // 0 .. 1e19 - 1
    int fractionDigits = 0;
};

constexpr int maxDigits = 16;    // significant digits of "%.16g"
constexpr int maxPlaces = 19;    // decimals of a fraction
constexpr int coordDecimals = 4;  // plane coordinates are cut after four decimals

constexpr std::array<uint64_t, maxPlaces + 1> powersOfTen = [] {
    std::array<uint64_t, maxPlaces + 1> powers{};
    uint64_t power = 1;
    for (uint64_t& p : powers) {
        p = power;
        power *= 10;  // wraps past the last, unused
    }
    return powers;
}();

// Most values of a map lie on a binary grid: map units over 16 and heights
// over 256, times a scale with few binary digits. A value that is a whole
// multiple of 2^-16 has an exact decimal text of at most 16 decimals, which
// integer arithmetic writes far faster than a general conversion.
const int gridBits = 16;
const double gridScale = 65536.0;
const uint64_t gridMask = (uint64_t(1) << gridBits) - 1;
const double exactLimit = 9007199254740992.0;  // 2^53
// One grid step, 2^-16 = 5^16 x 1e-16, in units of 1e-19.
const uint64_t gridStep = 152587890625ULL * powersOfTen[maxPlaces - gridBits];
// Fractions of fewer grid steps than this lie below 0.0001, where "%.16g"
// turns to the exponent form: 6 x 2^-16 < 0.0001 < 7 x 2^-16.
const uint64_t smallestFixedUnits = 7;

// True when the value is on the grid and "%.16g" would print its exact
// decimal text in fixed form: at most 16 significant digits, from 0.0001 up.
inline bool splitGrid(double value, decimalText_t& text) {
    double magnitude = std::fabs(value * gridScale);  // exact: a power of two
    if (!(magnitude < exactLimit)) return false;
    // Below 2^53 the conversion to an integer and back is exact for whole
    // values only.
    int64_t steps = int64_t(magnitude);
    if (double(steps) != magnitude) return false;
    uint64_t units = uint64_t(steps) & gridMask;
    text.negative = std::signbit(value);
    text.whole = uint64_t(steps) >> gridBits;
    text.fraction = units * gridStep;
    // units / 2^16 with units = odd x 2^t has exactly 16 - t decimals.
    text.fractionDigits = units == 0 ? 0 : gridBits - std::countr_zero(units);
    if (text.whole == 0) return units == 0 || units >= smallestFixedUnits;
    // The whole part has fewer than 16 - fractionDigits digits.
    return text.whole < powersOfTen[maxDigits - text.fractionDigits];
}

// m x 2^q x 10^scale rounded to a whole number, halves to the even one, as
// "%.16g" rounds; scale <= 19 and m < 2^53 keep the product in 117 bits,
// and 2^q >= 2^-66 keeps the shift within them.
uint64_t roundedDigits(uint64_t m, int q, int scale) {
    unsigned __int128 product = (unsigned __int128)m * powersOfTen[scale];
    if (q >= 0) return uint64_t(product << q);
    int shift = -q;
    unsigned __int128 whole = product >> shift;
    unsigned __int128 rest = product - (whole << shift);
    unsigned __int128 half = (unsigned __int128)1 << (shift - 1);
    if (rest > half || (rest == half && (whole & 1))) ++whole;
    return uint64_t(whole);
}

int trailingDecimalZeros(uint64_t n) {
    int zeros = 0;
    for (; n % 10 == 0; n /= 10) ++zeros;
    return zeros;
}

// True when "%.16g" writes the value in fixed form, from 0.0001 up to below
// 1e16 after rounding: its 16 digits computed exactly from the binary value.
bool splitFixed(double value, decimalText_t& text) {
    double magnitude = std::fabs(value);
    // The double nearest 0.0001 lies above it, and the one before it below
    // 0.0001 by more than half a unit of the 16th digit: it is the first
    // value whose text is in fixed form.
    if (!(magnitude >= 0.0001 && magnitude < 1e16)) return false;
    uint64_t bits = std::bit_cast<uint64_t>(magnitude);
    int binaryExponent = int(bits >> 52) - 1023;
    uint64_t m = (bits & ((uint64_t(1) << 52) - 1)) | (uint64_t(1) << 52);
    int q = binaryExponent - 52;
    // The decimal exponent, floor(log10 |value|): floor(binaryExponent x
    // log10 2) is it or one below it.
    int exponent = std::max((binaryExponent * 1233) >> 12, -4);
    uint64_t digits = roundedDigits(m, q, maxDigits - 1 - exponent);
    if (digits > powersOfTen[maxDigits]) {
        if (++exponent >= maxDigits) return false;
        digits = roundedDigits(m, q, maxDigits - 1 - exponent);
    }
    if (digits == powersOfTen[maxDigits]) {  // rounded up to the next power of ten
        ++exponent;
        digits = powersOfTen[maxDigits - 1];
    }
    if (exponent >= maxDigits) return false;
    int places = maxDigits - 1 - exponent;
    uint64_t rest = digits % powersOfTen[places];
    text.negative = std::signbit(value);
    text.whole = digits / powersOfTen[places];
    text.fraction = rest * powersOfTen[maxPlaces - places];
    text.fractionDigits = rest == 0 ? 0 : places - trailingDecimalZeros(rest);
    return true;
}

// "00" to "99", for writing two digits at a time.
constexpr char digitPairs[] =
    "00010203040506070809101112131415161718192021222324252627282930313233343536373839"
    "40414243444546474849505152535455565758596061626364656667686970717273747576777879"
    "8081828384858687888990919293949596979899";

void putPair(char* out, uint32_t value) { std::memcpy(out, digitPairs + 2 * value, 2); }

// The text of a whole number: up to four digits by pairs, longer ones, rare
// in a map, by the library.
inline char* putWhole(char* out, uint64_t whole) {
    if (whole >= 10000) return std::to_chars(out, out + realTextCapacity, whole).ptr;
    uint32_t value = uint32_t(whole);
    if (value < 10) {
        *out = char('0' + value);
        return out + 1;
    }
    if (value < 100) {
        putPair(out, value);
        return out + 2;
    }
    uint32_t high = value / 100;
    uint32_t low = value - high * 100;
    if (high < 10) {
        *out = char('0' + high);
        putPair(out + 1, low);
        return out + 3;
    }
    putPair(out, high);
    putPair(out + 2, low);
    return out + 4;
}

// The first `count` decimals of a fraction in units of 1e-19, two at a
// time from the front; an odd count writes one more, which the room holds.
void putDecimals(char* out, uint64_t fraction, int count) {
    const uint64_t firstPair = powersOfTen[maxPlaces - 2];
    for (int i = 0; i < count; i += 2) {
        uint64_t pair = fraction / firstPair;
        putPair(out + i, uint32_t(pair));
        fraction = (fraction - pair * firstPair) * 100;
    }
}

// At most `shown` decimals (4 for plane coordinates, all otherwise), the
// leading ones of the fraction.
inline char* writeDecimal(char* out, const decimalText_t& text, int shown) {
    if (text.negative) *out++ = '-';
    out = putWhole(out, text.whole);
    int digits = std::min(text.fractionDigits, shown);
    if (digits == 0) return out;
    *out++ = '.';
    putDecimals(out, text.fraction, digits);
    return out + digits;
}

char* writeOffGrid(char* out, double value, int shown) {
    decimalText_t text;
    return splitFixed(value, text) ? writeDecimal(out, text, shown) : nullptr;
}

// The fixed form with at most `shown` decimals; nullptr where "%.16g" does
// not write the value in fixed form. The values off the grid are written
// apart, so that the grid's parts stay in registers.
inline char* writeFixed(char* out, double value, int shown) {
    decimalText_t grid;
    if (splitGrid(value, grid)) return writeDecimal(out, grid, shown);
    return writeOffGrid(out, value, shown);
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
    if (char* end = writeFixed(out, value, maxPlaces)) return end;
    return writeGeneral(out, value);
}

char* writeCoord(char* out, double value, bool integerPlanes) {
    if (integerPlanes) return writeReal(out, std::floor(value));
    if (char* end = writeFixed(out, value, coordDecimals)) return end;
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

char* writeInt(char* out, int32_t value) {
    if (value < 0) *out++ = '-';
    return putWhole(out, uint64_t(value < 0 ? -int64_t(value) : int64_t(value)));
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
