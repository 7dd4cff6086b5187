// The decisions of the Windows console code, kept free of system calls so
// that every build tests them.
#pragma once

#include <cstdint>

// One key event as a Windows console reports it.
struct consoleKeyEvent_t {
    bool down = false;         // pressed, not released
    uint16_t virtualKey = 0;   // the key itself
    uint32_t character = 0;    // the character it types; 0 for keys that type none
};

// The character a key event answers a prompt with, or -1 when it answers
// nothing: a release, or a key that types no character (arrows, function
// keys, Shift and the other modifiers), which the prompt ignores.
int answerCharacter(const consoleKeyEvent_t& event);

// Whether a key event ends the key wait after the syntax screen: any key
// pressed, except a modifier on its own.
bool endsKeyWait(const consoleKeyEvent_t& event);

// The text attributes that show `color` (an index of the 16-colour palette)
// as the foreground: the background and every other bit of `current` stay.
uint16_t textAttributeFor(uint16_t current, int color);
