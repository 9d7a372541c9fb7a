// One droplet of a layout: its label, the leader line of group labels, the
// magnetization arrows of a single spin, and the droplet itself.
#include <algorithm>
#include <cmath>
#include <optional>
#include <sstream>

#include <glm/geometric.hpp>
#include <glm/gtc/matrix_transform.hpp>

#include "foundation/AppPaths.h"
#include "foundation/PrefLimits.h"
#include "foundation/cxx_utils.h"
#include "render/AFont.h"
#include "render/ALine.h"
#include "render/AText.h"
#include "render/Drop.h"
#include "render/DropMapRuRU.h"
#include "render/Field.h"
#include "tb/tb_system.h"

namespace {

constexpr unsigned kGroupLabelReduction = 4;
constexpr float kTranslucent = 0.8f;

bool isSingleSpin(unsigned id) { return id >= 1 && id <= 3; }

// Labels of droplets left of the layout's middle read leftward, away from the
// droplets they stand among, unless the axes stand there; the others read
// rightward. A little above the droplet's middle, a label clears the x axis letter.
void standBeside(AText& label, glm::vec3 droplet, std::optional<glm::vec3> axesOrigin) {
  constexpr float kAxesReach = 2.5f;
  const bool axesBeside =
      axesOrigin && axesOrigin->x < droplet.x && glm::distance(glm::vec2(*axesOrigin), glm::vec2(droplet)) < kAxesReach;
  const bool leftward = droplet.x < -DropMapRuRU::kLabelClearance && !axesBeside;
  const float centre = DropMapRuRU::kLabelClearance + label.width() / 2.0f;
  label.shiftOnScreen({leftward ? -centre : centre, DropMapRuRU::kLabelLift});
}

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

float DropMapRuRU::labelScale(int dpi) {
  constexpr float kBaseDpi = 96.0f;
  return dpi < 1 ? 1.0f : static_cast<float>(dpi) / kBaseDpi;
}

float DropMapRuRU::labelMagnification(int dpi) {
  return kLabelMagnification * std::min(1.0f, kMaxLabelGrowth / labelScale(dpi));
}

unsigned DropMapRuRU::scaledFontSize(unsigned size, int dpi) {
  return std::max(1u, static_cast<unsigned>(std::lround(static_cast<float>(size) * labelScale(dpi))));
}

// Group labels are smaller; neither size may wrap around to a giant font or vanish.
unsigned DropMapRuRU::labelFontSize(unsigned labelSize, unsigned id) {
  const unsigned reduction = id > 3 ? kGroupLabelReduction : 0;
  const unsigned size = labelSize > reduction ? labelSize - reduction : 0;
  return std::max(size, kMinLabelSize);
}

void DropMapRuRU::addDroplet(DropletSpec const& spec, glm::vec3 position, Separation separation, float alpha) {
  const bool showLabels = g_prefs.GetBool("Show Droplet Labels", true, true);
  const bool extraLabels = g_prefs.GetBool("Extra Droplet Labels", false, true);
  // A giant label font would need a glyph atlas of gigabytes.
  const unsigned labelSize = unsigned(pref_limits::ReadBoundedInt("Label Size", 12, 0, kMaxLabelSize, true));
  const bool singleSpin = isSingleSpin(spec.id);

  if (singleSpin ? showLabels : extraLabels) {
    const int dpi = tb::TBSystem::GetDPI();
    AFont* font = AFont::getFont(app_install_path() + "x/resources/font/Roboto.ttf",
                                 scaledFontSize(labelFontSize(labelSize, spec.id), dpi));
    // Spin labels stand beside their droplet on screen, clear of its lobes
    // whichever way the camera turns; the others start at their offsets (the
    // identity droplet moves below the scene), and group labels with their leader
    // lines then move to where the view shows them clear (placeGroupLabels).
    const glm::vec3 anchor = singleSpin ? position : position + spec.label_pos();
    auto label =
        std::make_shared<AText>(labelText(spec, separation), anchor, font, spec.id <= 3, labelMagnification(dpi));
    if (singleSpin) {
      standBeside(*label, position, _axesOrigin);
      // Grown about the droplet's centre, a label in a small view keeps clear of it.
      label->keepLegible(legibleTextPixels(dpi));
    }
    _actors.push_back(label);
    label->setColor(_field.fg());
    _field.addActor(label);
    if (spec.id > 3) {
      const glm::vec4 white(1.0f);
      const glm::vec3 normal(1.0f);
      const glm::vec2 tex(0.0f);
      auto leader = std::make_shared<ALine>(
          std::vector<BasicVertex>{BasicVertex(position, white, normal, tex), BasicVertex(anchor, white, normal, tex)});
      _groupLabels.push_back({label.get(), _actors.size(), position, spec.label_pos()});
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
