// The program's name on the syntax screen, from argument 0 as it was invoked.
// Both rules are here so that each can be checked on any system; the build
// picks the one of its platform.
#pragma once

#include <string>

std::string posixProgramName(const std::string& invokedAs);    // the base name as typed
std::string windowsProgramName(const std::string& invokedAs);  // upper case, ending in ".EXE"

// The rule of the platform this program was built for.
std::string syntaxProgramName(const std::string& invokedAs);
