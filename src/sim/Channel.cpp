#include "sim/Channel.h"

#include <map>
#include <ostream>

namespace {

const std::map<Channel, std::string>& channel_names() {
  static const std::map<Channel, std::string> names = [] {
    std::map<Channel, std::string> table;
    auto enter = [&table](Channel ch, std::string name) {
      if (!table.emplace(ch, std::move(name)).second)
        throw std::logic_error("duplicate channel name entry " + std::to_string(ch));
    };
    for (int n = 0; n < CH_NUMRF; ++n) {
      const std::string stem = "CH_RF" + std::to_string(n);
      enter(CH_RFnx(n), stem + "x");
      enter(CH_RFny(n), stem + "y");
      enter(CH_RFnz(n), stem + "z");
    }
    for (int n = 0; n < 32; ++n) {
      const std::string stem = "CH_ACQ" + std::to_string(n);
      enter(CH_ACQnxy(n, false), stem + "x");
      enter(CH_ACQnxy(n, true), stem + "y");
    }
    enter(CH_GRADn(0), "B0");
    enter(CH_GRADn(1), "GX");
    enter(CH_GRADn(2), "GY");
    enter(CH_GRADn(3), "GZ");
    enter(CH_NONE, "CH_NONE");
    enter(CH_RFONLY, "CH_RFONLY");
    enter(CH_QFm1, "CH_QFm1");
    enter(CH_QFp1, "CH_QFp1");
    enter(CH_QFpm1, "CH_QFpm1");
    enter(CH_QFm2, "CH_QFm2");
    enter(CH_QFp2, "CH_QFp2");
    enter(CH_QFpm2, "CH_QFpm2");
    enter(CH_QFm3, "CH_QFm3");
    enter(CH_QFp3, "CH_QFp3");
    enter(CH_QFpm3, "CH_QFpm3");
    return table;
  }();
  return names;
}

}  // namespace

std::string chname(const Channel& ch) {
  const auto& names = channel_names();
  const auto found = names.find(ch);
  if (found != names.end()) return found->second;
  return "CH_" + std::to_string(static_cast<int>(ch));
}

std::ostream& operator<<(std::ostream& os, const Channel& ch) { return os << chname(ch); }

std::ostream& operator<<(std::ostream& os, const std::set<Channel>& chans) {
  os << "{";
  for (const Channel ch : chans) os << chname(ch) << ",";
  return os << "}";
}
