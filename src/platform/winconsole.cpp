#include "platform/winconsole.h"

namespace {

// Virtual key codes of the modifier keys: Shift, Ctrl, Alt, Caps Lock, the
// left and right Windows keys, Num Lock and Scroll Lock.
bool isModifierKey(uint16_t key) {
    return (key >= 0x10 && key <= 0x12) || key == 0x14 || key == 0x5B || key == 0x5C || key == 0x90 ||
           key == 0x91;
}

}  // namespace

int answerCharacter(const consoleKeyEvent_t& event) {
    if (!event.down || event.character == 0) return -1;
    return static_cast<int>(event.character);
}

bool endsKeyWait(const consoleKeyEvent_t& event) { return event.down && !isModifierKey(event.virtualKey); }

uint16_t textAttributeFor(uint16_t current, int color) {
    return static_cast<uint16_t>((current & ~0x0Fu) | (static_cast<unsigned>(color) & 0x0Fu));
}
