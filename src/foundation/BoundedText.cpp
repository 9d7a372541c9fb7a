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

  std::string Take() && { return std::move(out_); }

 private:
  bool Full() const { return out_.size() > cap_; }

  bool WriteString(const std::string& text) {
    // Only what can still be shown is escaped; one byte more marks the cut.
    const size_t room = cap_ + 1 - std::min(out_.size(), cap_ + 1);
    out_ += DumpScalar(nlohmann::json(std::string(Utf8Prefix(text, room))));
    return !Full();
  }

  size_t cap_;
  std::string out_;
};

}  // namespace

std::string Capped(std::string_view text, size_t cap) {
  if (text.size() <= cap) return std::string(text);
  std::string shown(Utf8Prefix(text, cap));
  shown += kEllipsis;
  return shown;
}

std::string CappedDump(const nlohmann::json& value, size_t cap) {
  CappedWriter writer(cap);
  writer.Write(value);
  return Capped(std::move(writer).Take(), cap);
}

bool HasControlCharacter(std::string_view text) {
  return std::any_of(text.begin(), text.end(),
                     [](char c) { return static_cast<unsigned char>(c) < 0x20 || c == 0x7f; });
}

std::string QuotedName(std::string_view name) {
  return HasControlCharacter(name) ? ShownName(name) : "'" + Capped(name) + "'";
}

std::string ShownName(std::string_view name) {
  if (!HasControlCharacter(name)) return Capped(name);
  // JSON leaves DEL as it is; it is shown escaped like the others.
  std::string shown;
  for (const char c : CappedDump(std::string(name))) shown += c == 0x7f ? std::string("\\u007f") : std::string(1, c);
  return shown;
}

}  // namespace bounded_text
