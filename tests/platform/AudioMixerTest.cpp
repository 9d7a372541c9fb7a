#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <chrono>
#include <functional>
#include <string>
#include <vector>

#include "support/FileText.h"
#include "support/HangGuard.h"
#include "support/TempDir.h"

#include "platform/Audio.h"
#include "platform/AudioMixer.h"

namespace {

// Samples of a constant value, allocated as SDL allocates WAV data.
sound* MakeSound(uint32_t bytes, int16_t value, uint8_t loop, uint8_t volume = SDL_MIX_MAXVOLUME) {
  auto* made = new sound();
  made->dataStart = static_cast<uint8_t*>(SDL_malloc(bytes ? bytes : 1));
  for (uint32_t i = 0; i + 1 < bytes; i += 2) std::memcpy(made->dataStart + i, &value, 2);
  made->dataNext = made->dataStart;
  made->lengthAll = made->lengthLeft = bytes;
  made->loop = loop;
  made->volume = volume;
  return made;
}

int ListLength(const sound& head) {
  int n = 0;
  for (const sound* s = head.next; s; s = s->next) ++n;
  return n;
}

class Mixer : public ::testing::Test {
 protected:
  void TearDown() override { freeSound(head_.next); }
  std::vector<int16_t> Mix(int samples) {
    std::vector<int16_t> out(static_cast<size_t>(samples), 7);
    audioCallback(&head_, reinterpret_cast<Uint8*>(out.data()), samples * 2);
    return out;
  }
  sound head_;
};

TEST_F(Mixer, AShortSoundPlaysOnceAndLeavesTheListNextTime) {
  addSound(&head_, MakeSound(4, 1000, 0));
  const auto first = Mix(4);
  EXPECT_EQ(first[0], 1000);
  EXPECT_EQ(first[1], 1000);
  EXPECT_EQ(first[2], 0) << "the rest of the buffer is silence";
  EXPECT_EQ(ListLength(head_), 1);
  Mix(4);
  EXPECT_EQ(ListLength(head_), 0);
}

TEST_F(Mixer, MusicRestartsInTheBufferAfterItRanOut) {
  addSound(&head_, MakeSound(4, 500, 1));
  EXPECT_EQ(Mix(2)[1], 500);
  const auto second = Mix(2);
  EXPECT_EQ(second[0], 500);
  EXPECT_EQ(ListLength(head_), 1);
}

TEST_F(Mixer, EmptyMusicIsRemovedInsteadOfRewoundForever) {
  addSound(&head_, MakeSound(0, 0, 1));
  Mix(8);  // returns at all: the callback must not spin
  EXPECT_EQ(ListLength(head_), 0);
}

TEST_F(Mixer, NewMusicWaitsWhileOlderMusicFades) {
  addSound(&head_, MakeSound(64, 100, 1, 3));
  markMusicForFade(&head_);
  addSound(&head_, MakeSound(64, 900, 1));
  const auto during = Mix(2);
  EXPECT_LT(during[0], 100) << "only the fading music, at a lower volume";
  EXPECT_EQ(head_.next->volume, 2);
  Mix(2);
  Mix(2);  // volume reached 0
  Mix(2);  // faded music removed, the new one plays from its start
  EXPECT_EQ(ListLength(head_), 1);
  EXPECT_EQ(head_.next->lengthLeft, 64u - 4u);
}

TEST_F(Mixer, AThirdMusicCutsOffTheOneStillWaiting) {
  addSound(&head_, MakeSound(64, 100, 1));
  markMusicForFade(&head_);
  addSound(&head_, MakeSound(64, 200, 1));
  markMusicForFade(&head_);
  addSound(&head_, MakeSound(64, 300, 1));
  const sound* second = head_.next->next;
  EXPECT_EQ(second->lengthLeft, 0u);
  EXPECT_EQ(second->fade, 1);
  EXPECT_EQ(head_.next->next->next->fade, 0);
}

// The mixer on SDL's "disk" audio driver, which writes every mixed buffer to a
// file: what the device played is read back sample by sample.
class DiskAudio : public ::testing::Test {
 protected:
  void SetUp() override {
    setenv("SDL_AUDIODRIVER", "disk", 1);
    setenv("SDL_DISKAUDIOFILE", output_.c_str(), 1);
    ASSERT_EQ(SDL_InitSubSystem(SDL_INIT_AUDIO), 0) << SDL_GetError();
  }
  void TearDown() override {
    endAudio();
    SDL_QuitSubSystem(SDL_INIT_AUDIO);
    unsetenv("SDL_DISKAUDIOFILE");
    unsetenv("SDL_AUDIODRIVER");
  }
  // What the device has written so far.
  std::vector<int16_t> Played() const {
    const std::string bytes = testsupport::ReadAll(output_);
    std::vector<int16_t> samples(bytes.size() / 2);
    // Before the device's first buffer there is nothing, and an empty vector's data may be null.
    if (!samples.empty()) std::memcpy(samples.data(), bytes.data(), samples.size() * 2);
    return samples;
  }
  // Lets the device play until what it wrote is `enough`, closes it and returns all it wrote.
  std::vector<int16_t> PlayedUntil(const std::function<bool(const std::vector<int16_t>&)>& enough) {
    EXPECT_TRUE(testsupport::WaitUntil([&] { return enough(Played()); },
                                       testsupport::HangGuard(std::chrono::milliseconds(600))))
        << "the device never wrote enough";
    endAudio();
    return Played();
  }

  testsupport::TempDir dir_;
  std::string output_ = dir_ / "played.raw";
};

// One buffer of the device (initAudio asks for 4096 samples): mixed past the end of
// a sound, it shows what follows the sound.
constexpr size_t kBufferSamples = 4096;

// The beep's samples as the WAV file holds them (16-bit mono, 44100 Hz, as the device).
std::vector<int16_t> BeepSamples() {
  SDL_AudioSpec spec{};
  Uint8* data = nullptr;
  Uint32 length = 0;
  if (!SDL_LoadWAV(QV_SOURCE_DIR "/x/resources/sound/menu_click_beep.wav", &spec, &data, &length)) return {};
  std::vector<int16_t> samples(length / 2);
  std::memcpy(samples.data(), data, samples.size() * 2);
  SDL_FreeWAV(data);
  return samples;
}

TEST_F(DiskAudio, RequestsBeforeTheMixerStartsAreNotPlayedLater) {
  const size_t beep = BeepSamples().size();
  ASSERT_GT(beep, 100u);
  playSound(QV_SOURCE_DIR "/x/resources/sound/menu_click_beep.wav", 64);
  playMusic(QV_SOURCE_DIR "/x/resources/sound/menu_click_beep.wav", 64);
  initAudio();
  // Room for a queued beep from the first sample on, and a buffer more.
  const std::vector<int16_t> played =
      PlayedUntil([beep](const std::vector<int16_t>& so_far) { return so_far.size() >= beep + kBufferSamples; });
  ASSERT_GE(played.size(), beep + kBufferSamples) << "the device wrote too little";
  EXPECT_TRUE(std::all_of(played.begin(), played.end(), [](int16_t s) { return s == 0; }))
      << "a request made without a mixer was queued";
}

TEST_F(DiskAudio, TheBeepIsMixedOnceAtItsVolumeAndAMissingFileAddsNothing) {
  const std::vector<int16_t> beep = BeepSamples();
  ASSERT_GT(beep.size(), 100u);
  initAudio();
  playSound(QV_SOURCE_DIR "/x/resources/sound/menu_click_beep.wav", 64);
  playSound("/no/such.wav", 64);

  // Volume 64 of 128 halves each sample, as SDL scales: (sample * 64) / 128.
  std::vector<int16_t> expected;
  for (int16_t s : beep) expected.push_back(int16_t(s * 64 / SDL_MIX_MAXVOLUME));
  const auto heard = std::find_if(expected.begin(), expected.end(), [](int16_t s) { return s != 0; });
  ASSERT_NE(heard, expected.end());
  const size_t length = size_t(expected.end() - heard);
  const auto first_sound = [](const std::vector<int16_t>& samples) {
    return std::find_if(samples.begin(), samples.end(), [](int16_t s) { return s != 0; });
  };
  // The whole beep from its first sound, and a buffer after it.
  const std::vector<int16_t> played = PlayedUntil([&](const std::vector<int16_t>& so_far) {
    const auto start = first_sound(so_far);
    return start != so_far.end() && size_t(so_far.end() - start) >= length + kBufferSamples;
  });

  const auto start = first_sound(played);
  ASSERT_NE(start, played.end()) << "the beep was not played";
  const size_t at = size_t(start - played.begin());
  ASSERT_GE(played.size() - at, length) << "the beep was cut short";
  EXPECT_TRUE(std::equal(heard, expected.end(), start)) << "the mixed beep differs from the file at half volume";
  EXPECT_TRUE(std::all_of(start + std::ptrdiff_t(length), played.end(), [](int16_t s) { return s == 0; }))
      << "the beep played more than once";
}

}  // namespace
