/*
 * Changes letter case by ASCII range, whatever the locale, and trims outer spaces, returning new
 * strings.
 */
#include "base/text.h"

std::string lowerAscii(std::string text) {
    for (char& c : text)
        if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
    return text;
}

std::string upperAscii(std::string text) {
    for (char& c : text)
        if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 'a' + 'A');
    return text;
}

std::string trimSpaces(const std::string& text) {
    size_t first = text.find_first_not_of(' ');
    // Empty or all-space text ends here, so the search for last always succeeds.
    if (first == std::string::npos) return {};
    size_t last = text.find_last_not_of(' ');
    return text.substr(first, last - first + 1);
}
