// UTF-8, the program's text inside, to and from UTF-16, the text of the
// Windows system calls. Only the Windows flavour of the platform uses it.
#pragma once

#include <string>

std::wstring widenText(const std::string& utf8);
std::string narrowText(const std::wstring& utf16);
