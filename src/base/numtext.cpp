#include "base/numtext.h"

#include <cfenv>
#include <cmath>
#include <cstdio>

std::string formatReal(double value) {
    char buffer[64];
    std::snprintf(buffer, sizeof buffer, "%.16g", value);
    std::string text = buffer;
    size_t e = text.find('e');
    if (e != std::string::npos) {
        // The C library writes at least two exponent digits; the texts want three.
        size_t digits = e + 2;  // after the sign
        while (text.size() - digits < 3) text.insert(digits, "0");
    }
    if (!text.empty() && text.back() == '.') text.pop_back();
    return text;
}

double roundHalfEven(double value) {
    // nearbyint honours the current rounding mode, which the program never changes.
    return std::nearbyint(value);
}
