// Pure translation tables from SDL input to the toolkit: modifiers, special
// keys, the US-layout shifted symbols and the Super-key shortcuts.
#pragma once
#include <SDL_keyboard.h>

#include <optional>

#include "tb/tb_widget_event.h"

tb::MODIFIER_KEYS GetModifierKeys(SDL_Keymod mod);
// The same for SDL's current modifier state.
tb::MODIFIER_KEYS GetModifierKeys();
// True while Alt, Ctrl or Shift is held: the pointer then acts as a finger.
bool ShouldEmulateTouchEvent();

int toupr_ascii(int c);

// The toolkit's special key of an SDL key code, TB_KEY_UNDEFINED for any other key.
tb::SPECIAL_KEY SpecialKeyOf(SDL_Keycode key);
// The character a key code gives with Shift on a US keyboard; other codes unchanged.
int ShiftedCharacter(int code);
// The shortcut text of a key pressed with Super, if it is one.
std::optional<const char*> ShortcutName(unsigned key, tb::SPECIAL_KEY special, tb::MODIFIER_KEYS mods);
// The shortcut a key sends: with Command (Super) any of ShortcutName; with
// Control alone, as a Linux user expects, the same except "open", so that
// Control+O and Control+o stay keys of the main window.
std::optional<const char*> CommandShortcutName(unsigned key, tb::SPECIAL_KEY special, tb::MODIFIER_KEYS mods);
