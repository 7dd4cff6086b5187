/*
 * Checks the POSIX and Windows rules for turning an invocation path into a program name, both in
 * one build.
 */
#include "platform/programname.h"

#include <gtest/gtest.h>

#include "support/platformvalues.h"

namespace {

TEST(ProgramName, BothRulesAndThisBuildsOne) {
    struct case_t {
        const char* invokedAs;
        const char* posix;
        const char* windows;
    };
    // A backslash separates folders only under the Windows rule, which appends .EXE unless the
    // name already ends in it, in either case.
    const case_t cases[] = {
        {"sectorsmith", "sectorsmith", "SECTORSMITH.EXE"},
        {"./build/Sectorsmith", "Sectorsmith", "SECTORSMITH.EXE"},
        {"C:\\Tools\\sectorsmith.exe", "C:\\Tools\\sectorsmith.exe", "SECTORSMITH.EXE"},
        {"c:/tools/ss.EXE", "ss.EXE", "SS.EXE"},
        {"", "", ".EXE"},
    };
    for (const case_t& c : cases) {
        EXPECT_EQ(posixProgramName(c.invokedAs), c.posix);
        EXPECT_EQ(windowsProgramName(c.invokedAs), c.windows);
    }
    // The two rules give sectorsmith and SECTORSMITH.EXE here, so a wrong choice shows.
    EXPECT_EQ(syntaxProgramName("/usr/bin/sectorsmith"), shownProgramName);
}

}  // namespace
