// The layout build: droplet specifications of the eleven RURU groups, their places
// per layout, the splitting by rank and coherence order, and the axes.
#include <cmath>

#include <glm/geometric.hpp>

#include "foundation/debugx.h"
#include "render/AArrow.h"
#include "render/AText.h"
#include "render/Drop.h"
#include "render/DropMapRuRU.h"
#include "render/Field.h"
#include "sim/Simulation.h"

namespace {

using glm::vec3;
using PositionTable = std::vector<std::vector<vec3>>;

// Anchor points: the triangle corners T, their centroid M and the chain points C.
struct Anchors {
  vec3 T1 = 2.0f * vec3(-1.732f, -1.333f, 0.0f);
  vec3 T2 = 2.0f * vec3(1.732f, -1.333f, 0.0f);
  vec3 T3 = 2.0f * vec3(0.0f, 1.667f, 0.0f);
  vec3 M = ((T1 + T2) + T3) / 3.0f;
  vec3 C1 = 2.0f * vec3(-2.4f, -0.333f, -0.333f);
  vec3 C2 = 2.0f * vec3(0.0f, -0.333f, -0.333f);
  vec3 C3 = 2.0f * vec3(2.4f, -0.333f, -0.333f);
};

vec3 normalizeF(vec3 v) { return v * (1.0f / std::sqrt(glm::dot(v, v))); }

PositionTable oneSpinTable(Anchors const& a) { return {{vec3(0.0f, 1.0f, -1.5f)}, {a.M}}; }

PositionTable twoSpinTable(Anchors const& a) {
  const vec3 Q = ((a.T1 + a.T2) + vec3(0.0f, 4.0f, 0.0f)) / 2.0f;
  return {{Q + vec3(0.0f, 1.5f, 0.0f)},
          {a.T1 + vec3(0.0f, 2.0f, 0.0f)},
          {a.T2 + vec3(0.0f, 2.0f, 0.0f)},
          {},
          {Q, vec3(0.0f, -1.5f, 0.0f)}};
}

PositionTable chainTable(Anchors const& a) {
  const vec3 down(0.0f, -1.5f, 0.0f), up(0.0f, 1.5f, 0.0f), lift(0.0f, 2.0f, 0.0f);
  return {{a.C1 - vec3(1.0f, 3.0f, 0.0f)},
          {a.C1},
          {a.C2},
          {a.C3},
          {(a.C1 + a.C2) / 2.0f, down},
          {(a.C1 + a.C3) / 2.0f - lift, down},
          {(a.C2 + a.C3) / 2.0f, down},
          {a.C1 + lift, up},
          {(a.C1 + lift) + (1.0f * (a.C3 - a.C1)) / 3.0f, up},
          {(a.C1 + lift) + (2.0f * (a.C3 - a.C1)) / 3.0f, up},
          {a.C3 + lift}};
}

PositionTable triangleTable(Anchors const& a, DropMapRuRU::Separation separation) {
  const vec3 e12 = (a.T1 + a.T2) / 2.0f, e13 = (a.T1 + a.T3) / 2.0f, e23 = (a.T2 + a.T3) / 2.0f;
  const vec3 t1 = (a.T1 + 2.0f * a.M) / 3.0f, t2 = (a.T2 + 2.0f * a.M) / 3.0f, t3 = (a.T3 + 2.0f * a.M) / 3.0f;
  PositionTable table{{a.M + vec3(0.0f, 0.0f, -1.5f)},
                      {a.T1},
                      {a.T2},
                      {a.T3},
                      {e12, normalizeF(e12 - a.M)},
                      {e13, normalizeF(e13 - a.M)},
                      {e23, normalizeF(e23 - a.M)},
                      {t1, t1 - a.M},
                      {t2, t2 - a.M},
                      {t3, t3 - a.M},
                      {a.M}};
  if (separation == DropMapRuRU::SEP_STANDARD) {
    // The tau groups stacked over the centroid, out of the plane of the spins.
    const vec3 step(0.0f, 0.0f, DropMapRuRU::kOrderStep);
    for (int k = 0; k < 4; ++k) table[static_cast<size_t>(7 + k)] = {a.M + static_cast<float>(k) * step};
  }
  return table;
}

std::vector<DropMapRuRU::DropletSpec> groupSpecs() {
  const vec3 idOffset(0.35f, -0.35f, 0.0f), spinOffset(0.0f, -1.0f, 0.0f), groupOffset(0.25f, 0.25f, 0.0f);
  return {{0, {0}, {}, "Id", idOffset},
          {1, {1}, {}, "I1", spinOffset},
          {2, {1}, {}, "I2", spinOffset},
          {3, {1}, {}, "I3", spinOffset},
          {4, {0, 1, 2}, {}, "{1,2}", groupOffset},
          {5, {0, 1, 2}, {}, "{1,3}", groupOffset},
          {6, {0, 1, 2}, {}, "{2,3}", groupOffset},
          {7,
           {1, 3},
           {},
           "\xCF\x84"
           "1",
           groupOffset},
          {8,
           {1, 2},
           {},
           "\xCF\x84"
           "2",
           groupOffset},
          {9,
           {1, 2},
           {},
           "\xCF\x84"
           "3",
           groupOffset},
          {10,
           {0},
           {},
           "\xCF\x84"
           "4",
           groupOffset}};
}

std::list<int> range(int low, int high) {
  std::list<int> values;
  for (int v = low; v <= high; ++v) values.push_back(v);
  return values;
}

std::list<int> absOrder(int k) { return k == 0 ? std::list<int>{0} : std::list<int>{-k, k}; }

}  // namespace

void DropMapRuRU::setLayout(Layout layout) {
  _drops.clear();
  _shownCoefficients.clear();
  _specs.clear();
  _couplings.clear();
  _actors.clear();

  const Separation separation = currentSeparation();
  const bool showAxes = g_prefs.GetBool("Show Axes", true, true);
  const bool showIdentity = g_prefs.GetBool("Show Id Droplet", false, true);
  const bool magnetizationOnly = g_prefs.GetBool("Magnetization Only", false, true);
  // Each droplet reads the size again; told here, once a build, rather than for every label.
  if (const unsigned labelSize = g_prefs.GetUInt("Label Size", 12, true); labelSize > kMaxLabelSize)
    QVLOG(WARN, "Preference \"Label Size\" ", labelSize, " is above ", kMaxLabelSize, "; labels use ", kMaxLabelSize,
          "\n");

  QVLOG(INFO, "setLayout(", static_cast<int>(_layout), " -> ", static_cast<int>(layout), ".",
        static_cast<int>(separation), ")\n");
  ++g_debug_events()["DROPS setLayout"];
  _layout = LAYOUT_NONE;

  std::vector<DropletSpec> specs = groupSpecs();
  const unsigned spins = layout == LAYOUT_1SPIN ? 1 : layout == LAYOUT_2SPIN ? 2 : 3;
  for (unsigned i = 0; i < spins; ++i) {
    const std::string label = g_sim.getSpinLabel(i);
    if (!label.empty()) specs[i + 1].setLabel(label);
  }

  const Anchors a;
  vec3 origin;
  switch (layout) {
    case LAYOUT_1SPIN:
      _scale = 3.8;
      origin = 2.0f * vec3(-1.232f, -0.333f, 0.0f);
      break;
    case LAYOUT_2SPIN:
      _scale = std::sqrt(2.0) * 1.9;
      origin = 2.0f * vec3(-1.732f, 0.667f, 0.0f);
      break;
    case LAYOUT_3CHAIN:
      _scale = 1.9;
      origin = a.C1 + vec3(-2.0f, 0.0f, 0.0f);
      break;
    case LAYOUT_3TRIANGLE:
      _scale = 1.9;
      origin = 2.0f * vec3(-1.732f, 1.167f, 0.0f);
      break;
    default:
      return;  // nothing to show: the map stays empty, without a layout
  }
  if (showAxes) buildAxes(origin);

  static const PositionTable bp1 = oneSpinTable(a), bp2 = twoSpinTable(a), bp3chain = chainTable(a);
  PositionTable triangle;
  if (layout == LAYOUT_3TRIANGLE) {
    specs[1].labelOffset = vec3(1.0f, 0.5f, 0.0f);
    specs[2].labelOffset = vec3(-1.0f, 0.5f, 0.0f);
    triangle = triangleTable(a, separation);
  }
  PositionTable const& table = layout == LAYOUT_1SPIN    ? bp1
                               : layout == LAYOUT_2SPIN  ? bp2
                               : layout == LAYOUT_3CHAIN ? bp3chain
                                                         : triangle;
  _orderRange = {0, 0};
  for (DropletSpec const& spec : specs) {
    if (spec.ranks.empty() || spec.id >= table.size() || table[spec.id].empty()) continue;
    if (spec.id == 0 && !showIdentity) continue;
    if (spec.id > 3 && magnetizationOnly) continue;
    addDropletsOfGroup(spec, table[spec.id], separation);
  }
  buildCouplings(layout, table);
}

void DropMapRuRU::addDropletsOfGroup(DropletSpec const& spec, std::vector<glm::vec3> const& entry,
                                     Separation separation) {
  const vec3 base = entry[0];
  const vec3 step = entry.size() > 1 ? entry[1] : vec3(0.0f);
  const vec3 zstep(0.0f, 0.0f, kOrderStep);
  const int jmax = spec.ranks.back();
  const vec3 offset(0.25f, 0.25f, 0.0f);
  auto split = [&](std::list<int> ranks, std::list<int> orders) {
    return DropletSpec(spec.id, std::move(ranks), std::move(orders), spec.labelText, offset);
  };
  switch (separation) {
    case SEP_STANDARD:
    case SEP_STANDARD_PLANE:
      addDroplet(spec, base, separation, 1.0f);
      break;
    case SEP_ABS_ORDER:
      for (int k = 0; k <= jmax; ++k) {
        addDroplet(split(spec.ranks, absOrder(k)), base + static_cast<float>(k) * zstep, separation, 1.0f);
        widenOrderRange(k);
      }
      break;
    case SEP_ORDER:
      for (int p = -jmax; p <= jmax; ++p) {
        addDroplet(split(spec.ranks, {p}), base + static_cast<float>(p) * zstep, separation, 1.0f);
        widenOrderRange(p);
      }
      break;
    case SEP_RANK: {
      int i = 0;
      for (const int j : spec.ranks)
        addDroplet(split({j}, range(-j, j)), base + step * static_cast<float>(i++), separation, 1.0f);
      break;
    }
    case SEP_RANK_ABS_ORDER: {
      int i = 0;
      for (const int j : spec.ranks) {
        const vec3 at = base + step * static_cast<float>(i++);
        for (int k = 0; k <= j; ++k) {
          addDroplet(split({j}, absOrder(k)), at + static_cast<float>(k) * zstep, separation, 1.0f);
          widenOrderRange(k);
        }
      }
      break;
    }
    case SEP_RANK_ORDER: {
      int i = 0;
      for (const int j : spec.ranks) {
        const vec3 at = base + step * static_cast<float>(i++);
        for (int p = -j; p <= j; ++p) {
          addDroplet(split({j}, {p}), at + static_cast<float>(p) * zstep, separation, 1.0f);
          widenOrderRange(p);
        }
      }
      break;
    }
  }
}

void DropMapRuRU::widenOrderRange(int level) {
  _orderRange.first = std::min(_orderRange.first, level);
  _orderRange.second = std::max(_orderRange.second, level);
}

void DropMapRuRU::buildAxes(glm::vec3 origin) {
  glm::vec4 const& fg = _field.fg();
  struct Axis {
    vec3 vector;
    glm::vec4 color;
    const char* letter;
    vec3 letterOffset;
  };
  const Axis axes[] = {
      {vec3(1, 0, 0), glm::vec4(245, 30, 31, 255) / 255.0f, "X", vec3(1.0f, -0.25f, 0.0f)},
      {vec3(0, 1, 0), glm::vec4(217, 189, 10, 255) / 255.0f, "Y", vec3(0.25f, 1.0f, 0.0f)},
      {vec3(0, 0, 1), fg, "Z", vec3(-0.25f, 0.0f, 1.0f)},
  };
  for (Axis const& axis : axes) {
    auto arrow = std::make_shared<AArrow>(15, origin, axis.vector, 0.75f, 0.1f, 0.04f, axis.color);
    _actors.push_back(arrow);
    _field.addActor(arrow);
    auto letter = std::make_shared<AText>(axis.letter, origin + axis.letterOffset);
    _actors.push_back(letter);
    letter->setColor(fg);
    _field.addActor(letter);
  }
}
