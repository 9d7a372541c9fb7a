// Droplet labels are drawn larger than the glyph atlas's own scale, and grow
// with the interface scale more gently than the interface itself.
#include <algorithm>
#include <cmath>

#include "DropMapTestSupport.h"
#include "render/AFont.h"
#include "render/AText.h"
#include "tb/tb_system.h"

namespace {

using dropmaptest::DropMapFixture;

TEST(DropMapLabelMagnificationTest, GrowsWithTheSquareRootOfTheInterfaceScale) {
  struct Row {
    int dpi;
    float expected;
  };
  const Row rows[] = {
      {96, DropMapRuRU::kLabelMagnification},         {192, DropMapRuRU::kLabelMagnification * std::sqrt(2.0f)},
      {384, DropMapRuRU::kLabelMagnification * 2.0f}, {0, DropMapRuRU::kLabelMagnification},  // not set: as at 96
      {-1, DropMapRuRU::kLabelMagnification},
  };
  for (Row const& row : rows) EXPECT_NEAR(DropMapRuRU::labelMagnification(row.dpi), row.expected, 1e-5f) << row.dpi;
}

float width(AText& text) {
  auto const& vertices = text.buffers()[0]->as<BasicVertices>().vertices();
  const auto [low, high] = std::minmax_element(
      vertices.begin(), vertices.end(), [](auto const& a, auto const& b) { return a.position.x < b.position.x; });
  return high->position.x - low->position.x;
}

TEST_F(DropMapFixture, SpinLabelsAreTheMagnifiedAtlasText) {
  map->setLayout(DropMapRuRU::LAYOUT_3TRIANGLE);
  AFont* font = AFont::getFont(app_install_path() + "x/resources/font/Roboto.ttf", 12);
  AText plain("I1", glm::vec3(0), font, true);
  AText* label = nullptr;
  for (auto const& actor : map->actors()) {
    auto* text = dynamic_cast<AText*>(actor.get());
    // The axis letters are single characters in the default font.
    if (text && !text->buffers().empty() && text->buffers()[0]->as<BasicVertices>().vertices().size() == 8u) {
      label = text;
      break;
    }
  }
  ASSERT_NE(label, nullptr);
  EXPECT_NEAR(width(*label) / width(plain), DropMapRuRU::labelMagnification(tb::TBSystem::GetDPI()), 1e-3f);
}

}  // namespace
