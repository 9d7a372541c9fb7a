#include <gtest/gtest.h>

#include "testing/tb_test_support.h"
#include "tb_font.h"

using namespace tb;

namespace {

// Counts the faces it is asked for; fails for files named "missing".
class CountingRenderer : public TBFontRenderer {
 public:
  std::unique_ptr<TBFontFace> Create(const char* filename, const TBFontDescription& desc) override {
    ++calls;
    if (std::string(filename) == "missing") return nullptr;
    return std::make_unique<tbtest::RecordingFontFace>(desc.GetSize(), &log);
  }
  int calls = 0;
  std::vector<tbtest::TextCall> log;
};

TBFontDescription Desc(const char* name, int size, bool outline = false) {
  TBFontDescription desc;
  desc.SetID(TBID(name));
  desc.SetSize(size);
  desc.SetOutline(outline);
  return desc;
}

class FontManagerTest : public ::testing::Test {
 protected:
  FontManagerTest() {
    auto counting = std::make_unique<CountingRenderer>();
    renderer = counting.get();
    manager.AddRenderer(std::move(counting));
    manager.AddFontInfo("a.ttf", "Sans");
    manager.AddFontInfo("missing", "Gone");
    manager.SetDefaultFontDescription(Desc("Sans", 14));
  }
  TBFontManager manager;
  CountingRenderer* renderer = nullptr;
};

TEST_F(FontManagerTest, FacesAreKeyedByEveryFieldOfTheDescription) {
  const TBFontDescription descs[] = {Desc("Sans", 14), Desc("Sans", 15), Desc("Sans", 14, true)};
  std::set<TBFontFace*> faces;
  for (const auto& desc : descs) {
    EXPECT_FALSE(manager.HasFontFace(desc));
    TBFontFace* face = manager.CreateFontFace(desc);
    ASSERT_NE(face, nullptr);
    EXPECT_TRUE(face->GetDescription() == desc);
    EXPECT_TRUE(manager.HasFontFace(desc));
    faces.insert(face);
  }
  EXPECT_EQ(faces.size(), 3u);
  // Asking again returns the kept face without making a new one.
  EXPECT_EQ(manager.CreateFontFace(descs[1]), manager.GetFontFace(descs[1]));
  EXPECT_EQ(renderer->calls, 3);
}

TEST_F(FontManagerTest, UnknownOrUnreadableFontsFallBackToTheDefaultFace) {
  TBFontFace* fallback = manager.GetFontFace(Desc("Sans", 14));
  ASSERT_NE(fallback, nullptr);
  EXPECT_EQ(manager.CreateFontFace(Desc("Nobody", 12)), nullptr);
  EXPECT_EQ(manager.GetFontFace(Desc("Nobody", 12)), fallback);
  EXPECT_EQ(manager.GetFontFace(Desc("Gone", 12)), fallback);
}

TEST_F(FontManagerTest, NoFaceAtAllIsNull) {
  manager.SetDefaultFontDescription(Desc("Gone", 14));
  EXPECT_EQ(manager.GetFontFace(Desc("Gone", 14)), nullptr);
  EXPECT_EQ(manager.GetFontFace(Desc("Nobody", 9)), nullptr);

  TBFontManager empty;
  EXPECT_EQ(empty.GetFontFace(empty.GetDefaultFontDescription()), nullptr);
}

TEST_F(FontManagerTest, AFailedFileIsNotReopenedUntilSomethingIsRegistered) {
  EXPECT_EQ(manager.CreateFontFace(Desc("Gone", 10)), nullptr);
  EXPECT_EQ(manager.CreateFontFace(Desc("Gone", 10)), nullptr);
  EXPECT_EQ(renderer->calls, 1);
  manager.AddFontInfo("b.ttf", "Other");
  EXPECT_EQ(manager.CreateFontFace(Desc("Gone", 10)), nullptr);
  EXPECT_EQ(renderer->calls, 2);
}

TEST_F(FontManagerTest, RegisteringANameTwiceKeepsTheFirstEntry) {
  TBFontInfo* first = manager.GetFontInfo(TBID("Sans"));
  ASSERT_NE(first, nullptr);
  EXPECT_EQ(manager.AddFontInfo("other.ttf", "Sans"), first);
  EXPECT_STREQ(first->GetFilename(), "a.ttf");
  EXPECT_EQ(manager.AddFontInfo(nullptr, "X"), nullptr);
  EXPECT_EQ(manager.AddFontInfo("x.ttf", ""), nullptr);
  EXPECT_EQ(manager.GetFontInfo(TBID("Nobody")), nullptr);
}

}  // namespace
