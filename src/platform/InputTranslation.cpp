#include "platform/InputTranslation.h"

#include <SDL.h>

#include <array>
#include <string_view>
#include <utility>

tb::MODIFIER_KEYS GetModifierKeys(SDL_Keymod mod) {
  int flags = tb::TB_MODIFIER_NONE;
  if (mod & KMOD_CTRL) flags |= tb::TB_CTRL;
  if (mod & KMOD_SHIFT) flags |= tb::TB_SHIFT;
  if (mod & KMOD_ALT) flags |= tb::TB_ALT;
  if (mod & KMOD_GUI) flags |= tb::TB_SUPER;
  return static_cast<tb::MODIFIER_KEYS>(flags);
}

tb::MODIFIER_KEYS GetModifierKeys() { return GetModifierKeys(SDL_GetModState()); }

bool ShouldEmulateTouchEvent() {
  return (GetModifierKeys() & (tb::TB_ALT | tb::TB_CTRL | tb::TB_SHIFT)) != tb::TB_MODIFIER_NONE;
}

int toupr_ascii(int c) { return (c >= 'a' && c <= 'z') ? c - 32 : c; }

tb::SPECIAL_KEY SpecialKeyOf(SDL_Keycode key) {
  switch (key) {
    case SDLK_UP:
      return tb::TB_KEY_UP;
    case SDLK_DOWN:
      return tb::TB_KEY_DOWN;
    case SDLK_LEFT:
      return tb::TB_KEY_LEFT;
    case SDLK_RIGHT:
      return tb::TB_KEY_RIGHT;
    case SDLK_PAGEUP:
      return tb::TB_KEY_PAGE_UP;
    case SDLK_PAGEDOWN:
      return tb::TB_KEY_PAGE_DOWN;
    case SDLK_HOME:
      return tb::TB_KEY_HOME;
    case SDLK_END:
      return tb::TB_KEY_END;
    case SDLK_TAB:
      return tb::TB_KEY_TAB;
    case SDLK_BACKSPACE:
      return tb::TB_KEY_BACKSPACE;
    case SDLK_INSERT:
      return tb::TB_KEY_INSERT;
    case SDLK_DELETE:
      return tb::TB_KEY_DELETE;
    case SDLK_RETURN:
    case SDLK_KP_ENTER:
      return tb::TB_KEY_ENTER;
    case SDLK_ESCAPE:
      return tb::TB_KEY_ESC;
    default:
      break;
  }
  if (key >= SDLK_F1 && key <= SDLK_F12) return static_cast<tb::SPECIAL_KEY>(tb::TB_KEY_F1 + (key - SDLK_F1));
  return tb::TB_KEY_UNDEFINED;
}

int ShiftedCharacter(int code) {
  static constexpr std::array<std::pair<int, int>, 21> kShifted{{
      {0x27, 0x22}, {0x2C, 0x3C}, {0x2D, 0x5F}, {0x2E, 0x3E}, {0x2F, 0x3F}, {0x30, 0x29}, {0x31, 0x21},
      {0x32, 0x40}, {0x33, 0x23}, {0x34, 0x24}, {0x35, 0x25}, {0x36, 0x5E}, {0x37, 0x26}, {0x38, 0x2A},
      {0x39, 0x28}, {0x3B, 0x3A}, {0x3D, 0x2B}, {0x5B, 0x7B}, {0x5C, 0x7C}, {0x5D, 0x7D}, {0x60, 0x7E},
  }};
  if (code >= 'a' && code <= 'z') return code - 32;
  for (const auto& [plain, shifted] : kShifted)
    if (plain == code) return shifted;
  return code;
}

std::optional<const char*> ShortcutName(unsigned key, tb::SPECIAL_KEY special, tb::MODIFIER_KEYS mods) {
  const int upper = toupr_ascii(static_cast<int>(key));
  const bool reverse = (mods & tb::TB_SHIFT) != tb::TB_MODIFIER_NONE;
  if (upper == 'Q') return "quit";
  if (upper == 'X') return "cut";
  if (upper == 'C' || (special == tb::TB_KEY_INSERT && !reverse)) return "copy";
  if (upper == 'V' || (special == tb::TB_KEY_INSERT && reverse)) return "paste";
  if (upper == 'A') return "selectall";
  if (upper == 'Z') return reverse ? "redo" : "undo";
  if (upper == 'Y') return reverse ? "undo" : "redo";
  if (upper == 'N') return "new";
  if (upper == 'O') return "open";
  if (upper == 'S') return "save";
  if (upper == 'W') return "close";
  if (special == tb::TB_KEY_PAGE_UP) return "prev_doc";
  if (special == tb::TB_KEY_PAGE_DOWN) return "next_doc";
  return std::nullopt;
}

std::optional<const char*> CommandShortcutName(unsigned key, tb::SPECIAL_KEY special, tb::MODIFIER_KEYS mods) {
  if ((mods & tb::TB_SUPER) != tb::TB_MODIFIER_NONE) return ShortcutName(key, special, mods);
  if ((mods & tb::TB_CTRL) == tb::TB_MODIFIER_NONE) return std::nullopt;
  const auto name = ShortcutName(key, special, mods);
  if (name && std::string_view(*name) == "open") return std::nullopt;
  return name;
}
