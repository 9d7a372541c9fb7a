// The X display can go away under the program (its server ends, a remote
// session drops). Xlib then calls exit(), whose handlers would talk to the dead
// display again and spin; the program ends at once with a line in its log instead.
#pragma once

// Takes over Xlib's fatal-error handler when the program draws through X11;
// does nothing under any other video driver. Call after the video system is up.
void EndPromptlyWhenTheDisplayIsLost();
