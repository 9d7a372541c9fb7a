#pragma once
// What one evaluation of an expression may cost. Each matrix is bounded on its
// own elsewhere; this bounds their sum and the arithmetic, so that a short
// hostile text cannot take gigabytes or seconds of the one user-interface thread.
// Costs are charged before the work is done: a refused text costs next to nothing.
#include <cstddef>
#include <stdexcept>
#include <string>

namespace EigenLab {

class EvaluationBudget {
 public:
  // Two of the largest single matrices: far beyond any operator of three spins.
  static constexpr long double kMaxEntries = 16777216.0L;
  // Multiply-adds of products and matrix functions: well under a second.
  static constexpr long double kMaxWork = 268435456.0L;
  // Hand-typed expressions are a few hundred characters.
  static constexpr std::size_t kMaxTextLength = 65536;

  void reset() {
    entries = 0;
    work = 0;
  }

  static void checkLength(const std::string& text) {
    if (text.size() > kMaxTextLength)
      throw std::runtime_error("Expression too long (" + std::to_string(text.size()) + " characters, at most " +
                               std::to_string(kMaxTextLength) + ") '" + text.substr(0, 40) + "...'.");
  }

  // `where` is the text charged, or a callable giving it: built only for the error.
  template <typename Where>
  void chargeEntries(long double count, const Where& where) {
    entries += count;
    if (entries > kMaxEntries)
      throw std::runtime_error("Expression needs too much memory at '" + excerpt(textOf(where)) + "'.");
  }

  template <typename Where>
  void chargeWork(long double multiplyAdds, const Where& where) {
    work += multiplyAdds;
    if (work > kMaxWork)
      throw std::runtime_error("Expression needs too much computation at '" + excerpt(textOf(where)) + "'.");
  }

 private:
  static std::string textOf(const std::string& text) { return text; }
  static std::string textOf(const char* text) { return text; }
  template <typename Describe>
  static std::string textOf(const Describe& describe) {
    return describe();
  }
  static std::string excerpt(const std::string& text) {
    constexpr std::size_t kShown = 80;
    return text.size() <= kShown ? text : text.substr(0, kShown) + "...";
  }

  long double entries = 0;
  long double work = 0;
};

}  // namespace EigenLab
