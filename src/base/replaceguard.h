// The question the writers ask before they replace an existing file. The
// program frame provides the answer (the overwrite prompt and -Replace);
// the writers only ask.
#pragma once

#include <functional>
#include <string>

// What a writer may do with the file it is about to write.
enum class replaceLeave_t {
    write,   // write it: it is absent, or it may be replaced
    keep,    // the user keeps the existing file: skip it, which is no failure
    refuse,  // it must not be written (already reported): a failure
};

using replaceGuard_t = std::function<replaceLeave_t(const std::string& name)>;
