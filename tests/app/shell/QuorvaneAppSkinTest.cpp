#include <gtest/gtest.h>

#include "app/AppTestSupport.h"
#include "tb/tb_color.h"
#include "tb/tb_font.h"
#include "tb/tb_skin.h"
#include "tb/tb_system.h"

using apptest::LogCapture;

namespace {

constexpr const char* kSkin =
    "colors\n"
    "\tAccent #336699\n"
    "\tBackground #102030\n"
    "\tprivate #010203\n"
    "\t9lives #040506\n"
    "elements\n"
    "\tFingerCircle\n"
    "\t\tbackground-color Accent\n";

class SkinTest : public apptest::AppTest {
 protected:
  SkinTest() { WriteResource("x/resources/skin/skin.tb.txt", kSkin); }
  static tb::TBColor Named(const char* name) {
    tb::TBColor color;
    tb::g_color_manager->Get(name, color);
    return color;
  }
};

}  // namespace

TEST_F(SkinTest, CapitalisedSkinColoursBecomeEditableColourPreferences) {
  Attach();
  EXPECT_EQ(g_prefs.GetGroup("Accent"), "Colors");
  EXPECT_TRUE(g_prefs.IsEditable("Accent"));
  const glm::vec4 accent = g_prefs.GetVec4("Accent", glm::vec4(0), true);
  EXPECT_FLOAT_EQ(accent.g, 0x66 / 255.f);
  EXPECT_FALSE(g_prefs.IsSet("private"));
  EXPECT_FALSE(g_prefs.IsSet("9lives"));
  // The skin's "Background" reaches the clear colour through its preference.
  EXPECT_FLOAT_EQ(app.BackgroundColor().b, 0x30 / 255.f);
}

TEST_F(SkinTest, AColourPreferenceOverridesTheSkin) {
  Attach();
  apptest::ScopedLogLevel info(INFO);
  LogCapture log;
  g_prefs.SetValue("Accent", nlohmann::json{0.5, 0.5, 0.5, 1}, true);
  EXPECT_TRUE(log.Logged("INFO:Color 'Accent' changed."));
  EXPECT_EQ(Named("Accent"), tb::TBColor(127, 127, 127, 255));
  EXPECT_FLOAT_EQ(g_prefs.GetVec4("Accent", glm::vec4(0), true).r, 127 / 255.f);
}

TEST_F(SkinTest, ADpiBelowOneNeverReachesTheToolkit) {
  struct Case {
    int dpi;
    std::optional<int> default_dpi;
    int toolkit_dpi;
  };
  for (const Case& c : {Case{-1, 120, 120}, Case{0, std::nullopt, 96}, Case{-1, 0, 96}, Case{144, 120, 144}}) {
    g_prefs.SetValue("DPI", c.dpi, false);
    if (c.default_dpi)
      g_prefs.SetValue("DefaultDPI", *c.default_dpi, false);
    else
      g_prefs.DeletePref("DefaultDPI");
    app.ReloadSkin();
    EXPECT_EQ(tb::TBSystem::GetDPI(), c.toolkit_dpi) << c.dpi;
    EXPECT_EQ(g_prefs.GetInt("DPI", 96, true), c.dpi);
  }
}

TEST_F(SkinTest, TheDefaultFontFollowsTheDpi) {
  g_prefs.SetValue("DPI", 192, false);
  app.ReloadSkin();
  EXPECT_EQ(tb::g_font_manager->GetDefaultFontDescription().GetSize(), 28);
  EXPECT_EQ(tb::g_font_manager->GetDefaultFontDescription().GetID(), tb::TBID("Roboto"));
  EXPECT_TRUE(tb::g_font_manager->HasFontFace(tb::g_font_manager->GetDefaultFontDescription()));
}

TEST_F(SkinTest, ADpiChangeRebuildsTheMainWindowOnlyWhenAttached) {
  LogCapture log;
  g_prefs.SetValue("DPI", -1, true);
  EXPECT_TRUE(log.Contains("MSG:Restart Quorvane manually to return to the default DPI."));
  EXPECT_TRUE(app.PendingActions().empty());
  Attach();
  g_prefs.SetValue("DPI", 110, true);
  ASSERT_EQ(app.PendingActions().size(), 1u);
  EXPECT_EQ(app.PendingActions()[0], (nlohmann::json{{"action", "MainFrame"}}));
}
