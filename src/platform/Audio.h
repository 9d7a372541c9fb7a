// A small WAV mixer on SDL's audio device: one-shot sounds, and looping music
// that fades out when other music replaces it. Called on the main thread; the
// mixing runs on SDL's audio thread.
#pragma once

// Opens and starts the default playback device (mono, signed 16-bit, 44100 Hz).
// Failures are logged; the program then runs silent.
void initAudio();
// Stops and closes the device and frees every sound.
void endAudio();
// Plays the WAV file once at a volume of 0..128 (taken modulo 256).
void playSound(const char* path, int volume);
// Plays the WAV file as looping music, fading out music that already plays.
void playMusic(const char* path, int volume);
