// The mixer's list of playing sounds and its audio callback, apart from the
// device so that the mixing rules can be exercised without an audio device.
#pragma once
#include <SDL.h>

#include <cstdint>

struct sound {
  uint32_t lengthLeft = 0;       // bytes still to mix
  uint32_t lengthAll = 0;        // bytes of the whole sample data
  uint8_t* dataStart = nullptr;  // SDL_LoadWAV_RW data, released with SDL_FreeWAV
  uint8_t* dataNext = nullptr;
  uint8_t loop = 0;    // 1 for music
  uint8_t fade = 0;    // 1 while music fades out
  uint8_t volume = 0;  // 0..128
  SDL_AudioSpec wavSpec{};
  sound* next = nullptr;
};

// Appends `added` at the tail of the list starting at `head`; nothing without a head.
void addSound(sound* head, sound* added);
// Frees the record and every record after it.
void freeSound(sound* first);
// The walk of playMusic before the new music is appended: playing music starts to
// fade; music still waiting behind a fading one is cut off unheard.
void markMusicForFade(sound* head);
// SDL's audio callback; `userdata` is the list head.
void audioCallback(void* userdata, Uint8* stream, int len);
