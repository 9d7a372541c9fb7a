// The X display can go away under the program (its server ends, a remote
// session drops). Xlib then calls exit(), whose handlers would talk to the dead
// display again and spin. Instead the program saves what needs no display and
// ends at once, with a line in its log.
#pragma once
#include <functional>

// While one lives, a lost display runs its `save` and then ends the process with
// status 1; `save` must not draw or touch a window. Takes over Xlib's fatal-error
// handler when the program draws through X11 and does nothing under any other
// video driver: make it after the video system is up. Once it is gone a lost
// display still ends the program at once, with nothing saved.
class SaveWhenTheDisplayIsLost {
 public:
  explicit SaveWhenTheDisplayIsLost(std::function<void()> save);
  ~SaveWhenTheDisplayIsLost();
  SaveWhenTheDisplayIsLost(const SaveWhenTheDisplayIsLost&) = delete;
  SaveWhenTheDisplayIsLost& operator=(const SaveWhenTheDisplayIsLost&) = delete;
};
