#include "app/main/DetailText.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <sstream>

#include "app/AppTestSupport.h"
#include "app/shell/StyledText.h"
#include "foundation/debugx.h"

namespace {

DetailInputs Shown() {
  DetailInputs in;
  in.show_details = true;
  in.schema = "Default";
  in.separation = "Standard";
  in.workspace = "User/Default";
  in.hamiltonian = "H";
  in.rho0 = "I1z";
  return in;
}

TEST(DetailText, SequenceLineAndDescription) {
  DetailInputs in = Shown();
  in.sequence = "User/Test";
  in.modified = true;
  in.ideal_pulses = false;
  in.description = "one line";
  const std::string text = BuildDetailText(in);
  EXPECT_NE(text.find("Sequence: User/Test* [non-ideal pulses]\none line\nTimeWarp = 2^-3 x\n"), std::string::npos)
      << text;
  in = Shown();
  in.description = "ends\n";
  EXPECT_NE(BuildDetailText(in).find("Sequence: - [ideal pulses]\nends\nTimeWarp"), std::string::npos);
  EXPECT_EQ(BuildDetailText(in).find("\n\nDebug Level"), std::string::npos);
}

// Why the sequence stopped is shown whatever else the text holds: its first
// line, shortened, as written (the colour markup takes nothing of it for a tag).
TEST(DetailText, StoppedSequenceIsShownInRed) {
  struct Case {
    bool show_details;
    std::string failure;
    std::string shown;
  };
  const Case cases[] = {
      {false, "Line 3:2-4 ')' : syntax error\n from x",
       "<color #f00>[Sequence stopped: Line 3:2-4 ')' : syntax error]</color>\n"},
      {true, "Line 1:0-9 '</color>' odd",
       "<color #f00>[Sequence stopped: Line 1:0-9 '" + styled_text::AsWritten("</color>") + "' odd]</color>\n"},
      {false, std::string(300, 'x'), "<color #f00>[Sequence stopped: " + std::string(160, 'x') + "...]</color>\n"},
  };
  for (const Case& c : cases) {
    DetailInputs in = Shown();
    in.show_details = c.show_details;
    in.sequence_failure = c.failure;
    const std::string text = BuildDetailText(in);
    EXPECT_EQ(text.rfind(c.shown, 0), 0u) << text;
    EXPECT_EQ(text.size() > c.shown.size(), c.show_details) << text;
  }
}

TEST(DetailText, PiecesFollowTheirSwitches) {
  DetailInputs in;
  EXPECT_EQ(BuildDetailText(in), "");
  in.magnetization_only = true;
  EXPECT_EQ(BuildDetailText(in), "<color #f00>[Only showing magnetization]</color>\n");
  in = Shown();
  in.debug_level = INFO2;
  in.counters = {{"MAIN OnProcess", 12}};
  const std::string text = BuildDetailText(in);
  EXPECT_NE(text.find("ρ(0) = I1z\n\nDebug Level=4\nMAIN OnProcess =       12\n"), std::string::npos) << text;
}

TEST(DetailText, RateExponentTruncatesTowardZero) {
  EXPECT_EQ(RateExponent(0.125), -3);
  EXPECT_EQ(RateExponent(0.3), -1);
  EXPECT_EQ(RateExponent(4096), 12);
}

TEST(DetailText, TimeFieldAndFraction) {
  EXPECT_EQ(TimeFieldText(1'500'000'000, 3'000'000'000), "1.500 s / 3.000 s ");
  EXPECT_DOUBLE_EQ(TimeFraction(1'500'000'000, 3'000'000'000), 5000.0);
  EXPECT_EQ(TickAtFraction(5000.0, 3'000'000'000), 1'500'000'000u);
}

TEST(DetailText, AnEmptyTimelineNeverGivesNaN) {
  const double fraction = TimeFraction(0, 0);
  EXPECT_TRUE(std::isfinite(fraction));
  EXPECT_EQ(fraction, 0.0);
  EXPECT_EQ(TickAtFraction(std::numeric_limits<double>::quiet_NaN(), 1000), 0u);
  EXPECT_EQ(TickAtFraction(std::numeric_limits<double>::infinity(), 1000), 0u);
  EXPECT_EQ(TickAtFraction(-5.0, 1000), 0u);
  EXPECT_EQ(TickAtFraction(5000.0, 0), 0u);
}

TEST(DetailText, DescriptionOfAnUnknownObjectIsEmpty) {
  EXPECT_NO_THROW(EXPECT_EQ(SafeDescription("NoSuchOwner/Thing"), ""));
  EXPECT_NO_THROW(EXPECT_EQ(SafeDescription("not a full name"), ""));
}

TEST(DetailText, ErrorListIsCommaJoined) {
  std::ostringstream out;
  out << std::vector<std::string>{"a", "b c"};
  EXPECT_EQ(out.str(), "a,b c");
  std::ostringstream none;
  none << std::vector<std::string>{};
  EXPECT_EQ(none.str(), "");
}

// Logged as a line of its own, with its place, however the messages end.
TEST(DetailText, ErrorsAreLoggedAsOneEndedLine) {
  EXPECT_EQ(ErrorsLogLine({"line 3: unknown pulse 'p9'", "line 4: unknown delay 'd7'"}),
            "line 3: unknown pulse 'p9',line 4: unknown delay 'd7'\n");
  EXPECT_EQ(ErrorsLogLine({"syntax error\n"}), "syntax error\n");
  testsupport::LogCapture log;
  QVLOG(ERROR, ErrorsLogLine({"line 3: unknown pulse 'p9'"}));
  EXPECT_TRUE(log.HasMessage("line 3: unknown pulse 'p9'")) << log.Text();
}

}  // namespace
