#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>
#include <vector>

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

TEST(Audio, WithoutTheMixerRequestsDoNothing) {
  playSound("/no/such.wav", 64);
  playMusic("/no/such.wav", 64);
  endAudio();
}

TEST(Audio, ADummyDeviceMixesTheBeep) {
  setenv("SDL_AUDIODRIVER", "dummy", 1);
  ASSERT_EQ(SDL_InitSubSystem(SDL_INIT_AUDIO), 0) << SDL_GetError();
  initAudio();
  playSound(QV_SOURCE_DIR "/x/resources/sound/menu_click_beep.wav", 64);
  playSound("/no/such.wav", 64);
  SDL_Delay(50);
  endAudio();
  SDL_QuitSubSystem(SDL_INIT_AUDIO);
}

}  // namespace
