// The initial-state editor takes its place before it knows the spin count,
// and reopens at the geometry it had last: its width must not depend on the
// spin count, or it would open reaching out of its parent.
#include <gtest/gtest.h>

#include "app/windows/OperatorEditTestSupport.h"

namespace {

using OperatorEditPlacementTest = opedittest::EditorTest;

int RootX(const tb::TBWidget* widget) {
  int x = 0, y = 0;
  widget->ConvertToRoot(x, y);
  return x;
}

}  // namespace

TEST_F(OperatorEditPlacementTest, OpensWhollyInsideItsParentWithOneWidthForAllSpinCounts) {
  const char* expressions[] = {"I1x", "I1x + 2*I1xI2z", "I1x + 4*I1xI2zI3z", "I1x"};
  const unsigned spins[] = {1, 2, 3, 1};
  int first_width = 0;
  for (size_t i = 0; i < std::size(spins); ++i) {
    SCOPED_TRACE(spins[i]);
    OperatorEditWindow* window = Open(spins[i], expressions[i]);
    const tb::TBRect r = window->GetRect();
    EXPECT_GE(r.x, 0);
    EXPECT_LE(r.x + r.w, owner->GetRect().w);
    if (i == 0) first_width = r.w;
    EXPECT_EQ(r.w, first_width);

    // The heading stays over the value columns however much wider the window is.
    Step();
    const tb::TBWidget* terms = window->GetWidgetByID(tb::TBIDC("OEWTextTerms"));
    const tb::TBWidget* real_cell = window->GetWidgetByID(tb::TBIDC("OEWreal0"));
    ASSERT_TRUE(terms && real_cell);
    const tb::TBWidget* real_heading = terms->GetNext()->GetNext();
    ASSERT_STREQ(real_heading->GetText().CStr(), "Real");
    EXPECT_NEAR(RootX(real_heading), RootX(real_cell), 3);  // the letter skins may differ by a pixel each
    delete window;                                          // its geometry stays stored for the next one
  }
}
