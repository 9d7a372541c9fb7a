#pragma once
// Channel codes: one independently driven quantity of the simulated experiment
// (an RF component, a gradient, an acquisition component, a filter, a user channel).
#include <cstdint>
#include <iosfwd>
#include <set>
#include <stdexcept>
#include <string>

// Any 16-bit value is a legal code; codes outside the ranges below belong to no kind.
enum Channel : int16_t {
  CH_NONE = -1,
  CH_RFONLY = 512,  // non-zero value switches the free Hamiltonian off
  CH_QF0 = 513,     // coherence-order filters
  CH_QFm1 = 514,
  CH_QFp1 = 515,
  CH_QFpm1 = 516,
  CH_QFm2 = 517,
  CH_QFp2 = 518,
  CH_QFpm2 = 519,
  CH_QFm3 = 520,
  CH_QFp3 = 521,
  CH_QFpm3 = 522,
};

constexpr int CH_NUMRF = 64;

namespace channel_detail {
constexpr Channel checked(int index, int limit, int code, const char* what) {
  if (index < 0 || index >= limit)
    throw std::out_of_range(std::string(what) + " index " + std::to_string(index) + " out of range");
  return static_cast<Channel>(code);
}
}  // namespace channel_detail

// Constructors reject an index outside their range with std::out_of_range, which a
// compile reports as its error.
constexpr Channel CH_RFnxy(int n, bool y) {
  return channel_detail::checked(n, CH_NUMRF, 2 * n + (y ? 1 : 0), "RF channel");
}
constexpr Channel CH_RFnx(int n) { return CH_RFnxy(n, false); }
constexpr Channel CH_RFny(int n) { return CH_RFnxy(n, true); }
constexpr Channel CH_RFnz(int n) { return channel_detail::checked(n, CH_NUMRF, 256 + n, "RF channel"); }
constexpr Channel CH_ACQnxy(int n, bool y) {
  return channel_detail::checked(n, 32, 160 + 2 * n + (y ? 1 : 0), "acquisition");
}
constexpr Channel CH_GRADn(int n) { return channel_detail::checked(n, 32, 128 + n, "gradient"); }
constexpr Channel CH_USERn(int n) { return channel_detail::checked(n, CH_NUMRF, 1024 + n, "user channel"); }

constexpr bool CH_isRFxy(Channel ch) { return ch >= 0 && ch <= 127; }
constexpr bool CH_isRFx(Channel ch) { return CH_isRFxy(ch) && ch % 2 == 0; }
constexpr bool CH_isRFy(Channel ch) { return CH_isRFxy(ch) && ch % 2 == 1; }
constexpr bool CH_isRFz(Channel ch) { return ch >= 256 && ch <= 511; }
constexpr bool CH_isRF(Channel ch) { return CH_isRFxy(ch) || CH_isRFz(ch); }
constexpr bool CH_isACQ(Channel ch) { return ch >= 160 && ch <= 255; }
constexpr bool CH_isACQx(Channel ch) { return CH_isACQ(ch) && ch % 2 == 0; }
constexpr bool CH_isACQy(Channel ch) { return CH_isACQ(ch) && ch % 2 == 1; }
constexpr bool CH_isQF(Channel ch) { return ch >= 513 && ch <= 522; }
// A filter that keeps one sign of coherence order (QFm1, QFp1, ...): its mask is not
// Hermitian. QF0 and the QFpm pairs are symmetric.
constexpr bool CH_isOneSidedQF(Channel ch) { return CH_isQF(ch) && (ch - CH_QF0) % 3 != 0; }

// RF channel index of an RF code, acquisition number of an acquisition code;
// std::out_of_range for any other code.
constexpr int CH_RFidx(Channel ch) {
  if (CH_isRFxy(ch)) return ch / 2;
  if (CH_isRFz(ch)) return ch - 256;
  if (CH_isACQ(ch)) return (ch - 160) / 2;
  throw std::out_of_range("CH_RFidx: not an RF or acquisition channel: " + std::to_string(ch));
}

std::string chname(const Channel& ch);
std::ostream& operator<<(std::ostream& os, const Channel& ch);
std::ostream& operator<<(std::ostream& os, const std::set<Channel>& chans);
