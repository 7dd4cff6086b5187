// A child process on a pseudo-terminal of its own, for tests of what the
// program does on a real terminal: raw key input, colours, cursor sequences,
// the terminal state put back on every way out.
#pragma once

#include <functional>
#include <string>
#include <vector>

class PseudoTerminal {
public:
    explicit PseudoTerminal(int columns = 80);
    ~PseudoTerminal();
    PseudoTerminal(const PseudoTerminal&) = delete;
    PseudoTerminal& operator=(const PseudoTerminal&) = delete;

    bool opened() const { return master_ >= 0; }

    // Runs `body` in a forked child whose stdin, stdout and stderr are the
    // terminal; its result is the child's exit status.
    bool start(const std::function<int()>& body);
    // Runs the built program with `arguments` on the terminal.
    bool startProgram(const std::vector<std::string>& arguments);

    // Sends bytes as if typed.
    void type(const std::string& keys);
    // Collects output until `text` has appeared in all output so far or
    // `timeoutMs` has passed; returns all output so far.
    const std::string& waitFor(const std::string& text, int timeoutMs = 5000);
    // Collects output for `ms` milliseconds.
    const std::string& collect(int ms);
    // True while the child has not ended.
    bool running();
    // Waits for the child to end (killing it after `timeoutMs`) and returns
    // its exit status, 128 + the signal when a signal ended it.
    int finish(int timeoutMs = 5000);

    // The terminal's settings as text, to compare before and after.
    std::string settings() const;
    // Waits until the child has switched the terminal to raw mode without
    // echo (reading keys one by one); false after `timeoutMs`.
    bool waitUntilRaw(int timeoutMs = 5000);
    // Bytes typed but not read by the child.
    int unreadInput() const;

    int pid() const { return child_; }

    const std::string& output() const { return output_; }

private:
    void readAvailable(int waitMs);

    int master_ = -1;
    int slave_ = -1;  // kept open so the settings stay readable after the child ends
    int child_ = -1;
    int status_ = -1;
    std::string output_;
};
