// The question the writers ask before they replace an existing file. The
// program frame provides the answer (the overwrite prompt and -Replace);
// the writers only ask.
#pragma once

#include <functional>
#include <string>

// True when the file `name` may be written, whether or not it exists.
using replaceGuard_t = std::function<bool(const std::string& name)>;
