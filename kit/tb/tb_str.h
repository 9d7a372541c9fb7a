// Owned UTF-8 text.
#pragma once
#include <string>

namespace tb {

class TBStr {
 public:
  TBStr() = default;
  TBStr(const char* s) : str_(s ? s : "") {}
  TBStr(std::string s) : str_(std::move(s)) {}

  bool Set(const char* s) {
    str_ = s ? s : "";
    return true;
  }
  // printf-style; returns false when the format fails.
  bool SetFormatted(const char* format, ...)
#if defined(__GNUC__)
      __attribute__((format(printf, 2, 3)))
#endif
      ;
  void Clear() { str_.clear(); }
  bool IsEmpty() const { return str_.empty(); }
  int Length() const { return static_cast<int>(str_.size()); }
  void Append(const char* s) {
    if (s) str_ += s;
  }

  const char* CStr() const { return str_.c_str(); }
  operator const char*() const { return str_.c_str(); }
  const std::string& Std() const { return str_; }
  bool Equals(const char* s) const { return str_ == (s ? s : ""); }

 private:
  std::string str_;
};

}  // namespace tb
