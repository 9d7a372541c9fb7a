// Where the labels of pair and three-spin groups stand: beside their droplet as the
// view shows it when the layout is built, on the first side where they meet no
// axis letter, spin label or group label placed before them.
#include <algorithm>
#include <vector>

#include <glm/gtc/matrix_transform.hpp>
#include <glm/mat3x3.hpp>

#include "render/ALine.h"
#include "render/AText.h"
#include "render/DropMapRuRU.h"
#include "render/Field.h"
#include "tb/tb_system.h"

namespace {

// A text's extent on screen in pixels.
struct PlacedBox {
  float left, bottom, right, top;
  bool meets(PlacedBox const& other, float gap) const {
    return left < other.right + gap && other.left < right + gap && bottom < other.top + gap && other.bottom < top + gap;
  }
};

struct PlacementView {
  glm::mat4 modelView;
  glm::mat4 projection;
  glm::vec2 pixels;

  PlacedBox boxOf(AText& text) const {
    const glm::mat4 shown = text.shownToClip(projection * modelView, glm::mat3(modelView), pixels.y);
    PlacedBox box{1e9f, 1e9f, -1e9f, -1e9f};
    for (auto const& vertex : text.buffers()[0]->as<BasicVertices>().vertices()) {
      const glm::vec4 clip = shown * glm::vec4(vertex.position, 1.0f);
      if (clip.w <= 0.0f) continue;
      const glm::vec2 p((clip.x / clip.w + 1.0f) * pixels.x / 2.0f, (clip.y / clip.w + 1.0f) * pixels.y / 2.0f);
      box = {std::min(box.left, p.x), std::min(box.bottom, p.y), std::max(box.right, p.x), std::max(box.top, p.y)};
    }
    return box;
  }
};

bool hasGlyphs(AText& text) { return !text.buffers().empty(); }

// A place for a label, as eye-space offsets from its droplet.
struct Side {
  glm::vec3 anchor;  // where the text starts
  glm::vec3 end;     // where its leader line meets it
};

// How many lines beyond its nearest places a label may move to find room.
constexpr int kFurtherLines = 6;

}  // namespace

// A new line, as the old one may already stand in the view's buffers.
void DropMapRuRU::replaceLeader(GroupLabel const& label, glm::vec3 end) {
  const glm::vec4 white(1.0f);
  const glm::vec3 normal(1.0f);
  const glm::vec2 tex(0.0f);
  auto leader = std::make_shared<ALine>(
      std::vector<BasicVertex>{BasicVertex(label.droplet, white, normal, tex), BasicVertex(end, white, normal, tex)});
  _actors[label.leader] = leader;
  _field.addActor(leader);
}

void DropMapRuRU::placeGroupLabels() {
  if (_field.getWidth() < 1 || _field.getHeight() < 1) return;
  _groupLabelsPlaced = true;
  if (_groupLabels.empty()) return;
  const PlacementView view{_field.getView() * _field.getModel(), _field.getProjection(),
                           glm::vec2(static_cast<float>(_field.getWidth()), static_cast<float>(_field.getHeight()))};
  const glm::mat3 toEye(view.modelView);
  const glm::mat3 toScene = glm::inverse(toEye);
  // Texts keep a space's width apart, so that two never read as one.
  const float gap = 2.5f * labelScale(tb::TBSystem::GetDPI());

  std::vector<PlacedBox> taken;
  for (auto const& actor : _actors)
    if (auto* text = dynamic_cast<AText*>(actor.get()); text && hasGlyphs(*text)) {
      const bool group = std::any_of(_groupLabels.begin(), _groupLabels.end(),
                                     [text](GroupLabel const& label) { return label.text == text; });
      if (!group) taken.push_back(view.boxOf(*text));
    }

  for (GroupLabel const& label : _groupLabels) {
    if (!hasGlyphs(*label.text)) continue;
    // The eye-space offset of the shipped place; then that place mirrored below the
    // droplet and both mirrored to its other side; then the same a line further up or
    // down, and aside, at a time.
    const glm::vec3 near = toEye * label.offset;
    const float width = label.text->width(), height = label.text->height();
    const float line = 1.25f * height;
    std::vector<Side> sides;
    for (int further = 0; further <= kFurtherLines; ++further)
      for (const float y : {near.y + float(further) * line, -near.y - height - float(further) * line})
        for (const float out : {0.0f, float(further) * line}) {
          sides.push_back({{near.x + out, y, near.z}, {near.x + out, y, near.z}});
          sides.push_back({{-near.x - out - width, y, near.z}, {-near.x - out, y, near.z}});
        }
    bool placed = false;
    for (Side const& side : sides) {
      label.text->setModel(glm::translate(glm::mat4(1.0f), label.droplet + toScene * side.anchor));
      const PlacedBox box = view.boxOf(*label.text);
      if (std::any_of(taken.begin(), taken.end(), [&](PlacedBox const& other) { return box.meets(other, gap); }))
        continue;
      taken.push_back(box);
      replaceLeader(label, label.droplet + toScene * side.end);
      placed = true;
      break;
    }
    if (!placed) {
      // Drawn over another text it would name neither: left out, with its leader line.
      label.text->clear();
      replaceLeader(label, label.droplet);
    }
  }
}
