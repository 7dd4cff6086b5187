// Plain text helpers on single-byte text, used by every layer. They depend on
// nothing but the standard library, so the platform layer may use them too.
#pragma once

#include <string>

// The text with A to Z made a to z, or a to z made A to Z; every other byte
// as it was.
std::string lowerAscii(std::string text);
std::string upperAscii(std::string text);

// The text without its leading and trailing spaces (only ' ').
std::string trimSpaces(const std::string& text);
