// Console prompts and the guard that asks before an existing file is replaced.
#pragma once

#include <cstdint>
#include <string>

// Result of askChoice when no answer can come (input ended).
constexpr int32_t noAnswer = 0;

// Waits for one of the answers (separated by "/", "Yes/No" when empty) and
// returns its 1-based number, or noAnswer when none can come. A terminal
// answers with one key; other input with one line, whose first answer key
// decides (a line without one, longer than 4 KB, or the end of input give
// noAnswer).
int32_t askChoice(const std::string& question, const std::string& answers);

// True when the caller may write `name`: it does not exist, the flag word has
// a bit of `mask` set, or the user answered Yes or Always (Always sets the
// mask's bits). Nothing is deleted: the writers replace files safely.
bool confirmOverwrite(const std::string& name, int32_t* flags, int32_t mask);

// Why this run must not write `name`, as the message to show; empty when it
// may. It must not write over one of its own inputs (the map, the -Group
// container and, when it extracts textures, the palettes and the ART files
// on disk), whatever the name used for it (another spelling, a link, a hard
// link), nor over anything that is not a plain file (a FIFO, a device, a
// socket).
std::string destinationRefusal(const std::string& name);
