// Identifiers: 32-bit FNV-1a hashes of UTF-8 text, with a registry that keeps
// the text each identifier was made from so ids can be printed by name.
#pragma once
#include <concepts>
#include <cstdint>
#include <string>

namespace tb {

using uint32 = std::uint32_t;

// FNV-1a over the bytes of `str`; each byte is sign-extended from 8 bits before
// the exclusive-or (so non-ASCII text hashes differently from plain FNV-1a).
// Empty or null text gives 0.
uint32 TBGetHash(const char* str);

// Text registered for `id`, or nullptr. The first text seen for a hash wins.
const char* TBGetIDText(uint32 id);

// Registers `str` under its hash (done by every TBID made from text).
void TBRegisterIDText(const char* str);

// Text of the identifier when known, else the number as signed decimal.
std::string TBIDToString(uint32 id);

class TBID {
public:
    TBID() = default;
    // Any integer keeps its number (kept to 32 bits): ids are built by arithmetic.
    template <std::integral T>
    TBID(T id) : id_(static_cast<uint32>(id)) {}
    TBID(const char* str) { Set(str); }
    TBID(const std::string& str) { Set(str.c_str()); }

    void Set(uint32 id) { id_ = id; }
    void Set(const char* str);

    operator uint32() const { return id_; }
    uint32 Value() const { return id_; }
    // Registered text, or nullptr when the id was never made from text.
    const char* GetText() const { return TBGetIDText(id_); }

private:
    uint32 id_ = 0;
};

// Compile-time-looking spelling used by the program; the same as TBID(text).
inline TBID TBIDC(const char* str) { return TBID(str); }

}  // namespace tb
