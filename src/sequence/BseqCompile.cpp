// Compiling a parsed pulse program into the simulation's timeline.
#include <map>
#include <sstream>
#include <stdexcept>

#include "foundation/cxx_utils.h"
#include "foundation/debugx.h"
#include "sequence/Bseq.h"
#include "sequence/ppgNode.h"
#include "sim/Simulation.h"
#include "sim/Timeline.h"

namespace ppg {

namespace {

// Power level plk of RF channel k. The simulation exports one level per spin,
// all equal, so a program driving more RF channels than the system has spins
// (a heteronuclear program on one spin) gives the extra channels the level of
// f1, or 1 when there is none.
double rfPowerLevel(const jcampdx::Ldrset& parameters, uint64_t k) {
  for (const uint64_t index : {k, uint64_t{1}}) {
    try {
      const double level = parameters.getDouble("$PL", index);
      if (index != k) QVLOG(INFO, "no power level pl", k, ", using pl1 = ", level, " Hz\n");
      return level;
    } catch (const std::exception&) {
    }
  }
  return 1.0;
}

}  // namespace

void Bseq::compile(Simulation& sim) {
  if (!finalized) throw std::runtime_error("tried to compile incomplete sequence");
  if (!root) throw std::runtime_error("tried to compile empty sequence");
  const auto* program = root->safe_cast<ActionNode>();
  if (!program) throw std::runtime_error("tried to compile empty sequence");

  subroutines.clear();
  phase_programs.clear();
  phase_elements.clear();
  phase_index.clear();
  list_index.clear();
  _bindings.clear();
  _visible_frames = 0;
  _depth = 0;
  clear_errors();
  for (const std::string& warning : _parse_warnings) add_error(warning);

  sim.exportSystemVars(parameters);
  const std::pair<const char*, uint64_t> couplings[] = {{"$J12", 2}, {"$J13", 4}, {"$J23", 5}};
  for (const auto& [label, index] : couplings)
    if (parameters.labelExists(label)) parameters.setDouble("$cnst", parameters.getDouble(label, 0), index, true);

  std::set<Channel> chans = channels(*root, *this);
  std::map<std::string, int> nucleus_channel;
  for (int n = 0; n <= 8; ++n) {
    const std::string label = "$NUC" + std::to_string(n);
    if (!parameters.labelExists(label)) continue;
    const std::string nucleus = parameters.getString(label, 0);
    if (nucleus == "<off>") continue;
    if (nucleus_channel.count(nucleus))
      QVLOG(ERROR, "error in sequence .jdx: multiple $NUCx assigned to same nucleus.\n");
    nucleus_channel[nucleus] = n;
    chans.insert(CH_RFnx(n));
  }

  Timeline& tl = sim.mutable_timeline();
  tl.allocChannels(chans);
  for (const Channel ch : chans) {
    tl.setChannelLabel(ch, channel_name(ch));
    setChanAmp(ch, CH_isRF(ch) ? rfPowerLevel(parameters, static_cast<uint64_t>(CH_RFidx(ch))) : 1.0);
  }
  // An acquisition takes its amplitude from RF channel 1 even in a program that
  // never uses f1.
  if (!chans.count(CH_RFnx(1))) setChanAmp(CH_RFnx(1), rfPowerLevel(parameters, 1));

  const int32_t status = program->compile(*this, tl);
  if (status != 1) throw std::runtime_error(fmt("Compile stopped abnormally: %d", status));
  tl.finalize();
  if (g_debug_level >= 4) {
    std::ostringstream text;
    text << tl;
    QVLOG(INFO2, "compile() finished, timeline:\n", text.str(), "\n");
  }
}

}  // namespace ppg
