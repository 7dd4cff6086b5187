/*
 * Binds the syntax screen's program name to the Windows rule.
 */
#include "platform/programname.h"

std::string syntaxProgramName(const std::string& invokedAs) { return windowsProgramName(invokedAs); }
