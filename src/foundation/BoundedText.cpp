#include "foundation/BoundedText.h"

#include <algorithm>

namespace bounded_text {
namespace {

constexpr std::string_view kEllipsis = "...";

bool IsUtf8Continuation(char byte) { return (static_cast<unsigned char>(byte) & 0xC0) == 0x80; }

// The longest prefix of `text` of at most `cap` bytes that ends between characters.
std::string_view Utf8Prefix(std::string_view text, size_t cap) {
  if (text.size() <= cap) return text;
  size_t end = cap;
  while (end > 0 && IsUtf8Continuation(text[end])) --end;
  return text.substr(0, end);
}

std::string DumpScalar(const nlohmann::json& value) {
  return value.dump(-1, ' ', false, nlohmann::json::error_handler_t::replace);
}

// The length of the UTF-8 character that starts `text`, or 0 when its first byte starts
// none: a stray continuation, an overlong form, a surrogate, a value past U+10FFFF or a
// sequence cut short.
size_t Utf8CharLength(std::string_view text) {
  const auto byte = [&](size_t i) { return static_cast<unsigned char>(text[i]); };
  const unsigned char lead = byte(0);
  if (lead < 0x80) return 1;
  size_t length = 0;
  // The second byte's range is narrower after some leads; that is what rules out the
  // overlong forms, the surrogates and the values past U+10FFFF.
  unsigned char low = 0x80, high = 0xBF;
  if (lead >= 0xC2 && lead <= 0xDF) {
    length = 2;
  } else if (lead >= 0xE0 && lead <= 0xEF) {
    length = 3;
    if (lead == 0xE0) low = 0xA0;
    if (lead == 0xED) high = 0x9F;
  } else if (lead >= 0xF0 && lead <= 0xF4) {
    length = 4;
    if (lead == 0xF0) low = 0x90;
    if (lead == 0xF4) high = 0x8F;
  } else {
    return 0;
  }
  if (text.size() < length || byte(1) < low || byte(1) > high) return 0;
  for (size_t i = 2; i < length; ++i)
    if (!IsUtf8Continuation(text[i])) return 0;
  return length;
}

char32_t CodePoint(std::string_view character) {
  const auto byte = [&](size_t i) { return static_cast<char32_t>(static_cast<unsigned char>(character[i])); };
  if (character.size() == 1) return byte(0);
  static constexpr char32_t kLeadBits[] = {0, 0, 0x1F, 0x0F, 0x07};
  char32_t point = byte(0) & kLeadBits[character.size()];
  for (size_t i = 1; i < character.size(); ++i) point = (point << 6) | (byte(i) & 0x3F);
  return point;
}

// Characters a reader takes as a line break or a terminal as a command.
bool IsControlOrSeparator(char32_t point) {
  return point < 0x20 || (point >= 0x7F && point <= 0x9F) || point == 0x2028 || point == 0x2029;
}

std::string LowerHex(unsigned value, int digits) {
  std::string hex(digits, '0');
  for (int i = digits - 1; i >= 0; --i, value >>= 4) hex[i] = "0123456789abcdef"[value & 0xF];
  return hex;
}

// How the step of `text` at its start shows in an escaped name; `length` is the bytes it took.
std::string EscapedStep(std::string_view text, size_t& length) {
  length = Utf8CharLength(text);
  if (length == 0) {
    length = 1;
    return "\\x" + LowerHex(static_cast<unsigned char>(text[0]), 2);
  }
  const std::string_view character = text.substr(0, length);
  const char32_t point = CodePoint(character);
  // JSON leaves DEL, the C1 controls and the separators as they are.
  if (point >= 0x7F && IsControlOrSeparator(point)) return "\\u" + LowerHex(point, 4);
  if (point >= 0x80) return std::string(character);
  const std::string quoted = DumpScalar(nlohmann::json(std::string(character)));
  return quoted.substr(1, quoted.size() - 2);
}

// Appends to `shown` the steps of `text` that fit in `cap` bytes in all; false when one did not.
bool AppendEscaped(std::string& shown, std::string_view text, size_t cap) {
  for (size_t pos = 0, length = 0; pos < text.size(); pos += length) {
    const std::string step = EscapedStep(text.substr(pos), length);
    if (shown.size() + step.size() > cap) return false;
    shown += step;
  }
  return true;
}

// `name` in double quotes with every step escaped as it needs; a cap cuts between steps.
std::string EscapedName(std::string_view name, size_t cap) {
  std::string shown = "\"";
  if (AppendEscaped(shown, name, cap) && shown.size() < cap) return shown + '"';
  return shown + std::string(kEllipsis);
}

// Appends compact JSON until `out` holds more than `cap` bytes; false once it does.
// Every level of nesting writes at least one byte, so the recursion is no deeper than `cap`.
class CappedWriter {
 public:
  explicit CappedWriter(size_t cap) : cap_(cap) {}

  bool Write(const nlohmann::json& value) {
    if (Full()) return false;
    if (value.is_object()) {
      out_ += '{';
      bool first = true;
      for (auto it = value.begin(); it != value.end(); ++it) {
        if (!first) out_ += ',';
        first = false;
        if (!WriteString(it.key())) return false;
        out_ += ':';
        if (!Write(it.value())) return false;
      }
      out_ += '}';
    } else if (value.is_array()) {
      out_ += '[';
      bool first = true;
      for (const auto& element : value) {
        if (!first) out_ += ',';
        first = false;
        if (!Write(element)) return false;
      }
      out_ += ']';
    } else if (value.is_string()) {
      return WriteString(value.get_ref<const std::string&>());
    } else {
      out_ += DumpScalar(value);
    }
    return !Full();
  }

  // Whatever lies past the cap is structure or a number, so the cut splits no character or escape.
  std::string Take() && {
    if (!Full()) return std::move(out_);
    out_.resize(std::min(out_.size(), cap_));
    return out_ + std::string(kEllipsis);
  }

 private:
  bool Full() const { return cut_ || out_.size() > cap_; }

  // Only what can still be shown is escaped, step by step, and no step is cut.
  bool WriteString(const std::string& text) {
    out_ += '"';
    if (!AppendEscaped(out_, text, cap_)) cut_ = true;
    if (!Full()) out_ += '"';
    return !Full();
  }

  size_t cap_;
  std::string out_;
  bool cut_ = false;  // a string did not fit
};

}  // namespace

std::string Capped(std::string_view text, size_t cap) {
  return NeedsEscaping(text) ? EscapedName(text, cap) : CappedAsIs(text, cap);
}

std::string CappedAsIs(std::string_view text, size_t cap) {
  if (text.size() <= cap) return std::string(text);
  std::string shown(Utf8Prefix(text, cap));
  shown += kEllipsis;
  return shown;
}

std::string CappedDump(const nlohmann::json& value, size_t cap) {
  CappedWriter writer(cap);
  writer.Write(value);
  return std::move(writer).Take();
}

bool HasControlCharacter(std::string_view text) {
  return std::any_of(text.begin(), text.end(),
                     [](char c) { return static_cast<unsigned char>(c) < 0x20 || c == 0x7f; });
}

bool NeedsEscaping(std::string_view text) {
  for (size_t pos = 0; pos < text.size();) {
    const size_t length = Utf8CharLength(text.substr(pos));
    if (length == 0 || IsControlOrSeparator(CodePoint(text.substr(pos, length)))) return true;
    pos += length;
  }
  return false;
}

std::string QuotedName(std::string_view name) {
  return NeedsEscaping(name) ? EscapedName(name, kMessageCap) : "'" + CappedAsIs(name, kMessageCap) + "'";
}

std::string DoubleQuotedName(std::string_view name) {
  return NeedsEscaping(name) ? EscapedName(name, kMessageCap) : '"' + CappedAsIs(name, kMessageCap) + '"';
}

std::string ShownName(std::string_view name) { return Capped(name); }

}  // namespace bounded_text
