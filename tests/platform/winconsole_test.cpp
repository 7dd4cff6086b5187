#include "platform/winconsole.h"

#include <gtest/gtest.h>

namespace {

// Virtual key codes of the Windows console.
constexpr uint16_t keyUp = 0x26, keyF1 = 0x70, keyShift = 0x10, keyControl = 0x11, keyY = 0x59, keyEscape = 0x1B;

TEST(WindowsConsole, OnlyPressedKeysThatTypeACharacterAnswer) {
    struct case_t {
        consoleKeyEvent_t event;
        int answer;
    };
    const case_t cases[] = {
        {{true, keyY, 'y'}, 'y'},
        {{true, keyY, 'Y'}, 'Y'},
        {{false, keyY, 'y'}, -1},       // the release of a key
        {{true, keyUp, 0}, -1},         // arrows and function keys type nothing
        {{true, keyF1, 0}, -1},
        {{true, keyShift, 0}, -1},      // Shift alone, before the capital
        {{true, 0xDE, 0xE0}, 0xE0},     // a letter that is no answer reaches the prompt, which ignores it
        {{true, keyEscape, 0x1B}, 0x1B},
    };
    for (const case_t& c : cases)
        EXPECT_EQ(answerCharacter(c.event), c.answer) << c.event.virtualKey << " " << c.event.character;
}

TEST(WindowsConsole, AnyPressedKeyButAModifierEndsTheKeyWait) {
    EXPECT_TRUE(endsKeyWait({true, keyY, 'y'}));
    EXPECT_TRUE(endsKeyWait({true, keyUp, 0}));
    EXPECT_TRUE(endsKeyWait({true, keyF1, 0}));
    EXPECT_FALSE(endsKeyWait({false, keyY, 'y'}));
    EXPECT_FALSE(endsKeyWait({true, keyShift, 0}));
    EXPECT_FALSE(endsKeyWait({true, keyControl, 0}));
}

TEST(WindowsConsole, ColoursChangeTheForegroundOnly) {
    // Blue background (0x10) with an underscore (0x8000) and light grey text.
    const uint16_t current = 0x8000 | 0x10 | 0x07;
    EXPECT_EQ(textAttributeFor(current, 15), 0x8000 | 0x10 | 0x0F);
    EXPECT_EQ(textAttributeFor(current, 8), 0x8000 | 0x10 | 0x08);
    EXPECT_EQ(textAttributeFor(0x0F, 7), 0x07);
}

}  // namespace
