// Where droplet labels land on screen: under the shipped default camera of each
// layout, in a window of the default 1280x800 at 96 and 192 DPI, no two texts of
// one view (axis letters, spin labels and, when asked for, the labels of pair and
// three-spin groups) meet, and no spin label covers its droplet's centre; in views
// as small as the initial-state window's preview the axis letters and spin labels
// stay legible.
#include <algorithm>
#include <fstream>
#include <memory>
#include <string>
#include <vector>

#include <glm/gtc/matrix_transform.hpp>
#include <nlohmann/json.hpp>

#include "DropMapTestSupport.h"
#include "render/ALine.h"
#include "render/AText.h"
#include "tb/tb_system.h"
#include "tb_gl/tb_renderer_gl.h"

namespace {

using dropmaptest::DropMapFixture;

struct ScreenBox {
  float left, bottom, right, top;
  bool overlaps(ScreenBox const& o) const {
    return left < o.right && o.left < right && bottom < o.top && o.bottom < top;
  }
  // Overlapping, or closer than a pixel.
  bool meets(ScreenBox const& o) const {
    return left < o.right + 1.0f && o.left < right + 1.0f && bottom < o.top + 1.0f && o.bottom < top + 1.0f;
  }
  bool holds(glm::vec2 p) const { return p.x > left && p.x < right && p.y > bottom && p.y < top; }
};

glm::mat4 shippedMatrix(nlohmann::json const& rows) {
  glm::mat4 m(1.0f);
  for (int row = 0; row < 4; ++row)
    for (int column = 0; column < 4; ++column) m[column][row] = rows.at(row).at(column).get<float>();
  return m;
}

// The default camera of a layout, as the built-in preference file ships it.
struct ShippedCamera {
  glm::mat4 view, world;
  glm::vec3 lookat;
  ShippedCamera(nlohmann::json const& prefs, int layout) {
    auto const& defaults = prefs.at("Default");
    view = shippedMatrix(defaults.at("Default View " + std::to_string(layout)).at("value"));
    world = shippedMatrix(defaults.at("Default World " + std::to_string(layout)).at("value"));
    auto const& look = defaults.at("Default Lookat " + std::to_string(layout)).at("value");
    lookat = glm::vec3(look.at(0).get<float>(), look.at(1).get<float>(), look.at(2).get<float>());
  }
};

// The view's pixels: the main window less its menu bar and playback controls.
struct ViewPort {
  float width, height;
  glm::vec2 toPixels(glm::vec4 clip) const {
    return {(clip.x / clip.w + 1.0f) * width / 2.0f, (clip.y / clip.w + 1.0f) * height / 2.0f};
  }
  glm::vec2 toPixels(glm::mat4 const& projection, glm::vec3 eye) const {
    return toPixels(projection * glm::vec4(eye, 1.0f));
  }
};

// A screen-facing text where the view draws it, grown as its paint grows it.
ScreenBox textBox(AText& text, glm::mat4 const& modelView, glm::mat4 const& projection, ViewPort const& port) {
  const glm::mat4 shown = text.shownToClip(projection * modelView, glm::mat3(modelView), port.height);
  ScreenBox box{1e9f, 1e9f, -1e9f, -1e9f};
  for (auto const& vertex : text.buffers()[0]->as<BasicVertices>().vertices()) {
    const glm::vec2 p = port.toPixels(shown * glm::vec4(vertex.position, 1.0f));
    box = {std::min(box.left, p.x), std::min(box.bottom, p.y), std::max(box.right, p.x), std::max(box.top, p.y)};
  }
  return box;
}

// The view of the main window, sized and turned as it opens: group labels take
// their places in it when the layout is built.
class ShippedViewFixture : public DropMapFixture {
 protected:
  void SetUp() override {
    DropMapFixture::SetUp();
    if (IsSkipped()) return;
    renderer = std::make_unique<tb::TBRendererGL>();
    saved = tb::g_renderer;
    tb::g_renderer = renderer.get();
    std::ifstream file(std::string(QV_SOURCE_DIR) + "/x/resources/prefs.json");
    prefs = nlohmann::json::parse(file);
  }
  void TearDown() override {
    if (!IsSkipped()) tb::g_renderer = saved;
    DropMapFixture::TearDown();
    renderer.reset();
  }
  void lookThrough(int layout, ViewPort const& port) {
    const ShippedCamera camera(prefs, layout);
    field->resizeGL(int(port.width), int(port.height));
    field->initializeGL(camera.view, camera.lookat);
    field->setModel(camera.world);
  }

  std::unique_ptr<tb::TBRendererGL> renderer;  // made once the GL context stands
  tb::TBRenderer* saved = nullptr;
  nlohmann::json prefs;
};

// The texts of the map's present build where the view shows them: no two meet (a
// group label keeps a pixel's gap), and no spin label covers its droplet's centre.
// Returns how many group labels there are and how many are shown.
std::pair<size_t, size_t> expectTextsStandApart(DropMapRuRU const& map, Field& field, ViewPort const& port) {
  const glm::mat4 modelView = field.getView() * field.getModel();
  enum Kind { kLetter, kSpin, kGroup };
  struct Shown {
    ScreenBox box;
    glm::vec2 anchor;
    Kind kind;
  };
  std::vector<Shown> texts;
  size_t groupLabels = 0, shownGroupLabels = 0;
  auto const& actors = map.actors();
  for (size_t k = 0; k < actors.size(); ++k) {
    auto* text = dynamic_cast<AText*>(actors[k].get());
    if (!text) continue;
    // A group label comes with its leader line.
    const bool group = k + 1 < actors.size() && dynamic_cast<ALine*>(actors[k + 1].get());
    groupLabels += group;
    if (text->buffers().empty()) continue;
    shownGroupLabels += group;
    const glm::vec3 anchor(modelView * glm::vec4(glm::vec3(text->getModel()[3]), 1.0f));
    texts.push_back({textBox(*text, modelView, field.getProjection(), port),
                     port.toPixels(field.getProjection(), anchor),
                     group              ? kGroup
                     : texts.size() < 3 ? kLetter
                                        : kSpin});
  }
  EXPECT_GE(texts.size(), 4u);  // three axis letters and at least one spin label
  for (size_t a = 0; a < texts.size(); ++a)
    for (size_t b = a + 1; b < texts.size(); ++b) {
      const bool group = texts[a].kind == kGroup || texts[b].kind == kGroup;
      EXPECT_FALSE(group ? texts[a].box.meets(texts[b].box) : texts[a].box.overlaps(texts[b].box)) << a << " " << b;
    }
  // A spin label's anchor is its droplet's centre.
  for (size_t k = 0; k < texts.size(); ++k)
    if (texts[k].kind == kSpin) {
      EXPECT_FALSE(texts[k].box.holds(texts[k].anchor)) << k;
    }
  return {groupLabels, shownGroupLabels};
}

TEST_F(ShippedViewFixture, LabelsOfOneViewStandApartUnderTheDefaultCameras) {
  const int saved_dpi = tb::TBSystem::GetDPI();
  struct Density {
    int dpi;
    ViewPort port;
  };
  // Group labels name the pairs and three-spin groups of layouts 2 to 4.
  for (const bool groups : {false, true}) {
    g_prefs.SetValue("Extra Droplet Labels", groups, false);
    for (Density const& density : {Density{96, {1280, 705}}, Density{192, {1280, 610}}}) {
      tb::TBSystem::SetDPI(density.dpi);
      for (int layout = groups ? 2 : 1; layout <= 4; ++layout) {
        lookThrough(layout, density.port);
        for (int separation = 0; separation <= 6; ++separation) {
          SCOPED_TRACE(::testing::Message() << "layout " << layout << " separation " << separation << " at "
                                            << density.dpi << " dpi" << (groups ? " with group labels" : ""));
          g_prefs.SetValue("Current Separation", separation, false);
          map->setLayout(static_cast<DropMapRuRU::Layout>(layout));
          const auto [groupLabels, shown] = expectTextsStandApart(*map, *field, density.port);
          // Only where droplets crowd does a group label give way.
          if (separation != 5 && separation != 6) {
            EXPECT_EQ(shown, groupLabels);
          }
        }
      }
    }
  }
  tb::TBSystem::SetDPI(saved_dpi);
}

// A view that opens before it has a size, as a window's does: the group labels take
// their places at the first update after it has one.
TEST_F(ShippedViewFixture, GroupLabelsTakeTheirPlacesOnceTheViewHasASize) {
  g_prefs.SetValue("Extra Droplet Labels", true, false);
  g_prefs.SetValue("Current Separation", int(DropMapRuRU::SEP_ABS_ORDER), false);
  const Eigen::MatrixXcd op = Eigen::MatrixXcd::Identity(8, 8);
  map->updateDisplay(sim, &op, false);
  ASSERT_EQ(map->layout(), DropMapRuRU::LAYOUT_3TRIANGLE);
  const ViewPort port{1280, 705};
  lookThrough(4, port);
  map->updateDisplay(sim, &op, false);
  const auto [groupLabels, shown] = expectTextsStandApart(*map, *field, port);
  EXPECT_EQ(shown, groupLabels);
  EXPECT_GT(groupLabels, 0u);
}

TEST_F(DropMapFixture, AxisLettersAndSpinLabelsStayLegibleInSmallViews) {
  std::ifstream file(std::string(QV_SOURCE_DIR) + "/x/resources/prefs.json");
  const nlohmann::json prefs = nlohmann::json::parse(file);
  const int saved = tb::TBSystem::GetDPI();
  struct View {
    bool preview;
    int dpi;
    ViewPort port;
  };
  // The initial-state window's preview as it opens, and the main window's view.
  const View views[] = {
      {true, 96, {278, 238}}, {true, 192, {556, 476}}, {false, 96, {1280, 705}}, {false, 192, {1280, 610}}};
  for (View const& view : views) {
    tb::TBSystem::SetDPI(view.dpi);
    const glm::mat4 projection = glm::perspectiveFov(field->getFov(), view.port.width, view.port.height, 0.1f, 1000.0f);
    for (int layout = 1; layout <= 4; ++layout) {
      SCOPED_TRACE(::testing::Message() << (view.preview ? "preview" : "main window") << " at " << view.dpi
                                        << " dpi, layout " << layout);
      // The preview looks through the camera of the three-spin layout it opens with.
      const ShippedCamera camera(prefs, view.preview ? 4 : layout);
      map->setLayout(static_cast<DropMapRuRU::Layout>(layout));
      int texts = 0;
      for (auto const& actor : map->actors())
        if (auto* text = dynamic_cast<AText*>(actor.get()); text && !text->buffers().empty()) {
          const ScreenBox box = textBox(*text, camera.view * camera.world, projection, view.port);
          // Capitals as high as those of the interface's small text.
          EXPECT_GE(box.top - box.bottom, DropMapRuRU::legibleTextPixels(view.dpi) - 0.5f) << "text " << texts;
          ++texts;
        }
      EXPECT_EQ(texts, 3 + (layout == 4 ? 3 : layout));
    }
  }
  tb::TBSystem::SetDPI(saved);
}

}  // namespace
