#include "sequence/ppgPulse.h"

#include <cmath>
#include <complex>
#include <ostream>
#include <string>
#include <vector>

#include "foundation/BoundedText.h"
#include "foundation/cxx_utils.h"
#include "foundation/debugx.h"
#include "jcampdx/ShapedPulse.h"
#include "library/ObjectLibrary.h"
#include "sequence/Bseq.h"
#include "sequence/ppgExpr.h"
#include "sim/Channel.h"
#include "sim/Timeline.h"

namespace ppg {

namespace {

constexpr double kDegToRad = 0.017453292519943295;

uint64_t secondsToTicks(double seconds) { return static_cast<uint64_t>(std::trunc(seconds * 1e9)); }

// Ticks of a rotation by `flip` degrees at `amp` Hz; refuses lengths the
// timeline could not hold instead of overflowing the conversion.
uint64_t rotationTicks(double flip, double amp, const FileLoc& where) {
  const double seconds = std::fabs(flip) / 360.0 / amp;
  if (!(seconds * 1e9 < static_cast<double>(MAX_EVENT_TICKS)))
    throw Loc_Error(where, "Pulse duration longer than 7 days, insanity!");
  return secondsToTicks(seconds);
}

// A one-sided filter's mask is not Hermitian: as a term of the Hamiltonian over
// more than a tick it would not keep the state's norm.
void refuseHeldOneSidedFilter(Channel ch, uint64_t ticks, double amp, const FileLoc& where) {
  if (!CH_isOneSidedQF(ch) || ticks <= 1 || amp == 0) return;
  std::string name = chname(ch);
  if (name.rfind("CH_", 0) == 0) name.erase(0, 3);
  throw Loc_Error(where, fmt("the one-sided coherence filter %s is held over %.9g s; it can act only for one "
                             "tick (as 1nsp:%s): held longer it would not keep the state's norm",
                             name.c_str(), static_cast<double>(ticks) * 1e-9, name.c_str()));
}

}  // namespace

// ---- pulses -------------------------------------------------------------------

PulseNode::PulseNode(const FileLoc& loc, ExprNode* length, ExprNode* flip, ExprNode* power) : HasChannels(loc) {
  lengthAt = addNamedChild(length);
  flipAt = addNamedChild(flip);
  powerAt = addNamedChild(power);
}

const ExprNode* PulseNode::length() const { return static_cast<const ExprNode*>(childAt(lengthAt)); }
const ExprVariable* PulseNode::shape() const { return static_cast<const ExprVariable*>(childAt(shapeAt)); }
const PhaseCallNode* PulseNode::phase() const { return static_cast<const PhaseCallNode*>(childAt(phaseAt)); }
const ExprNode* PulseNode::flip() const { return static_cast<const ExprNode*>(childAt(flipAt)); }
const ExprNode* PulseNode::power() const { return static_cast<const ExprNode*>(childAt(powerAt)); }

void PulseNode::setPhase(PhaseCallNode* phase) { phaseAt = addNamedChild(phase); }

void PulseNode::setShape(ExprVariable* shape) { shapeAt = addNamedChild(shape); }

void PulseNode::setPower(ExprNode* power) {
  if (powerAt != kNoChild) {
    throw Loc_Error(loc(), "pulse power overspecified");
  }
  powerAt = addNamedChild(power);
}

uint64_t PulseNode::duration(const Bseq& seq) const {
  if (length()) {
    double t = length()->value(seq);
    if (t < 0) {
      QVLOG(WARN, "pulse has negative time=", t, " s! ", loc(), ", using ", -t, "\n");
      t = -t;
    }
    if (!(t * 1e9 < static_cast<double>(MAX_EVENT_TICKS)))
      throw Loc_Error(loc(), "Pulse duration longer than 7 days, insanity!");
    const uint64_t ticks = secondsToTicks(t);
    if (ticks == 0) QVLOG(WARN, loc(), "Pulse requests zero duration\n");
    return ticks;
  }
  if (flip() && power()) {
    const double f = flip()->value(seq);
    const double p = power()->value(seq);
    if (f == 0 && p == 0) return 0;
    if (!(p > 0) && f != 0) throw Loc_Error(loc(), fmt("pulse() unreasonable power (%f Hz) for flip angle %f", p, f));
    if (f == 0 || p == 0) return 0;
    return rotationTicks(f, p, loc());
  }
  if (flip()) {
    const double f = flip()->value(seq);
    const std::set<Channel> chans = channels(seq);
    if (chans.empty()) throw Loc_Error(loc(), "pulse on a channel without codes");
    const double amp = seq.getChanAmp(*chans.begin());
    if (amp == 0) throw Loc_Error(loc(), "pulse() specified flip, but chan power is 0");
    return rotationTicks(f, amp, loc());
  }
  return 0;
}

int32_t PulseNode::compile(Bseq& seq, Timeline& tl) const {
  try {
    const std::set<Channel> chans = channels(seq);
    if (chans.empty()) throw Loc_Error(loc(), "pulse on a channel without codes");
    const Channel ch = *chans.begin();
    double amp = seq.getChanAmp(ch);
    uint64_t ticks = 0;
    double t = 0;
    if (length()) {
      t = length()->value(seq);
      if (t < 0) throw Loc_Error(loc(), "pulse has negative time");
      if (!(t * 1e9 < static_cast<double>(MAX_EVENT_TICKS)))
        throw Loc_Error(loc(), "Pulse duration longer than 7 days, insanity!");
      ticks = secondsToTicks(t);
    }
    if (length() && flip() && power()) throw Loc_Error(loc(), "pulse() overspecified");
    if (length() && flip()) {
      const double f = flip()->value(seq);
      if (ticks == 0 && f != 0) throw Loc_Error(loc(), "pulse() specified 0 ticks, but requested a flip angle");
      amp = f == 0 ? 0 : f / 360.0 / t;
    } else if (length() && power()) {
      amp = power()->value(seq);
    } else if (!length() && flip() && power()) {
      const double f = flip()->value(seq);
      const double p = power()->value(seq);
      if ((f == 0) != (p == 0)) throw Loc_Error(loc(), "pulse() specified either zero power or zero flip angle");
      if (f != 0 && !(p > 0)) throw Loc_Error(loc(), fmt("pulse() unreasonable power (%f Hz) for flip angle %f", p, f));
      ticks = f == 0 ? 0 : rotationTicks(f, p, loc());
      amp = p;
    } else if (!length() && flip()) {
      const double f = flip()->value(seq);
      if (amp == 0) throw Loc_Error(loc(), "pulse() specified flip, but chan power is 0");
      ticks = rotationTicks(f, amp, loc());
    } else if (!length()) {
      if (power()) amp = power()->value(seq);
      const auto* holder = parent() ? parent()->safe_cast<const ActionNode>() : nullptr;
      ticks = holder ? holder->duration(seq) : 0;
    }
    if (ticks >= MAX_EVENT_TICKS) throw Loc_Error(loc(), "Pulse duration longer than 7 days, insanity!");
    refuseHeldOneSidedFilter(ch, ticks, amp, loc());

    const double phi = phase() ? phase()->value(seq) * kDegToRad : 0.0;
    std::vector<std::complex<double>> points{1.0};
    std::string pulse = "the pulse";
    if (shape()) {
      const std::string name = shape()->String(seq);
      pulse = "the shaped pulse '" + name + "'";
      const std::shared_ptr<ShapedPulse> pulse = g_library.GetPulse(name);
      if (!pulse) throw Loc_Error(loc(), "Unable to find shaped pulse " + bounded_text::QuotedName(name));
      pulse->setDataFormat(ShapedPulse::SHAPE_COMPLEX);
      const ShapedPulse::Points& data = pulse->data();
      points.assign(data.data(), data.data() + data.size());
      if (points.empty()) throw Loc_Error(loc(), "shaped pulse " + bounded_text::QuotedName(name) + " has no points");
    }

    const std::string label = loc().str();
    const bool rfx = CH_isRFx(ch);
    const Channel ych = rfx ? CH_RFny(CH_RFidx(ch)) : ch;
    const std::complex<double> rotation = std::polar(1.0, phi);
    const size_t n = points.size();
    double done = 0;
    for (size_t i = 0; i < n; ++i) {
      const double end = static_cast<double>(i + 1) / static_cast<double>(n) * static_cast<double>(ticks);
      const double seg = std::trunc(end - done);
      done += seg;
      std::complex<double> z = (points[i] * amp) * rotation;
      if (!std::isfinite(z.real()) || !std::isfinite(z.imag())) {
        // A slice of no length acts on nothing, so only one with length is refused.
        if (seg > 0) throw Loc_Error(loc(), "the amplitude of " + pulse + " is not a finite number");
        z = 0;
      }
      tl.addEvent(static_cast<uint64_t>(seg), ch, z.real(), label);
      if (rfx) tl.addEvent(static_cast<uint64_t>(seg), ych, z.imag(), label);
    }
    tl.addEvent(0, ch, 0, "/");
    if (rfx) tl.addEvent(0, ych, 0, "/");
    return 0;
  } catch (const std::exception& e) {
    throw Loc_Error(loc(), e);
  }
}

std::ostream& PulseNode::tostream(std::ostream& os, int indent) const {
  if (length() && !flip() && !power()) {
    length()->tostream(os, indent);
  } else {
    const auto part = [&](const ExprNode* expr) {
      if (expr)
        expr->tostream(os, indent);
      else
        os << "auto";
    };
    os << "pulse(";
    part(flip());
    os << ",";
    part(power());
    os << ",";
    part(length());
    os << ")";
  }
  if (shape()) {
    os << ":";
    shape()->tostream(os, indent);
  }
  if (!isDefaultChan()) {
    os << ":";
    chanNameVar()->tostream(os, indent);
  }
  if (phase()) {
    os << " ";
    phase()->tostream(os, indent);
  }
  return os;
}

// ---- delays -------------------------------------------------------------------

DelayNode::DelayNode(const FileLoc& loc, ExprNode* delay, int32_t listpos_) : HasChannels(loc), listpos(listpos_) {
  delayAt = addNamedChild(delay);
}

const ExprNode* DelayNode::delay() const { return static_cast<const ExprNode*>(childAt(delayAt)); }

uint64_t DelayNode::duration(const Bseq& seq) const {
  if (!delay()) return 0;
  double t = delay()->value(seq);
  if (t < 0) {
    QVLOG(WARN, "delay has negative time=", t, " s! ", loc(), ", using ", -t, "\n");
    t = -t;
  }
  if (!(t * 1e9 < static_cast<double>(MAX_EVENT_TICKS))) throw Loc_Error(loc(), "Delay longer than 7 days, insanity!");
  return secondsToTicks(t);
}

int32_t DelayNode::compile(Bseq& seq, Timeline& tl) const {
  if (isDefaultChan()) return 0;
  const uint64_t ticks = duration(seq);
  if (ticks >= MAX_EVENT_TICKS) throw Loc_Error(loc(), "Delay longer than 7 days, insanity!");
  tl.delay(channels(seq), ticks, loc().str());
  return 0;
}

std::ostream& DelayNode::tostream(std::ostream& os, int indent) const {
  if (delay()) delay()->tostream(os, indent);
  if (listpos != 0) os << "[" << listpos << "]";
  return os;
}

// ---- gradients ----------------------------------------------------------------

GradNode::GradNode(const FileLoc& loc, uint32_t gradnum_, PulseNode* pulse_, ExprVariable* gradname_, ExprNode* scale_)
    : ActionNode(loc), gradnum(gradnum_), pulse(pulse_), gradname(gradname_), scale(scale_) {
  if (pulse) addChild(pulse, ADD_BACK);
  if (gradname) addChild(gradname, ADD_BACK);
  if (scale) addChild(scale, ADD_BACK);
}

uint64_t GradNode::duration(const Bseq& seq) const { return pulse ? pulse->duration(seq) : 0; }

int32_t GradNode::compile(Bseq& seq, Timeline& tl) const {
  try {
    const double s = scale ? scale->value(seq) : 0.0;
    if (!std::isfinite(s)) throw Loc_Error(loc(), "the gradient's scale is not a finite number");
    const uint64_t ticks = duration(seq);
    if (ticks >= MAX_EVENT_TICKS) throw Loc_Error(loc(), "Gradient longer than 7 days, insanity!");
    const Channel gradient = CH_GRADn(1);
    tl.addEvent(ticks, gradient, s, loc().str());
    if (ticks != 0) tl.addEvent(0, gradient, 0, loc().str());
    return 0;
  } catch (const Loc_Error&) {
    throw;
  } catch (const std::exception& e) {
    throw Loc_Error(loc(), e);
  }
}

std::ostream& GradNode::tostream(std::ostream& os, int indent) const {
  if (pulse) {
    pulse->tostream(os, indent);
    os << ":gp";
  } else {
    os << "gron";
  }
  os << gradnum;
  if (scale) {
    os << "*";
    scale->tostream(os, indent);
  }
  return os;
}

}  // namespace ppg
