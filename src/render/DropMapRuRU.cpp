#include "render/DropMapRuRU.h"

#include <algorithm>

#include "foundation/BoundedText.h"
#include "foundation/cxx_utils.h"
#include "foundation/debugx.h"
#include "render/Drop.h"
#include "render/MakeDroplet.h"

const std::map<DropMapRuRU::Separation, std::string> DropMapRuRU::SeparationNames = {
    {SEP_STANDARD, "Standard"},
    {SEP_STANDARD_PLANE, "Standard Plane"},
    {SEP_ABS_ORDER, "Coh. Order |p|"},
    {SEP_ORDER, "Coh. Order p"},
    {SEP_RANK, "Rank j"},
    {SEP_RANK_ABS_ORDER, "j , |p|"},
    {SEP_RANK_ORDER, "j , p"},
};

DropMapRuRU::DropletSpec::DropletSpec(unsigned id, std::list<int> ranks, std::list<int> orders,
                                      std::string const& labelText, glm::vec3 labelOffset)
    : id(id), ranks(std::move(ranks)), orders(std::move(orders)), labelText(labelText), labelOffset(labelOffset) {
  if (this->orders.empty() && !this->ranks.empty()) {
    const int jmax = *std::max_element(this->ranks.begin(), this->ranks.end());
    for (int p = -jmax; p <= jmax; ++p) this->orders.push_back(p);
  }
}

std::string DropMapRuRU::DropletSpec::label() const { return labelText.empty() ? fmt("{%d}", id) : labelText; }

DropMapRuRU::DropMapRuRU(Field& field, Simulation&, DropletFactory makeDroplet)
    : _field(field), _makeDroplet(std::move(makeDroplet)) {
  if (!_makeDroplet) _makeDroplet = [](std::list<int> const& ranks) { return MakeDroplet(NBRKR, ranks); };
}

DropMapRuRU::~DropMapRuRU() {
  _actors.clear();
  _couplings.clear();
  _specs.clear();
  _drops.clear();
}

void DropMapRuRU::prefChanged(std::string const& name) {
  if (name != "Show Axes") {
    const std::string group = g_prefs.GetGroup(name.c_str());
    if (group != "DROPS" && group != "Colors") return;
  }
  if (_layout != LAYOUT_NONE) {
    QVLOG(INFO, "DropMapRuRU invalidating (", bounded_text::ShownName(name), ")\n");
    _layout = LAYOUT_NONE;
  } else {
    QVLOG(INFO, "DropMapRuRU invalid (", bounded_text::ShownName(name), ")\n");
  }
}

namespace {

// A hand-edited or stale value must not index past the enumeration.
template <typename E>
E readEnumPref(const char* name, E def, bool editable, int low, int high) {
  const E value = g_prefs.GetValue<E>(name, def, editable);
  const auto number = static_cast<int64_t>(static_cast<uint32_t>(value));
  if (number >= low && number <= high) return value;
  QVLOG(WARN, bounded_text::QuotedName(name), " value ", number, " is out of range, using ", static_cast<int>(def),
        "\n");
  g_prefs.SetValue(name, def, false);
  return def;
}

}  // namespace

DropMapRuRU::Separation DropMapRuRU::currentSeparation() {
  return readEnumPref<Separation>("Current Separation", SEP_STANDARD, false, SEP_STANDARD, SEP_RANK_ORDER);
}

DropMapRuRU::Layout DropMapRuRU::currentLayout() {
  return readEnumPref<Layout>("Current Layout", LAYOUT_3TRIANGLE, false, LAYOUT_NONE, LAYOUT_3TRIANGLE);
}
