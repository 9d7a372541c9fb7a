#include <map>

#include "foundation/cxx_utils.h"
#include "foundation/BoundedText.h"
#include "foundation/JsonIntegers.h"
#include "foundation/debugx.h"
#include "sim/Simulation.h"
#include "sim/SpinSystemCheck.h"

namespace {

// Sequences may carry a spin system that names a sequence again; a chain this
// deep is a cycle or a mistake, never a useful description.
constexpr int kMaxSpinSystemNesting = 8;

}  // namespace

void Simulation::setHomonuc() {
  for (unsigned i = 0; i < 3; ++i) {
    _spintypes[i] = 1;
    _labels[i] = fmt("I%u", i + 1);
  }
  mark_dirty(SPINTYPE);
}

void Simulation::setHeteronuc() {
  update_timeline();
  for (unsigned i = 0; i < 3; ++i) {
    _spintypes[i] = i + 1;
    _labels[i] = fmt("I%u", i + 1);
  }
  mark_dirty(SPINTYPE);
}

void Simulation::to_json(json& j) const {
  j = json::object();
  json nuclei = json::array(), labels = json::array(), offsets = json::array();
  std::set<unsigned> channels;
  for (unsigned i = 0; i < _nspins; ++i) {
    const unsigned type = getSpinType(i);
    nuclei.push_back(fmt("n%u", type));
    labels.push_back(_labels[i]);
    offsets.push_back(getSpinOffset(i));
    channels.insert(type);
  }
  j[CHANNELS_KEY] = json(channels);
  j[NUCLEI_KEY] = nuclei;
  j[LABELS_KEY] = labels;
  j[OFFSETS_KEY] = offsets;
  json couplings = json::array();
  for (unsigned a = 0; a < _nspins; ++a)
    for (unsigned b = a + 1; b < _nspins; ++b) {
      const double J = getJCoupling(a, b);
      if (!isApprox(J, 0)) couplings.push_back(json::array({"jcoupling", a, b, J, getJCouplingStrength(a, b)}));
    }
  if (!couplings.empty()) j[COUPLING_KEY] = couplings;
}

void Simulation::from_json(const json& j) {
  if (j.is_null()) return;
  if (j.is_string()) {
    const std::string& form = j.get_ref<const std::string&>();
    if (form == "Homonuclear")
      setHomonuc();
    else if (form == "Heteronuclear")
      setHeteronuc();
    return;
  }
  if (!isValidSpinSystemDescription(j)) {
    QVLOG(ERROR, "invalid Simulation description: ", bounded_text::CappedDump(j), "\n");
    return;
  }
  checkSpinSystemTypes(j);

  if (j.contains(INITIALRHO_KEY)) setRhoInitialExpr(j.at(INITIALRHO_KEY).get<std::string>());
  const std::map<std::string, int> channelOf = spinSystemChannels(j);
  const auto& nuclei = j.at(NUCLEI_KEY);
  const unsigned n = static_cast<unsigned>(nuclei.size());
  setNumSpins(n);
  if (j.contains(SEQUENCE_KEY) && j.at(SEQUENCE_KEY).is_string()) {
    const std::string name = j.at(SEQUENCE_KEY).get<std::string>();
    if (_spin_system_depth >= kMaxSpinSystemNesting) {
      QVLOG(ERROR, "Spin systems name sequences too deeply (a cycle?), not attaching ", bounded_text::QuotedName(name),
            "\n");
    } else {
      ++_spin_system_depth;
      struct Leave {
        int& depth;
        ~Leave() { --depth; }
      } leave{_spin_system_depth};
      setSequence(name, true);
    }
  }
  for (unsigned i = 0; i < n; ++i) {
    if (j.contains(LABELS_KEY) && j.at(LABELS_KEY).size() > i && i < _nspins)
      _labels[i] = j.at(LABELS_KEY).at(i).get<std::string>();
    const std::string nucleus = nuclei.at(i).get<std::string>();
    const auto found = channelOf.find(nucleus);
    if (found == channelOf.end()) {
      QVLOG(ERROR, "No channel defined for spin ", bounded_text::QuotedName(nucleus), ":", bounded_text::CappedDump(j),
            "\n");
      return;
    }
    setSpinType(i, found->second);
    setSpinOffset(i, j.at(OFFSETS_KEY).at(i).get<double>());
  }
  for (unsigned a = 0; a < _nspins; ++a)
    for (unsigned b = a + 1; b < _nspins; ++b) setJCoupling(a, b, 0);
  if (j.contains(COUPLING_KEY)) {
    size_t number = 0;
    for (const auto& entry : j.at(COUPLING_KEY)) {
      ++number;
      if ((entry.size() != 4 && entry.size() != 5) || entry.at(0).get<std::string>() != "jcoupling") {
        QVLOG(ERROR, "System json malformed jcoupling entry: ", bounded_text::CappedDump(j), "\n");
        continue;
      }
      // Skipped alone: the rest of the system still loads as it was saved.
      if (const std::string fault = couplingEntryFault(entry); !fault.empty()) {
        QVLOG(ERROR, "Spin system coupling skipped, \"", COUPLING_KEY, "\" entry ", number, ": ", fault, "\n");
        continue;
      }
      const int a = jsonInteger<int>(entry.at(1), "coupled spin");
      const int b = jsonInteger<int>(entry.at(2), "coupled spin");
      setJCoupling(static_cast<unsigned>(a), static_cast<unsigned>(b), entry.at(3).get<double>());
      setJCouplingStrength(static_cast<unsigned>(a), static_cast<unsigned>(b),
                           entry.size() == 5 ? entry.at(4).get<bool>() : false);
    }
  }
  if (j.contains(TICK_KEY)) setTick(jsonInteger<uint64_t>(j.at(TICK_KEY), "\"Tick\""));
  QVLOG(INFO, "set Simulation from ", bounded_text::CappedDump(j), "\n");
}

void to_json(nlohmann::json& j, const Simulation& sim) { sim.to_json(j); }

void from_json(const nlohmann::json& j, Simulation& sim) { sim.from_json(j); }
