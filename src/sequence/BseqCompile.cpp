// Compiling a parsed pulse program into the simulation's timeline.
#include <map>
#include <sstream>
#include <stdexcept>

#include "foundation/cxx_utils.h"
#include "foundation/debugx.h"
#include "sequence/Bseq.h"
#include "sequence/ppgAcquire.h"
#include "sequence/ppgComposite.h"
#include "sequence/ppgControl.h"
#include "sequence/ppgNode.h"
#include "sequence/ppgPhaseProg.h"
#include "sequence/ppgSystemValues.h"
#include "sim/Simulation.h"
#include "sim/Timeline.h"

namespace ppg {

namespace {

// Power level plk of RF channel k; an acquisition on a program without f1 still
// reads pl1, or 1 when there is none.
double rfPowerLevel(const jcampdx::Ldrset& parameters, uint64_t k) {
  try {
    return parameters.getDouble("$PL", k);
  } catch (const std::exception&) {
    return 1.0;
  }
}

// The first statement that drives a channel, and whether a power-level
// statement (pl:fk) binds it.
struct ChannelUse {
  const PPGNode* first = nullptr;
  bool levelSet = false;
};

bool drives(const HasChannels& statement, const Bseq& seq, Channel ch) {
  try {
    return statement.channels(seq).count(ch) != 0;
  } catch (const std::exception&) {
    return false;  // a channel parameter of a subroutine, bound only at its call
  }
}

void findChannelUse(const PPGNode& node, const Bseq& seq, Channel ch, ChannelUse& use) {
  if (const auto* statement = node.safe_cast<const HasChannels>(); statement && drives(*statement, seq, ch)) {
    if (!use.first) use.first = &node;
    if (node.safe_cast<const PowerLevelNode>()) use.levelSet = true;
  }
  for (const auto& child : node.children())
    if (child) findChannelUse(*child, seq, ch, use);
}

// The simulation exports a level for the RF channel of each spin; a further RF
// channel needs the program to set its level, or its pulses would borrow one.
void requirePowerLevel(const PPGNode& root, const Bseq& seq, Channel ch, unsigned spins) {
  if (!CH_isRF(ch)) return;
  const int k = CH_RFidx(ch);
  if (k >= 1 && static_cast<unsigned>(k) <= spins) return;
  ChannelUse use;
  findChannelUse(root, seq, ch, use);
  if (use.levelSet) return;
  const std::string name = seq.channel_name(ch);
  throw Loc_Error(use.first ? use.first->loc() : root.loc(),
                  fmt("no power level for RF channel %s: the program sets none (pl:%s) and the spin system has %u "
                      "spin%s",
                      name.c_str(), name.c_str(), spins, spins == 1 ? "" : "s"));
}

// Statements that only set things up: a program of these alone runs nothing.
bool onlyDefines(const PPGNode& node) {
  if (node.safe_cast<const DefineNode>() || node.safe_cast<const PhaseProgNode>() ||
      node.safe_cast<const SubrDefNode>() || node.safe_cast<const AssignNode>() || node.safe_cast<const PrintfNode>())
    return true;
  const auto* series = node.safe_cast<const SeriesNode>();
  if (!series) return false;
  for (const auto& child : series->children())
    if (child && !onlyDefines(*child)) return false;
  return true;
}

// The error of a compile that did not end at exit: located at the statement
// that stopped it or, when the statements ran out, at the last of them.
Loc_Error stopError(const PPGNode& root, int32_t status, const FileLoc* stopWhere, const std::string& stopReason) {
  const std::string code = fmt("(Compile stopped abnormally: %d)", status);
  if (stopWhere) return Loc_Error(*stopWhere, stopReason + " " + code);
  const FileLoc& last = root.children().empty() ? root.loc() : root.children().back()->loc();
  if (status == 0 && root.children().empty()) return Loc_Error(last, "the program holds no statements " + code);
  if (status == 0 && onlyDefines(root))
    return Loc_Error(last, "the program holds only definitions: no pulse, delay or acquisition to run " + code);
  if (status == 0) return Loc_Error(last, "the program ends without exit " + code);
  return Loc_Error(last, "a statement stopped the compile " + code);
}

}  // namespace

void Bseq::note_compile_stop(const FileLoc& where, std::string reason) {
  _compile_stops.push_back(CompileStop{where, std::move(reason)});
}

void Bseq::charge_compile_work(const FileLoc& where) const {
  if (++_compile_work > kCompileWorkBudget)
    throw Loc_Error(where, fmt("compile work exceeds %llu statements: loops nested too deep or counted too high",
                               static_cast<unsigned long long>(kCompileWorkBudget)));
}

void Bseq::compile(Simulation& sim) {
  if (!finalized) {
    if (_parse_exception) std::rethrow_exception(_parse_exception);
    throw std::runtime_error("tried to compile incomplete sequence");
  }
  if (!root) throw std::runtime_error("tried to compile empty sequence");
  if (!root->safe_cast<ActionNode>()) throw std::runtime_error("tried to compile empty sequence");
  _start_values.restore(parameters);
  try {
    compileFromStartValues(sim);
  } catch (...) {
    _start_values.compiled(parameters);
    throw;
  }
  _start_values.compiled(parameters);
}

void Bseq::warnUnexportedSystemValues(const jcampdx::Ldrset& exported) {
  for (const auto& [name, record] : _system_reads) {
    if (holds(exported, *record)) continue;
    const std::string warning = unsetWarning(source_name, name);
    // A program recompiles whenever the system changes: say it once.
    if (_logged_system_warnings.insert(warning).second) QVLOG(INFO, warning, "\n");
    add_error(warning);
  }
}

void Bseq::compileFromStartValues(Simulation& sim) {
  const auto* program = root->safe_cast<ActionNode>();

  subroutines.clear();
  phase_programs.clear();
  phase_elements.clear();
  phase_index.clear();
  list_index.clear();
  _bindings.clear();
  _visible_frames = 0;
  _depth = 0;
  _compile_work = 0;
  _compile_stops.clear();
  clear_errors();
  for (const std::string& warning : _parse_warnings) add_error(warning);

  jcampdx::Ldrset exported;
  sim.exportSystemVars(exported);
  layOver(parameters, exported);
  copySystemValuesIntoProgramNames(parameters);
  setNamedConstants(parameters);
  warnUnexportedSystemValues(exported);

  std::set<Channel> chans = channels(*root, *this);
  for (const Channel ch : chans) requirePowerLevel(*root, *this, ch, sim.getNumSpins());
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
  if (status != 1) {
    const CompileStop* stop = _compile_stops.empty() ? nullptr : &_compile_stops.back();
    throw stopError(*root, status, stop ? &stop->where : nullptr, stop ? stop->reason : std::string());
  }
  tl.finalize();
  if (g_debug_level >= 4) {
    std::ostringstream timeline;
    timeline << tl;
    QVLOG(INFO2, "compile() finished, timeline:\n", timeline.str(), "\n");
  }
}

}  // namespace ppg
