// Droplet labels: each stands at its droplet's position plus its specification's
// offset, is hidden by a nearer droplet, and under the shipped default camera of each
// layout every droplet and label of every separation lies inside the view of the
// default main window, at 96 and 192 DPI.
#include <algorithm>
#include <memory>
#include <string>
#include <vector>

#include <glm/gtc/matrix_transform.hpp>

#include "DropMapTestSupport.h"
#include "FieldImage.h"
#include "render/AFont.h"
#include "render/ALine.h"
#include "render/AText.h"
#include "render/DropVertex.h"
#include "render/ResourcePath.h"
#include "tb/tb_system.h"
#include "tb_gl/tb_renderer_gl.h"
#include "tb/tb_utf8.h"

namespace {

using dropmaptest::DropMapFixture;
using dropmaptest::ShippedCamera;

struct ScreenBox {
  float left, bottom, right, top;
  bool inside(float width, float height) const { return left >= 0 && bottom >= 0 && right <= width && top <= height; }
};

glm::vec2 toPixels(glm::vec4 clip, glm::vec2 port) {
  return {(clip.x / clip.w + 1.0f) * port.x / 2.0f, (clip.y / clip.w + 1.0f) * port.y / 2.0f};
}

ScreenBox textBox(AText& text, glm::mat4 const& modelView, glm::mat4 const& projection, glm::vec2 port) {
  const glm::mat4 shown = text.shownToClip(projection * modelView, glm::mat3(modelView));
  ScreenBox box{1e9f, 1e9f, -1e9f, -1e9f};
  for (auto const& vertex : text.buffers()[0]->as<BasicVertices>().vertices()) {
    const glm::vec2 p = toPixels(shown * glm::vec4(vertex.position, 1.0f), port);
    box = {std::min(box.left, p.x), std::min(box.bottom, p.y), std::max(box.right, p.x), std::max(box.top, p.y)};
  }
  return box;
}

// A sphere about a scene point, as the view shows it (bounded by its eye-space box).
ScreenBox sphereBox(glm::vec3 centre, float radius, glm::mat4 const& modelView, glm::mat4 const& projection,
                    glm::vec2 port) {
  const glm::vec3 eye(modelView * glm::vec4(centre, 1.0f));
  ScreenBox box{1e9f, 1e9f, -1e9f, -1e9f};
  for (int corner = 0; corner < 8; ++corner) {
    const glm::vec3 at = eye + radius * glm::vec3(corner & 1 ? 1 : -1, corner & 2 ? 1 : -1, corner & 4 ? 1 : -1);
    const glm::vec2 p = toPixels(projection * glm::vec4(at, 1.0f), port);
    box = {std::min(box.left, p.x), std::min(box.bottom, p.y), std::max(box.right, p.x), std::max(box.top, p.y)};
  }
  return box;
}

std::vector<AText*> labelsOf(DropMapRuRU const& map) {
  std::vector<AText*> labels;
  for (auto const& actor : map.actors())
    if (auto* text = dynamic_cast<AText*>(actor.get())) labels.push_back(text);
  return labels;
}

TEST_F(DropMapFixture, EveryLabelStandsAtItsDropletPlusItsOffset) {
  g_prefs.SetValue("Extra Droplet Labels", true, false);
  g_prefs.SetValue("Show Id Droplet", true, false);
  g_prefs.SetValue("Magnetization Vectors", false, false);  // one record per droplet
  for (int layout = 1; layout <= 4; ++layout)
    for (int separation = 0; separation <= 6; ++separation) {
      SCOPED_TRACE(::testing::Message() << "layout " << layout << " separation " << separation);
      g_prefs.SetValue("Current Separation", separation, false);
      map->setLayout(static_cast<DropMapRuRU::Layout>(layout));
      const std::vector<AText*> labels = labelsOf(*map);
      ASSERT_EQ(labels.size(), 3 + map->specs().size());  // the axis letters first
      for (size_t k = 0; k < map->specs().size(); ++k) {
        DropMapRuRU::DropletSpec const& spec = map->specs()[k];
        const glm::vec3 droplet(map->drops()[k]->getModel()[3]);
        AText& label = *labels[3 + k];
        const glm::vec3 anchor(label.getModel()[3]);
        for (int c = 0; c < 3; ++c) EXPECT_FLOAT_EQ(anchor[c], droplet[c] + spec.label_pos()[c]) << k << " " << c;
        if (label.buffers().empty()) continue;
        // Centred on the anchor for the spins and the identity; started at it for the others.
        auto const& vertices = label.buffers()[0]->as<BasicVertices>().vertices();
        const auto [low, high] = std::minmax_element(
            vertices.begin(), vertices.end(), [](auto const& a, auto const& b) { return a.position.x < b.position.x; });
        if (spec.id <= 3) {
          EXPECT_NEAR(low->position.x + high->position.x, 0.0f, 0.05f) << k;
        } else {
          EXPECT_NEAR(low->position.x, 0.0f, 0.02f) << k;
        }
      }
    }
}

TEST_F(DropMapFixture, LeaderLinesJoinGroupDropletsToTheirLabels) {
  g_prefs.SetValue("Extra Droplet Labels", true, false);
  g_prefs.SetValue("Current Separation", int(DropMapRuRU::SEP_RANK_ORDER), false);
  map->setLayout(DropMapRuRU::LAYOUT_3CHAIN);
  size_t leaders = 0;
  auto const& actors = map->actors();
  for (size_t k = 0; k + 1 < actors.size(); ++k) {
    auto* line = dynamic_cast<ALine*>(actors[k + 1].get());
    if (!line) continue;
    ++leaders;
    auto const& ends = line->buffers()[0]->as<BasicVertices>().vertices();
    ASSERT_EQ(ends.size(), 2u);
    EXPECT_EQ(ends[1].position, glm::vec3(actors[k]->getModel()[3]));
  }
  EXPECT_EQ(leaders, 63u - 9u);  // every droplet but the spins'
}

// The largest labels at the largest interface scale, on the busiest layout: every
// character of every label has its glyph, and nothing is reported.
TEST_F(DropMapFixture, TheLargestLabelsAtTheLargestScaleAreDrawnWhole) {
  const int savedDpi = tb::TBSystem::GetDPI();
  tb::TBSystem::SetDPI(384);
  g_prefs.SetValue("Label Size", DropMapRuRU::kMaxLabelSize, false);
  g_prefs.SetValue("Extra Droplet Labels", true, false);
  g_prefs.SetValue("Magnetization Vectors", false, false);  // one record per droplet
  g_prefs.SetValue("Current Separation", int(DropMapRuRU::SEP_RANK_ORDER), false);
  gltest::LogCapture log;
  map->setLayout(DropMapRuRU::LAYOUT_3CHAIN);
  const std::string text = log.Text();
  tb::TBSystem::SetDPI(savedDpi);
  EXPECT_EQ(gltest::CountOf(text, "ERROR"), 0) << text;
  EXPECT_EQ(gltest::CountOf(text, "WARN"), 0) << text;
  const std::vector<AText*> labels = labelsOf(*map);
  ASSERT_EQ(labels.size(), 3u + 63u);
  for (size_t k = 3; k < labels.size(); ++k) {
    const std::string shown = DropMapRuRU::labelText(map->specs()[k - 3], DropMapRuRU::SEP_RANK_ORDER);
    size_t glyphs = 0;
    for (size_t at = 0; at < shown.size(); at = tb::utf8::Next(shown, at)) glyphs += shown[at] != ' ';
    const size_t drawn =
        labels[k]->buffers().empty() ? 0 : labels[k]->buffers()[0]->as<BasicVertices>().vertices().size();
    EXPECT_EQ(drawn, 4 * glyphs) << shown;
  }
}

// One opaque droplet between the eye and a green label: none of the label shows.
// In front of the droplet the same label does.
TEST(DropMapLabelDepthTest, ALabelBehindANearerDropletIsHidden) {
  QV_REQUIRE_GL();
  tb::TBRendererGL renderer;
  tb::TBRenderer* const saved = tb::g_renderer;
  tb::g_renderer = &renderer;
  auto greenPixels = [](float labelDepth) {
    Field field;
    field.set_bg(glm::vec4(0.0f, 0.0f, 0.0f, 1.0f));
    field.initializeGL(glm::vec3(0, 0, 12), glm::vec3(0));
    field.resizeGL(160, 160);
    auto droplet = std::make_shared<DropVertex>(50, std::list<int>{0});
    droplet->setCoeff(0, 8.0, 0.0);  // a sphere of radius 2.26
    auto label = std::make_shared<AText>("H", glm::vec3(0.0f, 0.0f, labelDepth),
                                         AFont::getFont(resource_path("x/resources/font/Roboto.ttf"), 40), true);
    label->setColor(glm::vec4(0.0f, 1.0f, 0.0f, 1.0f));
    field.addActor(droplet);
    field.addActor(label);
    field.paintGL();
    const fieldtest::FieldImage image = fieldtest::FieldImage::read(field);
    int green = 0;
    for (int y = 0; y < 160; ++y)
      for (int x = 0; x < 160; ++x) {
        const auto p = image.at(x, y);
        green += p.g > 160 && p.r < 90 && p.b < 90;
      }
    field.releaseGL();
    return green;
  };
  EXPECT_EQ(greenPixels(-3.0f), 0);
  EXPECT_GT(greenPixels(3.0f), 40);
  tb::g_renderer = saved;
  EXPECT_TRUE(testsupport::DrainGLErrors());
}

// The view of the main window at its default size, less its menu bar and sequence
// strip, turned as it opens for each layout.
TEST_F(DropMapFixture, ShippedCamerasFrameEverySeparation) {
  const int savedDpi = tb::TBSystem::GetDPI();
  tb::TBRendererGL renderer;
  tb::TBRenderer* const saved = tb::g_renderer;
  tb::g_renderer = &renderer;
  g_prefs.SetValue("Extra Droplet Labels", true, false);
  g_prefs.SetValue("Magnetization Vectors", false, false);
  struct Density {
    int dpi;
    glm::vec2 port;
  };
  for (Density const& density : {Density{96, {1280, 705}}, Density{192, {1280, 610}}}) {
    tb::TBSystem::SetDPI(density.dpi);
    const glm::mat4 projection = glm::perspectiveFov(field->getFov(), density.port.x, density.port.y, 0.1f, 1000.0f);
    for (int layout = 1; layout <= 4; ++layout) {
      const ShippedCamera camera(layout);
      const glm::mat4 modelView = camera.view * camera.world;
      for (int separation = 0; separation <= 6; ++separation) {
        SCOPED_TRACE(::testing::Message()
                     << "layout " << layout << " separation " << separation << " at " << density.dpi << " dpi");
        g_prefs.SetValue("Current Separation", separation, false);
        map->setLayout(static_cast<DropMapRuRU::Layout>(layout));
        // The lobe of a unit coefficient reaches half the droplet scale.
        const float lobe = 0.49f * static_cast<float>(map->scale());
        for (auto const& drop : map->drops()) {
          const ScreenBox box = sphereBox(glm::vec3(drop->getModel()[3]), lobe, modelView, projection, density.port);
          EXPECT_TRUE(box.inside(density.port.x, density.port.y))
              << box.left << "," << box.bottom << " " << box.right << "," << box.top;
        }
        for (AText* label : labelsOf(*map)) {
          if (label->buffers().empty()) continue;
          const ScreenBox box = textBox(*label, modelView, projection, density.port);
          EXPECT_TRUE(box.inside(density.port.x, density.port.y))
              << box.left << "," << box.bottom << " " << box.right << "," << box.top;
        }
      }
    }
  }
  tb::g_renderer = saved;
  tb::TBSystem::SetDPI(savedDpi);
}

}  // namespace
