// The player with a keyboard and a mouse: Space plays and pauses whatever player
// button was clicked last, and Play at the end of a sequence plays it again for
// every length, also where the time slider's fraction of the last tick rounds back
// to the tick before it.
#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "app/main/DetailText.h"
#include "app/main/MainFrameWithDevices.h"
#include "sequence/SequenceTable.h"

namespace {

// A table of one delay of `ms` milliseconds.
std::shared_ptr<Sequence> DelayOf(int ms) {
  return std::make_shared<SequenceTable>(json{{"name", "User/delay" + std::to_string(ms)},
                                              {"table", json::array({{{"delay", {{"duration", ms}, {"unit", 1}}}}})}});
}

class PlayerKeysTest : public apptest::MainFrameWithDevices {
 protected:
  PlayerKeysTest() {
    env.now = 1000.0;  // the clock's time 0 would read as "not playing"
    Step();
  }
  tb::TBWidget& Button(const char* id) {
    tb::TBWidget* button = frame->GetWidgetByID(tb::TBID(id));
    EXPECT_NE(button, nullptr) << id;
    return button ? *button : *frame;
  }
  // One playback step as the clock's message runs it, then a frame.
  void PlaybackStep() {
    env.now += 1000.0 / 60;
    frame->nextPeriod();
    Step();
  }
};

// Played to its end, a sequence stays on its last tick through the frames that
// follow, and Space there plays it again from the start. The shipped INEPT and the
// other lengths are ones whose last tick, turned into the slider's fraction and
// back, comes out one tick short.
TEST_F(PlayerKeysTest, SpaceAtTheEndPlaysTheSequenceAgainForEveryLength) {
  struct Case {
    std::string name;
    std::shared_ptr<Sequence> sequence;
    const char* workspace;  // whose couplings give the sequence its length, or none
  };
  std::vector<Case> cases = {
      {"shipped INEPT", g_library.GetSequence("Standard/2Spin-INEPT"), "Standard/Workspace-2Spin-WeakHetero"}};
  for (const int ms : {13, 16, 25, 150, 200, 250}) cases.push_back({std::to_string(ms) + " ms", DelayOf(ms), nullptr});
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    ASSERT_NE(c.sequence, nullptr);
    if (c.workspace) {
      ASSERT_TRUE(g_sim.loadProject(c.workspace));
    }
    frame->TryLoadSequence(c.sequence, true);  // as the Pulse Sequence menu loads it
    g_sim.setTick(0);
    Step();
    const uint64_t last = g_sim.maxTick();
    const uint64_t longest = g_sim.timeline().maxFrameTicks();
    ASSERT_GT(longest, 0u);
    ASSERT_NE(TickAtFraction(TimeFraction(last, longest), longest), last) << "a length that rounds well";

    frame->SetRate(MainFrame::kMaxRate);  // one step reaches the end
    Press("Space");
    ASSERT_FALSE(frame->IsPlaying());
    Steps(3);
    EXPECT_EQ(g_sim.getTick(), last) << "the frames after the end moved the tick";

    frame->SetRate(MainFrame::kMinRate);
    Press("Space");
    EXPECT_TRUE(frame->IsPlaying()) << "Space at the end did not play again";
    EXPECT_EQ(g_sim.getTick(), 4'069u) << "rewound to 0, then one step";
    Press("Space");
    EXPECT_FALSE(frame->IsPlaying());
  }
}

// A workspace saved on the last tick opens there, stays there through the frames
// that follow, and Space plays it from the start.
TEST_F(PlayerKeysTest, AWorkspaceSavedOnTheLastTickOpensThereAndPlaysAgain) {
  frame->TryLoadSequence(DelayOf(150), true);
  Step();
  const uint64_t last = g_sim.maxTick();
  g_sim.setTick(last);
  Steps(2);
  ASSERT_TRUE(g_sim.saveProjectAs("User/AtTheEnd"));
  g_sim.setTick(0);
  Step();
  ASSERT_TRUE(g_sim.loadProject("User/AtTheEnd"));
  Steps(3);
  EXPECT_EQ(g_sim.getTick(), last);
  frame->SetRate(MainFrame::kMinRate);
  Press("Space");
  EXPECT_TRUE(frame->IsPlaying());
  EXPECT_EQ(g_sim.getTick(), 4'069u);
}

// Each playback step moves the tick by the whole step: the frame that shows the
// new time does not take a tick back.
TEST_F(PlayerKeysTest, PlaybackLosesNoTickToTheFramesBetweenSteps) {
  g_sim.setSequence(DelayOf(100), false);
  g_sim.setTick(0);
  frame->SetRate(MainFrame::kMinRate);
  Step();
  Press("Space");
  ASSERT_TRUE(frame->IsPlaying());
  constexpr uint64_t kStep = 4'069;
  for (uint64_t n = 2; n <= 300; ++n) {
    PlaybackStep();
    ASSERT_EQ(g_sim.getTick(), n * kStep) << "after step " << n;
  }
}

// After a click on any player button Space still plays and pauses: the button
// clicked last does not take the key as a click of its own.
TEST_F(PlayerKeysTest, SpacePlaysAndPausesAfterAClickOnAnyPlayerButton) {
  g_sim.setSequence(g_library.GetSequence("Standard/1Spin-SpinEcho"), true);
  Step();
  struct Case {
    const char* clicks[2];
    bool playing_after_space;
  };
  const Case cases[] = {
      {{"stop_btn", nullptr}, true},   // not a second Stop
      {{"fast_btn", nullptr}, false},  // faster plays; Space pauses, not faster again
      {{"slow_btn", nullptr}, false},   {{"stop_btn", "next_btn"}, true},  // plays instead of going to the next period
      {{"stop_btn", "back_btn"}, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.clicks[0]) + (c.clicks[1] ? std::string(" ") + c.clicks[1] : ""));
    frame->SetRate(1.0 / 64);
    for (const char* id : c.clicks)
      if (id) Click(Button(id));
    const double rate = frame->GetRate();
    const uint64_t tick = g_sim.getTick();
    const bool was_playing = frame->IsPlaying();
    Press("Space");
    EXPECT_EQ(frame->IsPlaying(), c.playing_after_space);
    EXPECT_NE(frame->IsPlaying(), was_playing);
    EXPECT_EQ(frame->GetRate(), rate);
    if (!was_playing) {
      EXPECT_GT(g_sim.getTick(), tick) << "Space played one step";
    }
    Press("Space");
    EXPECT_NE(frame->IsPlaying(), c.playing_after_space) << "the second Space";
    frame->stop();
    Step();
  }
}

}  // namespace
