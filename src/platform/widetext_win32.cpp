/*
 * Converts text with two system calls each way: the first measures the result, the second fills a
 * string of that size.
 */
#include "platform/widetext.h"

#include <windows.h>

#include <climits>

std::wstring widenText(const std::string& utf8) {
    // The call takes its length as an int and fails on 0, so empty or longer text gives an empty
    // string.
    if (utf8.empty() || utf8.size() > INT_MAX) return {};
    int size = static_cast<int>(utf8.size());
    int count = MultiByteToWideChar(CP_UTF8, 0, utf8.data(), size, nullptr, 0);
    std::wstring wide(static_cast<size_t>(count), L'\0');
    MultiByteToWideChar(CP_UTF8, 0, utf8.data(), size, wide.data(), count);
    return wide;
}

std::string narrowText(const std::wstring& utf16) {
    if (utf16.empty() || utf16.size() > INT_MAX) return {};
    int size = static_cast<int>(utf16.size());
    // With an explicit length the count includes no terminator.
    int count = WideCharToMultiByte(CP_UTF8, 0, utf16.data(), size, nullptr, 0, nullptr, nullptr);
    std::string narrow(static_cast<size_t>(count), '\0');
    WideCharToMultiByte(CP_UTF8, 0, utf16.data(), size, narrow.data(), count, nullptr, nullptr);
    return narrow;
}
