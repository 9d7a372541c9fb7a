// A hang-up (the terminal or session that started the program went away) ends
// the program the way the desktop's request to terminate does: through SDL's quit
// event, so the shut-down saves the user's work. A hang-up the starter chose to
// ignore (nohup) stays ignored.
#pragma once

// Call after SDL_Init, which has made SIGTERM post SDL's quit event.
void QuitOnHangUp();
// True once a hang-up has arrived.
bool HangUpReceived();
