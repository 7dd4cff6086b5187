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
        std::string head = text.substr(0, e + 2);  // mantissa, "e" and sign
        std::string digits = text.substr(e + 2);
        if (digits.size() < 3) digits = std::string(3 - digits.size(), '0').append(digits);
        text = head.append(digits);
    }
    if (!text.empty() && text.back() == '.') text.pop_back();
    return text;
}

double roundHalfEven(double value) {
    // nearbyint honours the current rounding mode, which the program never changes.
    return std::nearbyint(value);
}
