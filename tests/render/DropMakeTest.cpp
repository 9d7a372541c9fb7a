#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <set>
#include <stdexcept>

#include "support/TempDir.h"
#include "DropTestScene.h"
#include "foundation/Preferences.h"
#include "render/MakeDroplet.h"
#include "tb/tb_system.h"

namespace {

// A droplet that remembers which maker built it.
class StubDrop : public Drop {
 public:
  StubDrop(int type, std::list<int> const& ranks) : Drop(ranks), type(type) {}
  void initGL() override {}
  void paintGL(glm::mat4 const&, glm::mat3 const&) override {}
  void cleanupGL() override {}
  void setCoeff(int, double, double) override {}
  const int type;
};

// Makers of which the listed types fail, each with another exception type.
DropletMakers stubMakers(std::set<int> const& failing, std::vector<int>* attempts) {
  DropletMakers makers;
  for (int type = 1; type <= 3; ++type) {
    makers[static_cast<size_t>(type - 1)] = [=](int, std::list<int> const& ranks) -> std::shared_ptr<Drop> {
      attempts->push_back(type);
      if (failing.count(type)) {
        if (type == 1) throw std::runtime_error("no program");
        if (type == 2) throw 42;
        throw std::bad_alloc();
      }
      return std::make_shared<StubDrop>(type, ranks);
    };
  }
  return makers;
}

struct PrefRecorder : PrefWatcher {
  void prefChanged(std::string const& name) override { names.push_back(name); }
  std::vector<std::string> names;
};

struct Case {
  int pref;  // 0, 7, -1: no request; -100: preference missing (DropVertex asked)
  std::set<int> failing;
  int made;  // 0: nothing can be made
  std::vector<int> attempts;
  std::string log;  // the log lines, locations dropped
  int pref_after;
};

const Case kCases[] = {
    {-100, {}, 1, {1}, "", 1},
    {2, {}, 2, {2}, "", 2},
    {2, {2}, 1, {2, 1}, "Unable to create requested DropType 2|DropType found working 1", 1},
    {1, {1}, 2, {1, 1, 2}, "Unable to create requested DropType 1|DropVertex failed|DropType found working 2", 2},
    {0, {}, 1, {1}, "DropType found working 1", 1},
    {7, {}, 1, {1}, "DropType found working 1", 1},
    {-1, {}, 1, {1}, "DropType found working 1", 1},
    {3, {1, 2}, 3, {3}, "", 3},
    {0, {1, 2}, 3, {1, 2, 3}, "DropVertex failed|DropShader failed|DropType found working 3", 3},
    {3, {1, 2, 3}, 0, {3, 1, 2, 3}, "Unable to create requested DropType 3|DropVertex failed|DropShader failed", 3},
};

// Each log record's text without its location.
std::string messagesOf(std::string const& text) {
  std::string out;
  for (const char* needle :
       {"Unable to create requested DropType ", "DropVertex failed", "DropShader failed", "DropType found working "}) {
    const size_t at = text.find(needle);
    if (at == std::string::npos) continue;
    std::string line = needle;
    if (line.back() == ' ') line += text[at + line.size()];
    out += (out.empty() ? "" : "|") + line;
  }
  return out;
}

TEST(DropMakeTest, FollowsThePreferenceAndFallsBackInOrder) {
  gltest::LogLevel level(INFO);
  for (auto const& c : kCases) {
    if (c.pref == -100) {
      g_prefs.DeletePref("DropType");
    } else {
      g_prefs.SetValue("DropType", c.pref, false);
    }
    std::vector<int> attempts;
    PrefRecorder recorder;
    gltest::LogCapture log;
    std::shared_ptr<Drop> drop;
    try {
      drop = MakeDroplet(50, {1}, stubMakers(c.failing, &attempts));
    } catch (std::runtime_error const& e) {
      EXPECT_STREQ(e.what(), "Unable to make a Drop");
    }
    const std::string text = log.Text();
    const std::string where = "pref " + std::to_string(c.pref) + " made " + std::to_string(c.made);
    if (c.made) {
      ASSERT_TRUE(drop) << where;
      EXPECT_EQ(static_cast<StubDrop&>(*drop).type, c.made) << where;
      EXPECT_EQ(drop->ranks(), std::list<int>{1});
    } else {
      EXPECT_FALSE(drop) << where;
    }
    EXPECT_EQ(attempts, c.attempts) << where;
    EXPECT_EQ(messagesOf(text), c.log) << where << "\n" << text;
    EXPECT_EQ(g_prefs.GetInt("DropType", 1, true), c.pref_after) << where;
    // A found type is written without telling the preference watchers.
    if (c.pref != -100) {
      EXPECT_TRUE(recorder.names.empty()) << where;
    }
  }
  g_prefs.SetValue("DropType", 1, false);
}

TEST(DropMakeTest, QuietBelowWarnButSelectsTheSame) {
  gltest::LogLevel level(ERROR);
  g_prefs.SetValue("DropType", 2, false);
  std::vector<int> attempts;
  gltest::LogCapture log;
  auto drop = MakeDroplet(50, {0}, stubMakers({2}, &attempts));
  EXPECT_EQ(log.Text(), "");
  EXPECT_EQ(static_cast<StubDrop&>(*drop).type, 1);
  EXPECT_EQ(g_prefs.GetInt("DropType", 1, true), 1);
}

class DropMakeGLTest : public ::testing::Test {
 protected:
  void SetUp() override {
    QV_REQUIRE_GL();
    saved_type = g_prefs.GetInt("DropType", 1, true);
  }
  void TearDown() override {
    g_prefs.SetValue("DropType", saved_type, false);
    EXPECT_TRUE(testsupport::DrainGLErrors());
  }
  int saved_type = 1;
};

TEST_F(DropMakeGLTest, BuildsTheRequestedRenderer) {
  for (const int type : {1, 2, 3}) {
    g_prefs.SetValue("DropType", type, false);
    auto drop = MakeDroplet(50, {0, 1});
    EXPECT_STREQ(drop->type_name(), droptest::rendererName(type));
    EXPECT_TRUE(drop->inited());
  }
}

TEST_F(DropMakeGLTest, RankAboveThreeEndsInTheFallBacksException) {
  g_prefs.SetValue("DropType", 2, false);
  gltest::LogLevel quiet(MSG);
  try {
    MakeDroplet(50, {1, 4});
    FAIL() << "rank 4 made a droplet";
  } catch (std::runtime_error const& e) {
    EXPECT_STREQ(e.what(), "Unable to make a Drop");
  }
  EXPECT_EQ(g_prefs.GetInt("DropType", 1, true), 2);
}

TEST_F(DropMakeGLTest, ProgramThatCannotBeBuiltFallsBack) {
  // A resource root holding the droplets' fragment stage but not "DropS.glsl".
  const testsupport::TempDir dir;
  const std::filesystem::path root = dir.path();
  std::filesystem::create_directories(root / "x/resources/shaders");
  std::filesystem::copy_file(std::string(QV_SOURCE_DIR) + "/x/resources/shaders/Shader0.glsl",
                             root / "x/resources/shaders/Shader0.glsl",
                             std::filesystem::copy_options::overwrite_existing);
  const std::string saved_root = tb::TBSystem::GetRoot();
  tb::TBSystem::SetRoot(dir.path());
  g_prefs.SetValue("DropType", 2, false);
  std::shared_ptr<Drop> drop;
  {
    gltest::LogLevel quiet(MSG);
    drop = MakeDroplet(50, {2, 0});
  }
  tb::TBSystem::SetRoot(saved_root);
  EXPECT_STREQ(drop->type_name(), "DropVertex");
  EXPECT_EQ(g_prefs.GetInt("DropType", 1, true), 1);
}

}  // namespace
