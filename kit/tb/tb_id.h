// Identifiers: 32-bit FNV-1a hashes of UTF-8 text, with a registry that keeps
// the text each identifier was made from so ids can be printed by name.
#pragma once
#include <concepts>
#include <cstdint>
#include <string>
#include <type_traits>

namespace tb {

using uint32 = std::uint32_t;

// FNV-1a over the bytes of `str`; each byte is sign-extended from 8 bits before
// the exclusive-or (so non-ASCII text hashes differently from plain FNV-1a).
// Empty or null text gives 0. Usable in constant expressions (case labels).
constexpr uint32 TBGetHash(const char* str) {
  if (!str || !*str) return 0;
  uint32 hash = 2166136261u;
  for (const char* p = str; *p; ++p) {
    const auto extended = static_cast<uint32>(static_cast<int32_t>(static_cast<signed char>(*p)));
    hash = (hash ^ extended) * 16777619u;
  }
  return hash;
}

// Text registered for `id`, or nullptr. The first text seen for a hash wins.
const char* TBGetIDText(uint32 id);

// Registers `str` under its hash (done by every TBID made from text).
void TBRegisterIDText(const char* str);

// Text of the identifier when known, else the number as signed decimal.
std::string TBIDToString(uint32 id);

class TBID {
 public:
  constexpr TBID() = default;
  // Any integer keeps its number (kept to 32 bits): ids are built by arithmetic.
  template <std::integral T>
  constexpr TBID(T id) : id_(static_cast<uint32>(id)) {}
  // Registers the text, except in constant expressions (which cannot).
  constexpr TBID(const char* str) : id_(TBGetHash(str)) {
    if (!std::is_constant_evaluated()) TBRegisterIDText(str);
  }
  TBID(const std::string& str) { Set(str.c_str()); }

  void Set(uint32 id) { id_ = id; }
  void Set(const char* str);

  constexpr operator uint32() const { return id_; }
  constexpr uint32 Value() const { return id_; }
  // Registered text, or nullptr when the id was never made from text.
  const char* GetText() const { return TBGetIDText(id_); }

 private:
  uint32 id_ = 0;
};

// The same as TBID(text); also a constant expression, e.g. `case TBIDC("ok"):`.
constexpr TBID TBIDC(const char* str) { return TBID(str); }

}  // namespace tb
