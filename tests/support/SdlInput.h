// A keyboard and a mouse for tests of the program in one process: events made as
// SDL reports them from the real devices and handed to the program's SDL backend,
// which passes them on to the application's root as it does in the program
// (shortcuts, text input, the pointer). No window or display is needed.
//
// The backend shuts the toolkit down when it goes, so this must outlive the
// toolkit and the application: make it a fixture's first base. Attach the
// application once it exists and detach it before it goes.
#pragma once
#include <gtest/gtest.h>

#include <SDL.h>

#include <vector>

#include "platform/Application.h"
#include "platform/PlatformTestSupport.h"

namespace testsupport {

class SdlInput {
 public:
  SdlInput() {
    EXPECT_EQ(SDL_InitSubSystem(SDL_INIT_EVENTS), 0) << SDL_GetError();
    SDL_StopTextInput();
  }
  ~SdlInput() {
    SDL_StopTextInput();
    SDL_FlushEvents(SDL_FIRSTEVENT, SDL_LASTEVENT);
    SDL_QuitSubSystem(SDL_INIT_EVENTS);
  }
  SdlInput(const SdlInput&) = delete;
  SdlInput& operator=(const SdlInput&) = delete;

  // The backend takes the application's requests (text input among them) while attached.
  void AttachApplication(Application& app) { AppBackendSDL2TestAccess::Attach(backend_, &app); }
  void DetachApplication() { AppBackendSDL2TestAccess::Detach(backend_); }

  // One key pressed and released, named as SDL names keys ("4", "R", "Escape",
  // "Return"), with Control or Shift held when asked. While text input is on, an
  // unshifted character comes as a text event as well, as SDL sends it.
  void PressKey(const char* name, bool control = false, bool shift = false) {
    for (SDL_Event& event : KeyPressEvents(name, control, shift, SDL_IsTextInputActive()))
      backend_.HandleSDLEvent(event);
  }

  // The events of one key press: down, the text of an unshifted character when
  // `text` is asked for, up. Empty for a name SDL does not know.
  static std::vector<SDL_Event> KeyPressEvents(const char* name, bool control, bool shift, bool text) {
    const SDL_Keycode key = SDL_GetKeyFromName(name);
    EXPECT_NE(key, SDLK_UNKNOWN) << name;
    if (key == SDLK_UNKNOWN) return {};
    std::vector<SDL_Event> events;
    SDL_Event event{};
    event.type = SDL_KEYDOWN;
    event.key.state = SDL_PRESSED;
    event.key.keysym.sym = key;
    event.key.keysym.mod = Uint16((control ? KMOD_LCTRL : KMOD_NONE) | (shift ? KMOD_LSHIFT : KMOD_NONE));
    events.push_back(event);
    if (text && !control && !shift && key >= SDLK_SPACE && key < SDLK_DELETE) {
      SDL_Event typed{};
      typed.type = SDL_TEXTINPUT;
      typed.text.text[0] = char(key);
      events.push_back(typed);
    }
    event.type = SDL_KEYUP;
    event.key.state = SDL_RELEASED;
    events.push_back(event);
    return events;
  }

  // Presses of the keys, each with its text, put into SDL's queue as the desktop
  // puts them there while the program is busy elsewhere. From any thread.
  static void QueueKeyPresses(const std::vector<const char*>& names) {
    for (const char* name : names)
      for (SDL_Event& event : KeyPressEvents(name, false, false, true)) SDL_PushEvent(&event);
  }

  // Hands every event waiting in SDL's queue to the program, as its main loop does.
  void DeliverQueuedEvents() {
    SDL_Event event;
    while (SDL_PollEvent(&event)) backend_.HandleSDLEvent(event);
  }

  // The close button of the window's frame.
  void PressWindowCloseButton() {
    SDL_Event event{};
    event.type = SDL_WINDOWEVENT;
    event.window.event = SDL_WINDOWEVENT_CLOSE;
    backend_.HandleSDLEvent(event);
  }

  // The pointer moved to (x, y) of the window and the left button clicked there.
  void ClickAt(int x, int y) {
    SDL_Event motion{};
    motion.type = SDL_MOUSEMOTION;
    motion.motion.x = x;
    motion.motion.y = y;
    backend_.HandleSDLEvent(motion);
    for (const Uint32 type : {Uint32(SDL_MOUSEBUTTONDOWN), Uint32(SDL_MOUSEBUTTONUP)}) {
      SDL_Event button{};
      button.type = type;
      button.button.button = SDL_BUTTON_LEFT;
      button.button.state = type == SDL_MOUSEBUTTONDOWN ? SDL_PRESSED : SDL_RELEASED;
      button.button.clicks = 1;
      button.button.x = x;
      button.button.y = y;
      backend_.HandleSDLEvent(button);
    }
  }

 private:
  AppBackendSDL2 backend_;
};

}  // namespace testsupport
