// Droplet labels and axis letters are sized in the scene: "Label Size" and the
// default font at 4 atlas pixels a point and 192 atlas pixels a scene unit, the
// same whatever the display density.
#include <algorithm>
#include <utility>
#include <vector>

#include <glm/gtc/matrix_transform.hpp>
#include <nlohmann/json.hpp>

#include "DropMapTestSupport.h"
#include "render/AFont.h"
#include "render/AText.h"
#include "render/ResourcePath.h"
#include "tb/tb_system.h"

namespace {

using dropmaptest::DropMapFixture;

glm::vec2 extent(AText& text) {
  auto const& vertices = text.buffers()[0]->as<BasicVertices>().vertices();
  glm::vec2 low(1e9f), high(-1e9f);
  for (auto const& v : vertices) {
    low = glm::min(low, glm::vec2(v.position));
    high = glm::max(high, glm::vec2(v.position));
  }
  return high - low;
}

// The first label of the map with `glyphs` quads ("I1": two; an axis letter: one).
AText* firstLabelOf(DropMapRuRU& map, size_t glyphs) {
  for (auto const& actor : map.actors()) {
    auto* text = dynamic_cast<AText*>(actor.get());
    if (text && !text->buffers().empty() && text->buffers()[0]->as<BasicVertices>().vertices().size() == 4 * glyphs)
      return text;
  }
  return nullptr;
}

TEST_F(DropMapFixture, SpinLabelsAreTheAtlasTextAtLabelSize) {
  map->setLayout(DropMapRuRU::LAYOUT_3TRIANGLE);
  AText plain("I1", glm::vec3(0), AFont::getFont(resource_path("x/resources/font/Roboto.ttf"), 12), true);
  AText* label = firstLabelOf(*map, 2);
  ASSERT_NE(label, nullptr);
  EXPECT_NEAR(extent(*label).x, extent(plain).x, 1e-6f);
  // Capitals stand about 0.71 em high; an em at 12 is 48 atlas pixels, a quarter unit.
  EXPECT_NEAR(extent(*label).y, 0.71f * 48.0f / 192.0f, 0.01f);
  AText* letter = firstLabelOf(*map, 1);
  ASSERT_NE(letter, nullptr);
  EXPECT_NEAR(extent(*letter).y, 0.71f * 56.0f / 192.0f, 0.01f) << "axis letters: the default font at 14";
}

TEST_F(DropMapFixture, LabelsKeepTheirSizeInTheSceneAtEveryDensity) {
  struct Sizes {
    glm::vec2 label, letter;
  };
  auto sizesAt = [&](int dpi) {
    tb::TBSystem::SetDPI(dpi);
    map->setLayout(DropMapRuRU::LAYOUT_3TRIANGLE);
    AText* label = firstLabelOf(*map, 2);
    AText* letter = firstLabelOf(*map, 1);
    return Sizes{label ? extent(*label) : glm::vec2(0.0f), letter ? extent(*letter) : glm::vec2(0.0f)};
  };
  const Sizes at96 = sizesAt(96);
  ASSERT_GT(at96.label.x, 0.0f);
  ASSERT_GT(at96.letter.y, 0.0f);
  for (const int dpi : {192, 144, 384}) {
    const Sizes sizes = sizesAt(dpi);
    EXPECT_NEAR(sizes.label.x, at96.label.x, 1e-6f) << dpi;
    EXPECT_NEAR(sizes.label.y, at96.label.y, 1e-6f) << dpi;
    EXPECT_NEAR(sizes.letter.x, at96.letter.x, 1e-6f) << dpi;
    EXPECT_NEAR(sizes.letter.y, at96.letter.y, 1e-6f) << dpi;
  }
}

// "Label Size" as it is stored: the spin and identity labels at that size, the
// group labels 4 smaller; only a group size that would not be positive, and a size
// beyond what one atlas holds, are replaced. The stored preference stays as it is.
TEST_F(DropMapFixture, LabelsTakeTheStoredLabelSizeAndTheGroupsFourLess) {
  struct Row {
    unsigned stored, spins, groups;
    bool warned;
  };
  const Row rows[] = {{12, 12, 8, false},
                      {40, 40, 36, false},
                      {8, 8, 4, false},
                      {5, 5, 1, false},
                      {3, 3, 1, false},
                      {0, 0, 1, false},
                      {DropMapRuRU::kMaxLabelSize, 128, 124, false},
                      {100000, 128, 124, true}};
  g_prefs.SetValue("Extra Droplet Labels", true, false);
  g_prefs.SetValue("Show Id Droplet", true, false);
  g_prefs.SetValue("Magnetization Vectors", false, false);  // one record per droplet
  const std::string roboto = resource_path("x/resources/font/Roboto.ttf");
  for (Row const& row : rows) {
    SCOPED_TRACE(row.stored);
    g_prefs.SetValue("Label Size", row.stored, false);
    gltest::LogCapture log;
    map->setLayout(DropMapRuRU::LAYOUT_3TRIANGLE);
    const std::string text = log.Text();
    EXPECT_EQ(gltest::CountOf(text, "WARN"), row.warned ? 1 : 0) << text;
    EXPECT_EQ(gltest::CountOf(text, "ERROR"), 0) << text;
    EXPECT_EQ(g_prefs.GetValue<nlohmann::json>("Label Size", nlohmann::json(), true), row.stored);

    std::vector<AText*> labels;
    for (auto const& actor : map->actors())
      if (auto* label = dynamic_cast<AText*>(actor.get())) labels.push_back(label);
    ASSERT_EQ(labels.size(), 3 + map->specs().size());  // the axis letters first
    for (size_t k = 0; k < map->specs().size(); ++k) {
      DropMapRuRU::DropletSpec const& spec = map->specs()[k];
      const unsigned size = spec.id <= 3 ? row.spins : row.groups;
      AText expected(DropMapRuRU::labelText(spec, DropMapRuRU::SEP_STANDARD), glm::vec3(0),
                     AFont::getFont(roboto, size), spec.id <= 3);
      ASSERT_GT(expected.width(), 0.0f) << spec.label();
      EXPECT_FLOAT_EQ(labels[3 + k]->width(), expected.width()) << spec.label() << " at " << size;
      EXPECT_FLOAT_EQ(labels[3 + k]->height(), expected.height()) << spec.label() << " at " << size;
    }
  }
}

// A label alone at the centre of a square target, as large as fits: drawn from its
// anchor, so that a label made anywhere looks the same as one made at the origin.
std::vector<uint8_t> drawnAlone(AText& label, gltest::OffscreenTarget& target) {
  const glm::vec3 anchor(label.getModel()[3]);
  const float scale = 1.6f / std::max({label.width(), label.height(), 1e-3f});
  target.clear();
  glEnable(GL_BLEND);
  glBlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
  label.paintGL(glm::translate(glm::scale(glm::mat4(1.0f), glm::vec3(scale)), -anchor), glm::mat3(1.0f));
  glDisable(GL_BLEND);
  target.read();
  return target.picture().rgba;
}

// From "Label Size" 50 up the labels of one layout no longer fit the atlas they
// started in. Set up and drawn as the view does, each label afterwards draws its own
// glyphs: exactly what a label of its text made after the atlas grew draws.
TEST_F(DropMapFixture, LabelsAtLargeSizesDrawTheirOwnGlyphsAfterTheAtlasGrows) {
  g_prefs.SetValue("Extra Droplet Labels", true, false);
  g_prefs.SetValue("Show Id Droplet", true, false);
  g_prefs.SetValue("Magnetization Vectors", false, false);  // one record per droplet
  const std::string roboto = resource_path("x/resources/font/Roboto.ttf");
  gltest::OffscreenTarget target(128, 128);
  for (const unsigned size : {50u, 60u, 96u, 128u}) {
    SCOPED_TRACE(size);
    g_prefs.SetValue("Label Size", size, false);
    map->setLayout(DropMapRuRU::LAYOUT_3TRIANGLE);
    std::vector<AText*> labels;
    for (auto const& actor : map->actors())
      if (auto* label = dynamic_cast<AText*>(actor.get())) labels.push_back(label);
    ASSERT_EQ(labels.size(), 3 + map->specs().size());  // the axis letters first
    for (AText* label : labels) label->initGL();
    for (AText* label : labels) drawnAlone(*label, target);
    for (size_t k = 0; k < map->specs().size(); ++k) {
      DropMapRuRU::DropletSpec const& spec = map->specs()[k];
      AText& label = *labels[3 + k];
      AText madeAfter(DropMapRuRU::labelText(spec, DropMapRuRU::SEP_STANDARD), glm::vec3(0),
                      AFont::getFont(roboto, DropMapRuRU::labelFontSize(size, spec.id)), spec.id <= 3);
      madeAfter.setColor(field->fg());
      madeAfter.initGL();
      const std::vector<uint8_t> shown = drawnAlone(label, target);
      EXPECT_GT(target.litCount(), 50) << spec.label();
      EXPECT_TRUE(shown == drawnAlone(madeAfter, target)) << spec.label() << " shows other glyphs";
      madeAfter.cleanupGL();
    }
    for (AText* label : labels) label->cleanupGL();
  }
}

}  // namespace
