#include <gtest/gtest.h>

#include "platform/InputTranslation.h"

namespace {

TEST(InputTranslation, ModifierTableDropsLockKeys) {
  EXPECT_EQ(GetModifierKeys(KMOD_LCTRL), tb::TB_CTRL);
  EXPECT_EQ(GetModifierKeys(KMOD_RSHIFT), tb::TB_SHIFT);
  EXPECT_EQ(GetModifierKeys(KMOD_RALT), tb::TB_ALT);
  EXPECT_EQ(GetModifierKeys(KMOD_LGUI), tb::TB_SUPER);
  EXPECT_EQ(GetModifierKeys(static_cast<SDL_Keymod>(KMOD_NUM | KMOD_CAPS | KMOD_MODE)), tb::TB_MODIFIER_NONE);
  EXPECT_EQ(GetModifierKeys(static_cast<SDL_Keymod>(KMOD_LSHIFT | KMOD_RGUI)), tb::TB_SHIFT | tb::TB_SUPER);
}

TEST(InputTranslation, SpecialKeys) {
  EXPECT_EQ(SpecialKeyOf(SDLK_RETURN), tb::TB_KEY_ENTER);
  EXPECT_EQ(SpecialKeyOf(SDLK_KP_ENTER), tb::TB_KEY_ENTER);
  EXPECT_EQ(SpecialKeyOf(SDLK_F1), tb::TB_KEY_F1);
  EXPECT_EQ(SpecialKeyOf(SDLK_F12), tb::TB_KEY_F12);
  EXPECT_EQ(SpecialKeyOf(SDLK_ESCAPE), tb::TB_KEY_ESC);
  EXPECT_EQ(SpecialKeyOf(SDLK_a), tb::TB_KEY_UNDEFINED);
}

TEST(InputTranslation, ShiftedCharactersOfAUsKeyboard) {
  const std::pair<int, int> cases[] = {{'1', '!'}, {'8', '*'}, {',', '<'},  {'.', '>'},   {'=', '+'},
                                       {'a', 'A'}, {'`', '~'}, {'\\', '|'}, {0xE9, 0xE9}, {'A', 'A'}};
  for (const auto& [plain, shifted] : cases) EXPECT_EQ(ShiftedCharacter(plain), shifted) << plain;
  EXPECT_EQ(toupr_ascii('a'), 'A');
  EXPECT_EQ(toupr_ascii('{'), '{');
  EXPECT_EQ(toupr_ascii(0xE9), 0xE9);
}

TEST(InputTranslation, ShortcutTable) {
  struct Case {
    unsigned key;
    tb::SPECIAL_KEY special;
    tb::MODIFIER_KEYS mods;
    const char* expected;  // null: no shortcut
  };
  const auto super = tb::TB_SUPER;
  const auto super_shift = tb::TB_SUPER | tb::TB_SHIFT;
  const Case cases[] = {
      {'q', tb::TB_KEY_UNDEFINED, super, "quit"},  {'Q', tb::TB_KEY_UNDEFINED, super_shift, "quit"},
      {'z', tb::TB_KEY_UNDEFINED, super, "undo"},  {'z', tb::TB_KEY_UNDEFINED, super_shift, "redo"},
      {'y', tb::TB_KEY_UNDEFINED, super, "redo"},  {'y', tb::TB_KEY_UNDEFINED, super_shift, "undo"},
      {0, tb::TB_KEY_INSERT, super, "copy"},       {0, tb::TB_KEY_INSERT, super_shift, "paste"},
      {0, tb::TB_KEY_PAGE_UP, super, "prev_doc"},  {0, tb::TB_KEY_PAGE_DOWN, super, "next_doc"},
      {'w', tb::TB_KEY_UNDEFINED, super, "close"}, {0, tb::TB_KEY_TAB, super, nullptr},
      {'k', tb::TB_KEY_UNDEFINED, super, nullptr},
  };
  for (const auto& c : cases) {
    const auto name = ShortcutName(c.key, c.special, c.mods);
    if (c.expected)
      EXPECT_STREQ(name.value_or("none"), c.expected) << c.key << "/" << c.special;
    else
      EXPECT_FALSE(name.has_value()) << c.key << "/" << c.special;
  }
}

}  // namespace
