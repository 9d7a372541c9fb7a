#include "render/Utf8Decode.h"

namespace {

constexpr uint32_t kMalformed = 0xffffffffu;

bool isContinuation(unsigned char byte) { return (byte & 0xc0u) == 0x80u; }

}  // namespace

uint32_t getUTF8Next(char const*& p) {
  const auto* s = reinterpret_cast<const unsigned char*>(p);
  const unsigned char lead = s[0];
  if (lead < 0x80u) {
    ++p;
    return lead;
  }
  int length = 0;
  uint32_t code = 0;
  unsigned char low = 0x80u, high = 0xbfu;  // allowed range of the second byte
  if (lead >= 0xc2u && lead <= 0xdfu) {
    length = 2;
    code = lead & 0x1fu;
  } else if (lead >= 0xe0u && lead <= 0xefu) {
    length = 3;
    code = lead & 0x0fu;
    if (lead == 0xe0u) low = 0xa0u;
    if (lead == 0xedu) high = 0x9fu;
  } else if (lead >= 0xf0u && lead <= 0xf4u) {
    length = 4;
    code = lead & 0x07u;
    if (lead == 0xf0u) low = 0x90u;
    if (lead == 0xf4u) high = 0x8fu;
  } else {
    return kMalformed;
  }
  // The checks stop at the first bad byte, so a NUL terminator is never passed.
  if (s[1] < low || s[1] > high) return kMalformed;
  for (int i = 1; i < length; ++i) {
    if (!isContinuation(s[i])) return kMalformed;
    code = (code << 6) | (s[i] & 0x3fu);
  }
  p += length;
  return code;
}
