#include "app/shell/StyledText.h"

#include <gtest/gtest.h>

#include <string>

#include "tb/tb_text_style.h"

namespace {

// What styled text shows: its visible pieces, and whether any has a colour of its own.
struct StyledTextShown {
  std::string text;
  bool coloured = false;
};

StyledTextShown ShownOfStyled(const std::string& styled) {
  StyledTextShown shown;
  for (const tb::TBTextSpan& span : tb::ParseStyledText(styled, true)) {
    shown.text += styled.substr(span.begin, span.end - span.begin);
    shown.coloured = shown.coloured || span.has_color;
  }
  return shown;
}

const char* const kMarkupLikeTexts[] = {
    "<color #f00>Red",
    "</color>after a close",
    "<color #00ff00>green</color> and <color #abc>more",
    "a<b, b>c, <<color #fff>, <",
    "cut short: <color #f00",
    "ρ(0) = <color #f0f>I1z é",
    "plain",
    "",
};

TEST(StyledText, AnOutsideTextShowsAsWrittenInTheColourAroundIt) {
  for (const std::string text : kMarkupLikeTexts) {
    SCOPED_TRACE(text);
    const StyledTextShown plain = ShownOfStyled(styled_text::AsWritten(text));
    EXPECT_EQ(plain.text, text);
    EXPECT_FALSE(plain.coloured);

    // Inside the program's own markup it takes that colour, and the markup after it still works.
    const std::string styled =
        "<color #f00>[" + styled_text::AsWritten(text) + "]</color> then <color #00f>blue</color> plain";
    const std::vector<tb::TBTextSpan> spans = tb::ParseStyledText(styled, true);
    std::string red, blue, other, rest;
    for (const tb::TBTextSpan& span : spans) {
      const std::string piece = styled.substr(span.begin, span.end - span.begin);
      if (!span.has_color)
        rest += piece;
      else if (span.color == tb::TBColor(255, 0, 0))
        red += piece;
      else if (span.color == tb::TBColor(0, 0, 255))
        blue += piece;
      else
        other += piece;
    }
    EXPECT_EQ(red, "[" + text + "]");
    EXPECT_EQ(blue, "blue");
    EXPECT_EQ(other, "");
    EXPECT_EQ(rest, " then  plain");
  }
}

}  // namespace
