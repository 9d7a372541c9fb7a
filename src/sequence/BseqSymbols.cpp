// Symbol table, list indexes, channel names and amplitudes, and the bindings of
// subroutine arguments.
#include <filesystem>
#include <ostream>
#include <stdexcept>

#include "foundation/BoundedText.h"
#include "foundation/cxx_utils.h"
#include "foundation/debugx.h"
#include "sequence/Bseq.h"

namespace ppg {

namespace {

bool admittedKind(int32_t kind) {
  switch (kind) {
    case tok::PULSEID:
    case tok::DELAYID:
    case tok::LABELID:
    case tok::PHASEID:
    case tok::CHANNELID:
    case tok::LOOPREGID:
    case tok::SHAPEID:
    case tok::FREQID:
    case tok::GRADID:
    case tok::CNSTID:
    case tok::SUBRID:
    case tok::PLEVELID:
    case tok::CHANNEL:
    case tok::PHASE:
    case tok::DELAY:
    case tok::ANY:
      return true;
    default:
      return false;
  }
}

struct Family {
  const char* prefix;
  int first;
  int last;
  int32_t kind;
};

// Numbered families of predefined names, entered number by number in this order.
constexpr Family kFamilies[] = {
    {"p", 0, 63, tok::PULSEID},     {"d", 0, 63, tok::DELAYID},     {"cnst", 0, 63, tok::CNSTID},
    {"pl", 0, 63, tok::PLEVELID},   {"sp", 0, 63, tok::SHAPEID},    {"spl", 0, 63, tok::PLEVELID},
    {"spoff", 0, 63, tok::CNSTID},  {"GPNAM", 0, 63, tok::SHAPEID}, {"QF", 1, 3, tok::PULSEID},
    {"QFm", 1, 3, tok::PULSEID},    {"QFp", 1, 3, tok::PULSEID},    {"QFpm", 1, 3, tok::PULSEID},
    {"cpdtim", 1, 8, tok::PULSEID}, {"fq", 1, 8, tok::FREQID},      {"l", 0, 31, tok::LOOPREGID},
    {"ph", 0, 31, tok::PHASEID},    {"o", 0, 31, tok::CNSTID},      {"bf", 0, 31, tok::CNSTID},
    {"sfo", 0, 31, tok::CNSTID},    {"in", 0, 31, tok::DELAYID},    {"inf", 0, 31, tok::DELAYID},
    {"inp", 0, 31, tok::PULSEID},
};

const std::string kNoChannelName = "ch?";
const std::set<Channel> kNoChannels;

}  // namespace

std::string Bseq::Symbol::str() const { return fmt("(%d) %s", toktype, (flags & SYM_TRAILIDX) ? "SYM_TRAILIDX" : ""); }

void Bseq::symbol_init() {
  FileLoc internal;
  internal.file = "internal";
  internal.text = "internal";
  symbol_contexts.clear();
  // Definitions of an earlier parse point into the tree it replaced.
  subroutines.clear();
  symbol_pushcontext();
  for (const char* name : {"c", "nb1", "ds", "ns", "nsdone", "td", "td0", "td1", "td2"})
    symbol_define(name, tok::LOOPREGID, internal);
  for (const char* name : {"acqt0", "aq", "de", "de1", "depa", "derx", "deadc", "dw", "dwov", "vd"})
    symbol_define(name, tok::DELAYID, internal);
  symbol_define("vp", tok::PULSEID, internal);
  for (const char* name : {"PI", "DEG", "E", "LN10", "RAD"}) symbol_define(name, tok::CNSTID, internal);
  for (const char* name : {"plusminus", "r1d", "r2d", "r3d", "step", "sin", "cos", "sinp", "gauss", "rnd"})
    symbol_define(name, tok::GRADID, internal);
  for (int n = 0; n <= 63; ++n)
    for (const Family& family : kFamilies)
      if (n >= family.first && n <= family.last)
        symbol_define(family.prefix + std::to_string(n), family.kind, internal, SYM_TRAILIDX);

  symbol_pushcontext();
  for (int n = 0; n < 32; ++n) {
    channel_define("f" + std::to_string(n), {CH_RFnx(n), CH_RFny(n)}, &internal, SYM_TRAILIDX);
    channel_define("fz" + std::to_string(n), {CH_RFnz(n)}, &internal, SYM_TRAILIDX);
    channel_define("aq" + std::to_string(n), {CH_ACQnxy(n, false), CH_ACQnxy(n, true)}, &internal, SYM_TRAILIDX);
  }
  channel_define("Gxyz", {CH_GRADn(1), CH_GRADn(2), CH_GRADn(3)}, &internal, SYM_NONE);
  channel_define("gx", {CH_GRADn(1)}, &internal, SYM_NONE);
  channel_define("gy", {CH_GRADn(2)}, &internal, SYM_NONE);
  channel_define("gz", {CH_GRADn(3)}, &internal, SYM_NONE);
  const std::pair<const char*, Channel> filters[] = {
      {"QF0", CH_QF0},   {"QFm1", CH_QFm1},   {"QFp1", CH_QFp1}, {"QFpm1", CH_QFpm1}, {"QFm2", CH_QFm2},
      {"QFp2", CH_QFp2}, {"QFpm2", CH_QFpm2}, {"QFm3", CH_QFm3}, {"QFp3", CH_QFp3},   {"QFpm3", CH_QFpm3}};
  for (const auto& [name, code] : filters) channel_define(name, {code}, &internal, SYM_NONE);
  channel_define("Hrf", {CH_RFONLY}, &internal, SYM_NONE);
}

void Bseq::symbol_define(const std::string& name, int32_t toktype, const FileLoc& loc, SymbolFlags flags) {
  if (symbol_contexts.empty()) throw std::logic_error("symbol_define without a symbol context");
  auto& context = symbol_contexts.front();
  if (context.count(name))
    throw Loc_Error(loc, fmt("in %s@%d:%d symbol already defined: %s", bounded_text::ShownName(loc.file.str()).c_str(),
                             loc.file_line > 0 ? loc.file_line : loc.first_line, loc.first_column,
                             bounded_text::ShownName(name).c_str()));
  context[name] = Symbol{toktype, flags};
  if (!admittedKind(toktype)) {
    QVLOG(WARN, "unknown symbol toktype ", toktype, "\n");
    throw Loc_Error(loc, "unknown symbol toktype");
  }
}

bool Bseq::symbol_isdefined(const std::string& name) const {
  for (const auto& context : symbol_contexts)
    if (context.count(name)) return true;
  return false;
}

namespace {
template <class Contexts>
const Bseq::Symbol* lookup(const Contexts& contexts, const std::string& name) {
  for (const auto& context : contexts) {
    const auto found = context.find(name);
    if (found != context.end()) return &found->second;
  }
  return nullptr;
}
}  // namespace

int32_t Bseq::symbol_token(const std::string& name) const {
  const Symbol* symbol = lookup(symbol_contexts, name);
  if (!symbol) throw std::out_of_range(fmt("Bseq::symbol_token undefined symbol '%s'", name.c_str()));
  return symbol->toktype;
}

Bseq::SymbolFlags Bseq::symbol_flags(const std::string& name) const {
  const Symbol* symbol = lookup(symbol_contexts, name);
  if (!symbol) throw std::out_of_range(fmt("Bseq::symbol_flags undefined symbol '%s'", name.c_str()));
  return symbol->flags;
}

std::string Bseq::symbol_label(const std::string& name, uint32_t& index) const {
  index = 0;
  if (!name.empty() && name[0] == '$') return name;
  const Symbol* symbol = lookup(symbol_contexts, name);
  if (!symbol) throw std::out_of_range("Bseq::symbol_label undefined symbol '" + name + "'");
  std::string stem = name;
  if (symbol->flags & SYM_TRAILIDX) {
    const size_t cut = name.find_last_not_of("0123456789");
    if (cut != std::string::npos && cut + 1 < name.size()) {
      index = static_cast<uint32_t>(std::stoul(name.substr(cut + 1)));
      stem = name.substr(0, cut + 1);
    }
  }
  return "$" + stem;
}

void Bseq::symbol_pushcontext() { symbol_contexts.emplace_front(); }

void Bseq::symbol_popcontext() {
  if (symbol_contexts.empty()) throw std::logic_error("symbol_popcontext without a symbol context");
  symbol_contexts.pop_front();
}

void Bseq::symbol_dump(std::ostream& out) const {
  int number = 0;
  for (const auto& context : symbol_contexts) {
    out << "; -------------- context " << number++ << " --------------\n";
    for (const auto& [name, symbol] : context) out << "; '" << name << "' = " << symbol.str() << "\n";
  }
}

void Bseq::list_create(const std::string& name) {
  if (list_index.count(name)) throw std::runtime_error("list error");
  list_index[name] = 0;
}

void Bseq::require_list(const std::string& name, const FileLoc& where) const {
  if (list_index.count(name)) return;
  const bool declared = symbol_isdefined(name) && (symbol_flags(name) & SYM_LIST);
  throw Loc_Error(where,
                  declared ? "the list '" + name + "' is used before its definition" : "'" + name + "' is not a list");
}

namespace {
std::out_of_range noList(const std::string& name) { return std::out_of_range("'" + name + "' is not a list"); }
}  // namespace

int32_t Bseq::list_get_index(const std::string& name) const {
  const auto found = list_index.find(name);
  if (found == list_index.end()) throw noList(name);
  return found->second;
}

void Bseq::list_set_index(const std::string& name, int32_t index) {
  const auto found = list_index.find(name);
  if (found == list_index.end()) throw noList(name);
  found->second = index;
}

std::string Bseq::lists_dir() const {
  const std::string& where = path();
  const size_t at = where.rfind("lists");
  if (at == std::string::npos) return where;
  return where.substr(0, at + 6);
}

std::string Bseq::list_files_base() const {
  if (path().empty()) return ".";
  if (path().rfind("lists") != std::string::npos) return lists_dir();
  const std::filesystem::path parent = std::filesystem::path(path()).parent_path();
  return parent.empty() ? "." : parent.string();
}

std::pair<std::map<std::string, std::set<Channel>>::iterator, bool> Bseq::channel_define(const std::string& name,
                                                                                         std::set<Channel> chans,
                                                                                         const FileLoc* loc,
                                                                                         SymbolFlags flags) {
  symbol_define(name, tok::CHANNELID, loc ? *loc : FileLoc(), flags);
  if (chans.empty() && !channel_sets.count(name)) {
    for (int n = 0; n < CH_NUMRF && chans.empty(); ++n)
      if (channel_set(CH_USERn(n)).empty()) chans.insert(CH_USERn(n));
    if (chans.empty()) throw std::runtime_error("too many user channels, max 64");
  }
  // A name bound by an earlier parse keeps its channels.
  return channel_sets.emplace(name, std::move(chans));
}

const std::set<Channel>& Bseq::channel_name2set(const std::string& name) const {
  const auto found = channel_sets.find(name);
  if (found == channel_sets.end()) {
    QVLOG(ERROR, "StrToChSet: unknown channel name: ", bounded_text::QuotedName(name), "\n");
    throw std::out_of_range("unknown channel name " + bounded_text::QuotedName(name));
  }
  return found->second;
}

const std::string& Bseq::channel_name(Channel ch) const {
  for (const auto& [name, set] : channel_sets)
    if (set.count(ch)) return name;
  return kNoChannelName;
}

const std::set<Channel>& Bseq::channel_set(Channel ch) const {
  for (const auto& entry : channel_sets)
    if (entry.second.count(ch)) return entry.second;
  return kNoChannels;
}

void Bseq::setChanAmp(Channel ch, double amp) { channel_amps[ch] = amp; }

double Bseq::getChanAmp(Channel ch) const {
  const auto found = channel_amps.find(ch);
  if (found == channel_amps.end()) throw std::out_of_range("no amplitude for channel " + channel_name(ch));
  return found->second;
}

void Bseq::push_bindings(std::map<std::string, Binding> frame) const {
  _bindings.resize(_visible_frames);
  _bindings.push_back(std::move(frame));
  _visible_frames = _bindings.size();
}

void Bseq::pop_bindings() const {
  if (!_bindings.empty()) _bindings.pop_back();
  _visible_frames = _bindings.size();
}

const Bseq::Binding* Bseq::find_binding(const std::string& name) const {
  if (_visible_frames == 0 || _visible_frames > _bindings.size()) return nullptr;
  const auto& frame = _bindings[_visible_frames - 1];
  const auto found = frame.find(name);
  return found == frame.end() ? nullptr : &found->second;
}

Bseq::BindingScope::BindingScope(const Bseq& seq, size_t frames) : _seq(seq), _saved(seq._visible_frames) {
  _seq._visible_frames = frames;
}

Bseq::BindingScope::~BindingScope() { _seq._visible_frames = _saved; }

Bseq::DepthGuard::DepthGuard(const Bseq& seq, const FileLoc& where) : _seq(seq) {
  if (_seq._depth >= kMaxDepth) throw Loc_Error(where, "program nested too deeply");
  ++_seq._depth;
}

Bseq::DepthGuard::~DepthGuard() { --_seq._depth; }

}  // namespace ppg
