#include "platform/Audio.h"

#include <SDL.h>

#include <algorithm>
#include <cstring>
#include <new>

#include "foundation/BoundedText.h"
#include "foundation/debugx.h"
#include "platform/AudioMixer.h"

namespace {

struct mixerDevice {
  SDL_AudioDeviceID deviceId = 0;
  SDL_AudioSpec wantSpec{};
  uint8_t enabled = 0;
};

// The one device; only the main thread writes it.
mixerDevice* gDevice = nullptr;

sound* listHead() { return gDevice ? static_cast<sound*>(gDevice->wantSpec.userdata) : nullptr; }

bool isFadingMusic(const sound& s) { return s.loop == 1 && s.fade == 1; }
bool isWaitingOrPlayingMusic(const sound& s) { return s.loop == 1 && s.fade == 0; }

sound* createSound(const char* path, uint8_t loop, int volume) {
  if (!gDevice) return nullptr;
  auto* made = new (std::nothrow) sound();
  if (!made) {
    QVLOG(ERROR, "Error: Memory allocation error\n");
    return nullptr;
  }
  made->loop = loop;
  made->volume = static_cast<uint8_t>(volume & 0xFF);
  if (!SDL_LoadWAV_RW(SDL_RWFromFile(path, "rb"), 1, &made->wavSpec, &made->dataStart, &made->lengthAll)) {
    QVLOG(WARN, "Warning: failed to open wave file: ", bounded_text::ShownName(path),
          " err: ", bounded_text::Capped(SDL_GetError()), "\n");
    delete made;
    return nullptr;
  }
  made->dataNext = made->dataStart;
  made->lengthLeft = made->lengthAll;
  made->wavSpec.callback = nullptr;
  made->wavSpec.userdata = nullptr;
  return made;
}

// A play request needs a device that runs; with none, nothing is loaded.
bool canPlay() { return gDevice && gDevice->enabled == 1 && listHead() && gDevice->deviceId != 0; }

}  // namespace

void addSound(sound* head, sound* added) {
  if (!head) return;
  while (head->next) head = head->next;
  head->next = added;
}

void freeSound(sound* first) {
  while (first) {
    sound* following = first->next;
    if (first->dataStart) SDL_FreeWAV(first->dataStart);
    delete first;
    first = following;
  }
}

void markMusicForFade(sound* head) {
  bool older_music_fading = false;
  for (sound* s = head ? head->next : nullptr; s; s = s->next) {
    if (isWaitingOrPlayingMusic(*s)) {
      if (older_music_fading) {
        s->lengthLeft = 0;
        s->volume = 0;
      }
      s->fade = 1;
    } else if (isFadingMusic(*s)) {
      older_music_fading = true;
    }
  }
}

void audioCallback(void* userdata, Uint8* stream, int len) {
  std::memset(stream, 0, static_cast<size_t>(std::max(len, 0)));
  auto* previous = static_cast<sound*>(userdata);
  sound* current = previous ? previous->next : nullptr;
  bool met_fading_music = false;
  while (current) {
    if (current->lengthLeft > 0) {
      if (isFadingMusic(*current)) {
        met_fading_music = true;
        if (current->volume > 0) --current->volume;
        if (current->volume == 0) current->lengthLeft = 0;
      }
      const bool waits = met_fading_music && isWaitingOrPlayingMusic(*current);
      const uint32_t amount = waits ? 0u : std::min(static_cast<uint32_t>(std::max(len, 0)), current->lengthLeft);
      SDL_MixAudioFormat(stream, current->dataNext, AUDIO_S16LSB, amount, current->volume);
      current->dataNext += amount;
      current->lengthLeft -= amount;
      previous = current;
      current = current->next;
    } else if (isWaitingOrPlayingMusic(*current) && current->lengthAll > 0) {
      current->dataNext = current->dataStart;  // loop: play the beginning in this buffer
      current->lengthLeft = current->lengthAll;
    } else {
      // Finished, faded out, or music without data (which would rewind forever).
      previous->next = current->next;
      current->next = nullptr;
      freeSound(current);
      current = previous->next;
    }
  }
}

void initAudio() {
  if (gDevice) return;
  gDevice = new (std::nothrow) mixerDevice();
  if (!gDevice) {
    QVLOG(ERROR, "Fatal Error: Memory c-allocation error\n");
    return;
  }
  if (!(SDL_WasInit(SDL_INIT_AUDIO) & SDL_INIT_AUDIO)) {
    QVLOG(ERROR, "Error: SDL_INIT_AUDIO not initialized\n");
    gDevice->enabled = 0;
    return;
  }
  gDevice->enabled = 1;
  SDL_AudioSpec& want = gDevice->wantSpec;
  want = SDL_AudioSpec{};
  want.freq = 44100;
  want.format = AUDIO_S16LSB;
  want.channels = 1;
  want.samples = 4096;
  want.callback = audioCallback;
  auto* head = new (std::nothrow) sound();
  if (!head) {
    QVLOG(ERROR, "Error: Memory allocation error\n");
    return;
  }
  want.userdata = head;
  gDevice->deviceId = SDL_OpenAudioDevice(
      nullptr, 0, &want, nullptr,
      SDL_AUDIO_ALLOW_FREQUENCY_CHANGE | SDL_AUDIO_ALLOW_FORMAT_CHANGE | SDL_AUDIO_ALLOW_CHANNELS_CHANGE);
  if (gDevice->deviceId == 0) {
    QVLOG(WARN, "Warning: failed to open audio device: ", bounded_text::Capped(SDL_GetError()), "\n");
    return;
  }
  SDL_PauseAudioDevice(gDevice->deviceId, 0);
}

void endAudio() {
  if (!gDevice) return;
  if (gDevice->enabled == 1) {
    if (gDevice->deviceId != 0) SDL_PauseAudioDevice(gDevice->deviceId, 1);
    freeSound(listHead());
    gDevice->wantSpec.userdata = nullptr;
    if (gDevice->deviceId != 0) SDL_CloseAudioDevice(gDevice->deviceId);
  }
  delete gDevice;
  gDevice = nullptr;
}

void playSound(const char* path, int volume) {
  if (!canPlay()) return;
  sound* made = createSound(path, 0, volume);
  if (!made) return;
  SDL_LockAudioDevice(gDevice->deviceId);
  addSound(listHead(), made);
  SDL_UnlockAudioDevice(gDevice->deviceId);
}

void playMusic(const char* path, int volume) {
  if (!canPlay()) return;
  sound* made = createSound(path, 1, volume);
  if (!made) return;
  SDL_LockAudioDevice(gDevice->deviceId);
  markMusicForFade(listHead());
  addSound(listHead(), made);
  SDL_UnlockAudioDevice(gDevice->deviceId);
}
