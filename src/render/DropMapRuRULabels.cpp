// One droplet of a layout: its label, the leader line of group labels, the
// magnetization arrows of a single spin, and the droplet itself.
#include <algorithm>
#include <cmath>
#include <sstream>

#include <glm/gtc/matrix_transform.hpp>

#include "foundation/Preferences.h"
#include "foundation/cxx_utils.h"
#include "render/AFont.h"
#include "render/ALine.h"
#include "render/AText.h"
#include "render/Drop.h"
#include "render/DropMapRuRU.h"
#include "render/Field.h"
#include "render/ResourcePath.h"

namespace {

constexpr unsigned kGroupLabelReduction = 4;
constexpr unsigned kLeastGroupLabelSize = 1;
constexpr float kTranslucent = 0.8f;

bool isSingleSpin(unsigned id) { return id >= 1 && id <= 3; }

}  // namespace

std::ostream& operator<<(std::ostream& out, std::list<int> const& values) {
  bool first = true;
  for (int v : values) {
    if (!first) out << ",";
    out << v;
    first = false;
  }
  return out;
}

std::string DropMapRuRU::labelText(DropletSpec const& spec, Separation separation) {
  if (spec.id == 0) return spec.label();
  std::string text;
  if (!isSingleSpin(spec.id) || contains(spec.orders, 0)) text = spec.label();
  if (separation == SEP_RANK || separation == SEP_RANK_ABS_ORDER || separation == SEP_RANK_ORDER)
    text += fmt(" j=%d", spec.ranks.front());
  if (separation == SEP_ABS_ORDER || separation == SEP_ORDER || separation == SEP_RANK_ABS_ORDER ||
      separation == SEP_RANK_ORDER) {
    std::ostringstream orders;
    orders << spec.orders;
    text += " p=" + orders.str();
  }
  return text;
}

// Group labels are smaller, but the reduction never wraps around to a giant font.
unsigned DropMapRuRU::labelFontSize(unsigned labelSize, unsigned id) {
  const unsigned size = std::min(labelSize, kMaxLabelSize);
  if (id <= 3) return size;
  return size > kGroupLabelReduction ? size - kGroupLabelReduction : kLeastGroupLabelSize;
}

void DropMapRuRU::addDroplet(DropletSpec const& spec, glm::vec3 position, Separation separation, float alpha) {
  const bool showLabels = g_prefs.GetBool("Show Droplet Labels", true, true);
  const bool extraLabels = g_prefs.GetBool("Extra Droplet Labels", false, true);
  const unsigned labelSize = g_prefs.GetUInt("Label Size", 12, true);
  const bool singleSpin = isSingleSpin(spec.id);

  if (singleSpin ? showLabels : extraLabels) {
    // The size is in the scene's units, whatever the display density.
    AFont* font = AFont::getFont(resource_path("x/resources/font/Roboto.ttf"), labelFontSize(labelSize, spec.id));
    const glm::vec3 anchor = position + spec.label_pos();
    auto label = std::make_shared<AText>(labelText(spec, separation), anchor, font, spec.id <= 3);
    _actors.push_back(label);
    label->setColor(_field.fg());
    _field.addActor(label);
    if (spec.id > 3) {
      const glm::vec4 white(1.0f);
      const glm::vec3 normal(1.0f);
      const glm::vec2 tex(0.0f);
      auto leader = std::make_shared<ALine>(
          std::vector<BasicVertex>{BasicVertex(position, white, normal, tex), BasicVertex(anchor, white, normal, tex)});
      _actors.push_back(leader);
      _field.addActor(leader);
    }
  }

  if (singleSpin) {
    const bool magnetizationDroplets = g_prefs.GetBool("Magnetization Droplets", true, true);
    const bool magnetizationVectors = g_prefs.GetBool("Magnetization Vectors", true, true);
    if (magnetizationVectors) {
      addBlochArrow(spec, position);
      alpha = kTranslucent;
    }
    if (!magnetizationDroplets) return;
  }

  std::shared_ptr<Drop> drop = _makeDroplet(spec.ranks);
  if (!drop) return;
  drop->setModel(glm::translate(glm::mat4(1.0f), position));
  drop->setAlpha(alpha);
  const auto index = static_cast<unsigned>(_drops.size());
  _drops.push_back(drop);
  _specs.push_back(spec);
  _specs.back().index = index;
  _field.addActor(drop);
}
