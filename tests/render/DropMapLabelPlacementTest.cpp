// Where droplet labels land on screen: under the shipped default camera of each
// layout, in a window of the default 1280x800 at 96 and 192 DPI, no two texts of
// one view (spin labels and axis letters) overlap, and no spin label covers its
// droplet's centre; in views as small as the initial-state window's preview the
// axis letters and spin labels stay legible.
#include <algorithm>
#include <fstream>
#include <string>
#include <vector>

#include <glm/gtc/matrix_transform.hpp>
#include <nlohmann/json.hpp>

#include "DropMapTestSupport.h"
#include "render/AText.h"
#include "tb/tb_system.h"

namespace {

using dropmaptest::DropMapFixture;

struct ScreenBox {
  float left, bottom, right, top;
  bool overlaps(ScreenBox const& o) const {
    return left < o.right && o.left < right && bottom < o.top && o.bottom < top;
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
  ShippedCamera(nlohmann::json const& prefs, int layout) {
    auto const& defaults = prefs.at("Default");
    view = shippedMatrix(defaults.at("Default View " + std::to_string(layout)).at("value"));
    world = shippedMatrix(defaults.at("Default World " + std::to_string(layout)).at("value"));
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

TEST_F(DropMapFixture, LabelsOfOneViewStandApartUnderTheDefaultCameras) {
  std::ifstream file(std::string(QV_SOURCE_DIR) + "/x/resources/prefs.json");
  const nlohmann::json prefs = nlohmann::json::parse(file);
  const int saved = tb::TBSystem::GetDPI();
  struct Density {
    int dpi;
    ViewPort port;
  };
  for (Density const& density : {Density{96, {1280, 705}}, Density{192, {1280, 610}}}) {
    tb::TBSystem::SetDPI(density.dpi);
    const glm::mat4 projection =
        glm::perspectiveFov(field->getFov(), density.port.width, density.port.height, 0.1f, 1000.0f);
    for (int layout = 1; layout <= 4; ++layout) {
      const ShippedCamera camera(prefs, layout);
      const glm::mat4 modelView = camera.view * camera.world;
      for (int separation = 0; separation <= 6; ++separation) {
        SCOPED_TRACE(::testing::Message()
                     << "layout " << layout << " separation " << separation << " at " << density.dpi << " dpi");
        g_prefs.SetValue("Current Separation", separation, false);
        map->setLayout(static_cast<DropMapRuRU::Layout>(layout));
        std::vector<ScreenBox> boxes;
        std::vector<glm::vec2> anchors;
        for (auto const& actor : map->actors())
          if (auto* text = dynamic_cast<AText*>(actor.get()); text && !text->buffers().empty()) {
            boxes.push_back(textBox(*text, modelView, projection, density.port));
            const glm::vec3 anchor(modelView * glm::vec4(glm::vec3(text->getModel()[3]), 1.0f));
            anchors.push_back(density.port.toPixels(projection, anchor));
          }
        ASSERT_GE(boxes.size(), 4u);  // three axis letters and at least one spin label
        for (size_t a = 0; a < boxes.size(); ++a)
          for (size_t b = a + 1; b < boxes.size(); ++b) EXPECT_FALSE(boxes[a].overlaps(boxes[b])) << a << " " << b;
        // A spin label's anchor is its droplet's centre.
        for (size_t k = 3; k < boxes.size(); ++k) EXPECT_FALSE(boxes[k].holds(anchors[k])) << k;
      }
    }
  }
  tb::TBSystem::SetDPI(saved);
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
