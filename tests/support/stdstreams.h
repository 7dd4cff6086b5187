// Redirections of the process's standard streams for in-process tests of
// console input and output.
#pragma once

#include <string>

// Makes a text the standard input for the lifetime of the object (a
// temporary file, so reads see its end). Also keeps a syntax screen or a
// prompt from waiting for a key on the developer's terminal.
class StdinFrom {
public:
    explicit StdinFrom(const std::string& text = "");
    ~StdinFrom();
    StdinFrom(const StdinFrom&) = delete;
    StdinFrom& operator=(const StdinFrom&) = delete;

private:
    int saved_;
    std::string leftName_;  // the temporary file's name, while it has one
};

// Collects everything written to stdout from construction until take().
class StdoutCapture {
public:
    StdoutCapture();
    ~StdoutCapture();
    StdoutCapture(const StdoutCapture&) = delete;
    StdoutCapture& operator=(const StdoutCapture&) = delete;

    // Ends the capture and returns what was written.
    std::string take();

private:
    int saved_ = -1;
    int file_ = -1;
    std::string leftName_;  // the temporary file's name, while it has one
};
