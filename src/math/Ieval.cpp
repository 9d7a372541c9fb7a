#include "math/Ieval.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <stdexcept>

#include "foundation/BoundedText.h"
#include "foundation/cxx_utils.h"
#include "foundation/debugx.h"

// The passes scan the text by hand rather than with std::regex: the standard
// library's matcher recurses once per character and overflows the stack on a
// long pasted expression. Each scanner finds the leftmost match of its pattern,
// as the notation defines it, in one linear walk.

namespace {

bool isDigit(char c) { return c >= '0' && c <= '9'; }
bool isBit(char c) { return c == '0' || c == '1'; }
bool isSpinLetter(char c) { return c != '\0' && std::strchr("xyzeabmp", c) != nullptr; }
bool isWordChar(char c) { return isDigit(c) || (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || c == '_'; }

char charAt(const std::string& text, size_t pos) { return pos < text.size() ? text[pos] : '\0'; }

// Start of the run of digits that ends just before `pos`.
size_t digitRunStart(const std::string& text, size_t pos) {
  while (pos > 0 && isDigit(text[pos - 1])) --pos;
  return pos;
}

// Number of characters satisfying `pred` from `pos` on.
template <typename Pred>
size_t runLength(const std::string& text, size_t pos, Pred pred) {
  size_t end = pos;
  while (end < text.size() && pred(text[end])) ++end;
  return end - pos;
}

// The decimal coefficient written before an operator; one past what an int
// holds is refused in words of its own.
int coefficientValue(const std::string& digits) {
  int value = 0;
  const char* end = digits.data() + digits.size();
  const auto [stop, error] = std::from_chars(digits.data(), end, value);
  if (error != std::errc() || stop != end)
    throw std::out_of_range("coefficient too large: " + bounded_text::Capped(digits, 24));
  return value;
}

// Appends one single-spin factor; products nest to the left.
void appendFactor(std::string& product, char letter) {
  const std::string factor = std::string("I") + letter;
  product = product.empty() ? factor : "kron(" + product + "," + factor + ")";
}

// Pass 1: "I" and three letters keeps its first `spins` letters.
std::string shortenThreeLetterTerms(const std::string& text, int spins) {
  std::string out;
  size_t i = 0;
  while (i < text.size()) {
    if (text[i] == 'I' && isSpinLetter(charAt(text, i + 1)) && isSpinLetter(charAt(text, i + 2)) &&
        isSpinLetter(charAt(text, i + 3))) {
      out += text.substr(i, 1 + spins);
      i += 4;
    } else {
      out += text[i++];
    }
  }
  return out;
}

bool numberedTermAt(const std::string& text, size_t pos) {
  return charAt(text, pos) == 'I' && isDigit(charAt(text, pos + 1)) && isSpinLetter(charAt(text, pos + 2));
}

// Rewrites one product of numbered terms (group 2, "I1xI2z") with its optional
// decimal prefix into a Kronecker product with one factor per spin.
std::string rewriteNumberedProduct(const std::string& prefix, const std::string& product, int spins) {
  std::string factors;
  int nextSpin = 0, filled = 0, named = 0;
  for (size_t t = 0; t < product.size(); t += 3) {
    const std::string term = product.substr(t, 3);
    const int spin = term[1] - '1';
    const char letter = term[2];
    if (spin < 0 || spin >= spins)
      throw std::out_of_range("invalid term " + term + " in a " + std::to_string(spins) + " spin system");
    if (spin < nextSpin) throw std::out_of_range("operator terms must be in descending order: " + term);
    for (; nextSpin < spin; ++nextSpin, ++filled) appendFactor(factors, 'e');
    appendFactor(factors, letter);
    ++nextSpin;
    if (std::strchr("exyz", letter)) ++named;
  }
  for (; nextSpin < spins; ++nextSpin, ++filled) appendFactor(factors, 'e');

  const int prefixValue = prefix.empty() ? 1 : coefficientValue(prefix);
  if (!prefix.empty() && spins == named + filled) {
    // Product operators of named terms carry 2^(terms-1), as in 2I1xI2z.
    if (double(prefixValue) != std::pow(2.0, named - 1)) {
      const int suggestion = 1 << (spins - filled - 1);
      QVLOG(INFO, "prefix=", prefixValue, " nspin=", spins, " xha=", suggestion, "\n");
      throw std::out_of_range("multi-spin expression invalid prefix:" + prefix + product +
                              ", did you mean: " + std::to_string(suggestion) + product);
    }
  }
  // Each filled-in Ie is half the identity; the factor 2 per fill makes it whole.
  const int64_t multiplier = (int64_t(1) << filled) * prefixValue;
  return multiplier == 1 ? factors : std::to_string(multiplier) + "*" + factors;
}

// Pass 2: every run of numbered terms, with the digits standing directly before it.
std::string rewriteNumberedTerms(const std::string& text, int spins) {
  std::string out;
  size_t copied = 0;
  for (size_t pos = 0; pos < text.size();) {
    if (!numberedTermAt(text, pos)) {
      ++pos;
      continue;
    }
    size_t end = pos;
    while (numberedTermAt(text, end)) end += 3;
    const size_t start = std::max(copied, digitRunStart(text, pos));
    out += text.substr(copied, start - copied);
    out += rewriteNumberedProduct(text.substr(start, pos - start), text.substr(pos, end - pos), spins);
    copied = pos = end;
  }
  return out + text.substr(copied);
}

// Pass 3: the whole word Id becomes the identity of the system.
std::string rewriteIdentity(const std::string& text, int spins) {
  const std::string identity = "E" + std::to_string(1 << spins);
  std::string out;
  size_t i = 0;
  while (i < text.size()) {
    const bool wordStart = i == 0 || !isWordChar(text[i - 1]);
    if (wordStart && text.compare(i, 2, "Id") == 0 && !isWordChar(charAt(text, i + 2))) {
      out += identity;
      i += 2;
    } else {
      out += text[i++];
    }
  }
  return out;
}

// Pass 4: "I" and 2 to 64 letters, with an optional integer coefficient.
std::string rewriteLetterStrings(const std::string& text) {
  std::string out;
  size_t copied = 0;
  for (size_t pos = 0; pos < text.size(); ++pos) {
    if (text[pos] != 'I') continue;
    const size_t letters = runLength(text, pos + 1, isSpinLetter);
    if (letters < 2) continue;
    const size_t start = std::max(copied, digitRunStart(text, pos));
    const std::string word = text.substr(pos, 1 + std::min<size_t>(letters, 64));
    if (letters > size_t(kMaxLetterStringSpins))
      throw std::out_of_range("letter string too long (at most " + std::to_string(kMaxLetterStringSpins) +
                              " spins): " + word);
    std::string factors;
    for (size_t l = 1; l < word.size(); ++l) appendFactor(factors, word[l]);
    const int coefficient = start == pos ? 1 : coefficientValue(text.substr(start, pos - start));
    out += text.substr(copied, start - copied);
    out += isApprox(coefficient, 1.0) ? factors : fmt("%.10g", double(coefficient)) + "*" + factors;
    copied = pos + word.size();
    pos = copied - 1;
  }
  return out + text.substr(copied);
}

// Length of "<bits|" at pos (0 when there is none); likewise "|bits>".
size_t braAt(const std::string& text, size_t pos) {
  if (charAt(text, pos) != '<') return 0;
  const size_t bits = runLength(text, pos + 1, isBit);
  return bits > 0 && charAt(text, pos + 1 + bits) == '|' ? bits + 2 : 0;
}
size_t ketAt(const std::string& text, size_t pos) {
  if (charAt(text, pos) != '|') return 0;
  const size_t bits = runLength(text, pos + 1, isBit);
  return bits > 0 && charAt(text, pos + 1 + bits) == '>' ? bits + 2 : 0;
}

// Passes 5.1 and 5.2: a bra directly followed by a ket (sharing a bar or with
// two), and a ket directly followed by a bra, get a "*" between them.
std::string joinBraKets(const std::string& text) {
  std::string out;
  size_t i = 0;
  while (i < text.size()) {
    if (const size_t bra = braAt(text, i)) {
      const size_t second = i + bra - 1;  // the bra's closing bar
      const size_t ket = ketAt(text, second);
      const size_t doubledKet = charAt(text, second + 1) == '|' ? ketAt(text, second + 1) : 0;
      if (doubledKet || ket) {
        const size_t ketStart = doubledKet ? second + 1 : second;
        const size_t ketLength = doubledKet ? doubledKet : ket;
        out += text.substr(i, bra) + "*|" + text.substr(ketStart + 1, ketLength - 1);
        i = ketStart + ketLength;
        continue;
      }
    }
    out += text[i++];
  }
  std::string joined;
  i = 0;
  while (i < out.size()) {
    if (const size_t ket = ketAt(out, i)) {
      if (const size_t bra = braAt(out, i + ket)) {
        joined += out.substr(i, ket) + "*" + out.substr(i + ket, bra);
        i += ket + bra;
        continue;
      }
    }
    joined += out[i++];
  }
  return joined;
}

// The basis vector of the bit string: 2^k entries, a single 1 at its value.
std::string basisVectorText(const std::string& bits, const std::string& token) {
  if (bits.size() > size_t(kMaxBraKetDigits))
    throw std::out_of_range("bra or ket too long (at most " + std::to_string(kMaxBraKetDigits) + " digits): " + token);
  const long long value = std::stoll(bits, nullptr, 2);
  const long long length = 1LL << bits.size();
  std::string vector = "[";
  for (long long entry = 0; entry < length; ++entry) {
    if (entry) vector += ',';
    vector += entry == value ? '1' : '0';
  }
  return vector + "]";
}

// Pass 5.3: a bra becomes a row vector, a ket a column.
std::string rewriteBraKets(const std::string& text) {
  std::string out;
  size_t i = 0;
  while (i < text.size()) {
    if (const size_t bra = braAt(text, i)) {
      out += basisVectorText(text.substr(i + 1, bra - 2), text.substr(i, bra));
      i += bra;
    } else if (const size_t ket = ketAt(text, i)) {
      out += "transpose(" + basisVectorText(text.substr(i + 1, ket - 2), text.substr(i, ket)) + ")";
      i += ket;
    } else {
      out += text[i++];
    }
  }
  return out;
}

// Pass 6: \tau spells the letter of the tau-group basis names.
std::string rewriteTau(const std::string& text) {
  static const std::string spelled = "\\tau";
  std::string out;
  size_t copied = 0;
  for (size_t pos = text.find(spelled); pos != std::string::npos; pos = text.find(spelled, copied)) {
    out += text.substr(copied, pos - copied) + "τ";
    copied = pos + spelled.size();
  }
  return out + text.substr(copied);
}

}  // namespace

std::string rewriteOperatorNotation(std::string text, int spins, bool shortenTerms) {
  if (spins < 0 || spins > 3) throw std::out_of_range("invalid spin count " + std::to_string(spins));
  if (spins != 0) {
    if (shortenTerms) text = shortenThreeLetterTerms(text, spins);
    text = rewriteNumberedTerms(text, spins);
    text = rewriteIdentity(text, spins);
  }
  text = rewriteLetterStrings(text);
  text = rewriteBraKets(joinBraKets(text));
  return rewriteTau(text);
}

Eigen::MatrixXcd Ieval(std::string text, int spins, bool shortenTerms, EigenLab::Parser<Eigen::MatrixXcd>& parser) {
  // Refused before the rewriting, which would only make it longer.
  EigenLab::EvaluationBudget::checkLength(text);
  const std::string rewritten = rewriteOperatorNotation(std::move(text), spins, shortenTerms);
  EigenLab::Value<Eigen::MatrixXcd> value = parser.eval(rewritten);
  if (value.isLocal()) return std::move(value.local());
  return Eigen::MatrixXcd(value.matrix());
}

Eigen::MatrixXcd Ieval(std::string text, int spins, bool shortenTerms,
                       const EigenLab::Parser<Eigen::MatrixXcd>& constants) {
  EigenLab::Parser<Eigen::MatrixXcd> scratch(constants);
  return Ieval(std::move(text), spins, shortenTerms, scratch);
}
