#include "tb_utf8.h"

namespace tb::utf8 {

namespace {

bool IsContinuation(unsigned char byte) { return (byte & 0xC0) == 0x80; }

// Length announced by a lead byte; 0 for bytes that cannot start a sequence.
size_t AnnouncedLength(unsigned char lead) {
  if (lead < 0x80) return 1;
  if (lead >= 0xC2 && lead <= 0xDF) return 2;
  if (lead >= 0xE0 && lead <= 0xEF) return 3;
  if (lead >= 0xF0 && lead <= 0xF4) return 4;
  return 0;
}

// The range the byte after a lead may take: narrower after the leads whose
// full range would allow overlong forms, surrogates or values past U+10FFFF.
bool SecondByteFits(unsigned char lead, unsigned char second) {
  switch (lead) {
    case 0xE0:
      return second >= 0xA0 && second <= 0xBF;
    case 0xED:
      return second >= 0x80 && second <= 0x9F;
    case 0xF0:
      return second >= 0x90 && second <= 0xBF;
    case 0xF4:
      return second >= 0x80 && second <= 0x8F;
    default:
      return IsContinuation(second);
  }
}

}  // namespace

size_t SequenceLength(std::string_view text, size_t pos) {
  if (pos >= text.size()) return 0;
  const auto lead = static_cast<unsigned char>(text[pos]);
  const size_t length = AnnouncedLength(lead);
  if (length <= 1 || pos + length > text.size()) return 1;
  if (!SecondByteFits(lead, static_cast<unsigned char>(text[pos + 1]))) return 1;
  for (size_t i = 2; i < length; ++i)
    if (!IsContinuation(static_cast<unsigned char>(text[pos + i]))) return 1;
  return length;
}

bool IsMalformed(std::string_view text, size_t pos) {
  return pos < text.size() && static_cast<unsigned char>(text[pos]) >= 0x80 && SequenceLength(text, pos) == 1;
}

uint32_t Decode(std::string_view text, size_t pos) {
  const size_t length = SequenceLength(text, pos);
  if (length == 0) return 0;
  const auto lead = static_cast<unsigned char>(text[pos]);
  if (length == 1) return lead < 0x80 ? lead : kReplacementCharacter;
  static constexpr unsigned char kLeadMask[5] = {0, 0, 0x1F, 0x0F, 0x07};
  uint32_t cp = lead & kLeadMask[length];
  for (size_t i = 1; i < length; ++i) cp = (cp << 6) | (static_cast<unsigned char>(text[pos + i]) & 0x3F);
  return cp;
}

size_t Next(std::string_view text, size_t pos) {
  if (pos >= text.size()) return text.size();
  return pos + SequenceLength(text, pos);
}

size_t Prev(std::string_view text, size_t pos) {
  if (pos == 0) return 0;
  if (pos > text.size()) return text.size();
  // Back over at most three continuation bytes, then check that the sequence
  // found really ends at `pos`; otherwise the byte before `pos` stands alone.
  size_t start = pos - 1;
  for (int i = 0; i < 3 && start > 0 && IsContinuation(static_cast<unsigned char>(text[start])); ++i) --start;
  return start + SequenceLength(text, start) == pos ? start : pos - 1;
}

std::string Encode(uint32_t cp) {
  std::string out;
  if (cp < 0x80) {
    out += char(cp);
  } else if (cp < 0x800) {
    out += char(0xC0 | (cp >> 6));
    out += char(0x80 | (cp & 0x3F));
  } else if (cp < 0x10000) {
    if (cp >= 0xD800 && cp <= 0xDFFF) return out;
    out += char(0xE0 | (cp >> 12));
    out += char(0x80 | ((cp >> 6) & 0x3F));
    out += char(0x80 | (cp & 0x3F));
  } else if (cp <= 0x10FFFF) {
    out += char(0xF0 | (cp >> 18));
    out += char(0x80 | ((cp >> 12) & 0x3F));
    out += char(0x80 | ((cp >> 6) & 0x3F));
    out += char(0x80 | (cp & 0x3F));
  }
  return out;
}

}  // namespace tb::utf8
