// Console prompts and the guard that asks before an existing file is replaced.
#pragma once

#include <cstdint>
#include <string>

// Result of askChoice when no answer can come (input ended).
constexpr int32_t noAnswer = 0;

// Waits for one of the answers (separated by "/", "Yes/No" when empty) and
// returns its 1-based number, or noAnswer when the input ends.
int32_t askChoice(const std::string& question, const std::string& answers);

// True when the caller may write `name`: it does not exist, the flag word has
// a bit of `mask` set, or the user answered Yes or Always (Always sets the
// mask's bits). Nothing is deleted: the writers replace files safely.
bool confirmOverwrite(const std::string& name, int32_t* flags, int32_t mask);
