#include "sequence/ppgAcquire.h"

#include <cmath>
#include <complex>
#include <ostream>

#include "foundation/debugx.h"
#include "sequence/Bseq.h"
#include "sequence/ppgExpr.h"
#include "sequence/ppgPhaseProg.h"
#include "sim/Timeline.h"

namespace ppg {

namespace {
constexpr double kPhaseDegToRad = 0.017453292519943295;
constexpr uint64_t kDefaultAcquisitionTicks = 1000000;
}  // namespace

// ---- acquisition --------------------------------------------------------------

GoNode::GoNode(const FileLoc& loc, PhaseCallNode* phase_) : HasChannels(loc), phase(phase_) {
  if (phase) addChild(phase, ADD_BACK);
}

uint64_t GoNode::duration(const Bseq& seq) const {
  try {
    const double seconds = seq.vars().getDouble("ACQ", 1);
    if (!(seconds * 1e9 < static_cast<double>(MAX_EVENT_TICKS)) || !(seconds >= 0))
      throw Loc_Error(loc(), "acquisition length (ACQ) out of range");
    return static_cast<uint64_t>(std::trunc(seconds * 1e9));
  } catch (const Loc_Error&) {
    throw;
  } catch (const std::exception&) {
    return kDefaultAcquisitionTicks;
  }
}

std::set<Channel> GoNode::channels(const Bseq&) const { return {CH_ACQnxy(1, false), CH_ACQnxy(1, true)}; }

int32_t GoNode::compile(Bseq& seq, Timeline& tl) const {
  const Channel x = CH_ACQnxy(1, false);
  const Channel y = CH_ACQnxy(1, true);
  const double amp = seq.getChanAmp(CH_RFnx(1));
  const double phi = phase ? phase->value(seq) * kPhaseDegToRad : 0.0;
  if (!std::isfinite(phi)) throw Loc_Error(loc(), "the receiver phase of the acquisition is not a finite number");
  const uint64_t ticks = duration(seq);
  const std::complex<double> receiver = std::polar(1.0, phi);
  const std::complex<double> v = amp * receiver;
  const std::string label = loc().str();
  tl.addEvent(ticks, x, v.real(), label);
  tl.addEvent(ticks, y, v.imag(), label);
  tl.addEvent(0, x, 0, "/");
  tl.addEvent(0, y, 0, "/");
  if (!np)
    for (const auto& [name, program] : seq.phase_programs) program->incr(seq);
  tl.finishFrame(receiver, 0);
  return 0;
}

std::ostream& GoNode::tostream(std::ostream& os, int indent) const {
  os << "go #" << 1 << " ";
  if (phase) phase->tostream(os, indent);
  return os;
}

// ---- definitions --------------------------------------------------------------

DefineNode::DefineNode(const FileLoc& loc, std::string name_, VarType vartype_, ExprNode* value)
    : HasChannels(loc), name(std::move(name_)), vartype(vartype_) {
  if (value) {
    values = new ExprList(loc, value);
    addChild(values, ADD_BACK);
  }
}

DefineNode::DefineNode(const FileLoc& loc, std::string name_, VarType vartype_, ExprList* values_)
    : HasChannels(loc), name(std::move(name_)), vartype(vartype_), values(values_) {
  if (values) addChild(values, ADD_BACK);
}

int32_t DefineNode::compile(Bseq& seq, Timeline& tl) const {
  try {
    uint32_t index = 0;
    const std::string label = seq.symbol_label(name, index);
    const Bseq::SymbolFlags flags = seq.symbol_flags(name);
    seq.vars().newEmpty(label);
    if (!values) return 0;
    switch (vartype) {
      case VAR_PULSE:
      case VAR_DELAY:
      case VAR_FREQ:
      case VAR_POWER:
      case VAR_AMPLITUDE:
      case VAR_GRADIENT:
      case VAR_LOOPCOUNTER:
        if (flags & Bseq::SYM_LIST) {
          seq.list_create(name);
          seq.list_set_index(name, 0);
          values->prepare(seq);
          const uint64_t count = values->size();
          for (uint64_t k = 0; k < count; ++k)
            seq.vars().setDouble(label, values->value(seq, static_cast<unsigned>(k)), k, false);
        } else {
          seq.vars().setDouble(label, values->value(seq, 0), 0, false);
        }
        break;
      case VAR_CHANNEL:
      case VAR_PROPAGATOR: {
        const std::set<Channel>& chans = seq.channel_name2set(name);
        if (chans.empty()) throw Loc_Error(loc(), "channel without codes: " + name);
        const ExprNode* first = values->getExprIndex(0);
        if (!first) throw Loc_Error(loc(), "invalid index");
        const std::string text = first->String(seq);
        tl.setChannelHam(*chans.begin(), vartype == VAR_CHANNEL ? text : "(-logm(" + text + ") / i)");
        break;
      }
      default:
        QVLOG(WARN, "TODO-PPGNode, compile VAR_:", static_cast<int>(vartype), "\n");
        break;
    }
    return 0;
  } catch (const std::exception& e) {
    throw Loc_Error(loc(), e);
  }
}

std::ostream& DefineNode::tostream(std::ostream& os, int indent) const {
  os << "define ";
  switch (vartype) {
    case VAR_PULSE:
      os << "pulse ";
      break;
    case VAR_DELAY:
      os << "delay ";
      break;
    case VAR_CHANNEL:
      os << "channel ";
      break;
    case VAR_PROPAGATOR:
      os << "propagator ";
      break;
    case VAR_FREQ:
      os << "frequency ";
      break;
    default:
      os << "TODO-PPGNode ";
  }
  os << name;
  if (values) {
    os << " = ";
    values->tostream(os, indent);
  }
  return os;
}

}  // namespace ppg
