// Windows has no pseudo-terminals: none opens, and the tests that need one
// skip themselves.
#include "support/terminal.h"

// master_ keeps its initial -1, so opened() is false, which is how a test can tell that there is
// no terminal.
PseudoTerminal::PseudoTerminal(int) {}
PseudoTerminal::~PseudoTerminal() = default;
bool PseudoTerminal::start(const std::function<int()>&) { return false; }
bool PseudoTerminal::startProgram(const std::vector<std::string>&) { return false; }
void PseudoTerminal::type(const std::string&) {}
void PseudoTerminal::readAvailable(int) {}
// Returns at once with the empty output, without waiting for the timeout.
const std::string& PseudoTerminal::waitFor(const std::string&, int) { return output_; }
const std::string& PseudoTerminal::collect(int) { return output_; }
bool PseudoTerminal::running() { return false; }
// The same -1 that the POSIX version gives when no child was started.
int PseudoTerminal::finish(int) { return -1; }
std::string PseudoTerminal::settings() const { return {}; }
int PseudoTerminal::unreadInput() const { return 0; }
bool PseudoTerminal::waitUntilRaw(int) { return false; }
