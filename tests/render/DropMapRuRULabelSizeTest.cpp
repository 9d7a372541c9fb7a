// Droplet labels are the glyph atlas's text at "Label Size", grown with the interface
// scale as the interface's own text is.
#include <algorithm>
#include <cmath>
#include <utility>

#include "DropMapTestSupport.h"
#include "render/AFont.h"
#include "render/AText.h"
#include "render/ResourcePath.h"
#include "tb/tb_system.h"

namespace {

using dropmaptest::DropMapFixture;

TEST(DropMapLabelScaleTest, FontsGrowWithTheInterfaceScale) {
  struct Row {
    unsigned size;
    int dpi;
    unsigned expected;
  };
  const Row rows[] = {
      {12, 96, 12}, {12, 192, 24}, {8, 144, 12}, {14, 240, 35}, {12, 0, 12}, {12, -1, 12},  // not set: as at 96
      {1, 24, 1},                                                                           // never below one pixel
  };
  for (Row const& row : rows)
    EXPECT_EQ(DropMapRuRU::scaledFontSize(row.size, row.dpi), row.expected) << row.size << " at " << row.dpi;
}

float width(AText& text) {
  auto const& vertices = text.buffers()[0]->as<BasicVertices>().vertices();
  const auto [low, high] = std::minmax_element(
      vertices.begin(), vertices.end(), [](auto const& a, auto const& b) { return a.position.x < b.position.x; });
  return high->position.x - low->position.x;
}

// The first spin label ("I1": two glyphs, eight vertices; the axis letters have one).
AText* firstSpinLabel(DropMapRuRU& map) {
  for (auto const& actor : map.actors()) {
    auto* text = dynamic_cast<AText*>(actor.get());
    if (text && !text->buffers().empty() && text->buffers()[0]->as<BasicVertices>().vertices().size() == 8u)
      return text;
  }
  return nullptr;
}

TEST_F(DropMapFixture, SpinLabelsAreTheAtlasTextAtLabelSize) {
  map->setLayout(DropMapRuRU::LAYOUT_3TRIANGLE);
  AFont* font = AFont::getFont(resource_path("x/resources/font/Roboto.ttf"),
                               DropMapRuRU::scaledFontSize(12, tb::TBSystem::GetDPI()));
  AText plain("I1", glm::vec3(0), font, true);
  AText* label = firstSpinLabel(*map);
  ASSERT_NE(label, nullptr);
  EXPECT_NEAR(width(*label), width(plain), 1e-6f);
}

TEST_F(DropMapFixture, SpinLabelsGrowWithTheInterfaceScale) {
  const int saved = tb::TBSystem::GetDPI();
  auto labelWidth = [&](int dpi) {
    tb::TBSystem::SetDPI(dpi);
    map->setLayout(DropMapRuRU::LAYOUT_3TRIANGLE);
    AText* label = firstSpinLabel(*map);
    return label ? width(*label) : 0.0f;
  };
  const float at96 = labelWidth(96);
  const std::pair<int, float> rows[] = {{120, 1.25f}, {192, 2.0f}, {384, 4.0f}};
  for (auto const& [dpi, growth] : rows) EXPECT_NEAR(labelWidth(dpi) / at96, growth, 0.1f * growth) << dpi;
  tb::TBSystem::SetDPI(saved);
  ASSERT_GT(at96, 0.0f);
}

}  // namespace
