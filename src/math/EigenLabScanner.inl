#pragma once
// Splitting an expression into chunks, and the small text helpers.
#include <locale>
#include <sstream>
#include <stdexcept>

#include "math/EigenLab.h"
#include "math/EigenLabScalarRules.h"

namespace EigenLab {

namespace {

bool isWhiteSpace(char c) {
  return c == ' ' || c == '\t' || c == '\n' || c == '\v' || c == '\f' || c == '\r';
}

// Lets a number token run across the sign of its exponent (1e-3, .5E+2).
// Rows: states (0 stop, 1 start); columns: blank, sign, digit, point, e/E.
constexpr unsigned char nextstate[9][5] = {
    {0, 0, 0, 0, 0}, {1, 2, 3, 4, 0}, {0, 0, 3, 4, 0}, {0, 0, 3, 5, 6}, {0, 0, 5, 0, 0},
    {0, 0, 5, 0, 6}, {0, 7, 8, 0, 0}, {0, 0, 8, 0, 0}, {0, 0, 8, 0, 0},
};

int numberCharClass(char c) {
  if (c == ' ') return 0;
  if (c == '+' || c == '-') return 1;
  if (c >= '0' && c <= '9') return 2;
  if (c == '.') return 3;
  if (c == 'e' || c == 'E') return 4;
  return -1;
}

std::string missingBracket(const std::string& text, std::string::const_iterator open) {
  return "Missing closing bracket for '" + std::string(open, text.end()) + "'.";
}

}  // namespace

template <typename Matrix>
void Parser<Matrix>::splitEquationIntoChunks(const std::string& text, ChunkList& chunks) {
  auto it = text.begin();
  while (it != text.end()) {
    const char c = *it;
    const bool afterOperand = !chunks.empty() && (chunks.back().type == VALUE || chunks.back().type == VARIABLE);
    const bool afterFunction = !chunks.empty() && chunks.back().type == FUNCTION;

    if (isWhiteSpace(c)) {
      ++it;
    } else if (c == '(') {
      const auto close = findClosingBracket(text, it, ')');
      if (close == text.end()) throw std::runtime_error(missingBracket(text, it));
      const std::string inner(it + 1, close);
      if (afterOperand) {
        applyIndexList(chunks.back(), inner);
      } else if (afterFunction) {
        Chunk& call = chunks.back();
        evalFunction(call.text, splitArguments(inner, ','), call.value);
        call.text += "(" + inner + ")";
        call.type = VALUE;
      } else {
        chunks.emplace_back(inner, VALUE, eval(inner));
      }
      it = close + 1;
    } else if (c == '[') {
      if (afterOperand) throw std::runtime_error("Invalid operation '" + chunks.back().text + "[" + "'.");
      const auto close = findClosingBracket(text, it, ']');
      if (close == text.end()) throw std::runtime_error(missingBracket(text, it));
      const std::string inner(it + 1, close);
      chunks.emplace_back("[" + inner + "]", VALUE, Value<Matrix>());
      evalMatrixExpression(inner, chunks.back().value);
      it = close + 1;
    } else if (c == ')' || c == ']') {
      throw std::runtime_error(std::string("Unexpected closing '") + c + "'.");
    } else if (it + 1 != text.end() && isOperator(std::string(it, it + 2))) {
      chunks.emplace_back(std::string(it, it + 2), OPERATOR, Value<Matrix>());
      it += 2;
    } else if (isOperator(c)) {
      chunks.emplace_back(std::string(1, c), OPERATOR, Value<Matrix>());
      ++it;
    } else {
      const auto end = tokenEnd(text, it);
      const std::string token = trim(std::string(it, end));
      if (afterOperand) throw std::runtime_error("Invalid operation '" + chunks.back().text + token + "'.");
      double number = 0.0;
      if (token.find(':') != std::string::npos) {
        chunks.emplace_back(token, VALUE, Value<Matrix>());
        evalNumericRange(token, chunks.back().value);
      } else if (isNumber(token, &number)) {
        chunks.emplace_back(token, VALUE, Value<Matrix>(ScalarRules<Scalar>::fromLiteral(number)));
      } else if (isVariable(token)) {
        chunks.emplace_back(token, VARIABLE, Value<Matrix>());
      } else if (isFunction(token)) {
        chunks.emplace_back(token, FUNCTION, Value<Matrix>());
      } else {
        chunks.emplace_back(token, VARIABLE, Value<Matrix>());  // perhaps the target of an assignment
      }
      it = end;
    }
  }
}

template <typename Matrix>
std::string::const_iterator Parser<Matrix>::tokenEnd(const std::string& text,
                                                     std::string::const_iterator start) const {
  // Number phase: only a signed exponent moves the end past an operator character.
  auto end = start + 1;
  int state = 1;
  for (auto probe = start; state != 0 && probe != text.end(); ++probe) {
    const int charClass = numberCharClass(*probe);
    if (charClass < 0) break;
    state = nextstate[state][charClass];
    if (state == 8) end = probe;
  }
  // Operator phase: up to the next operator character, bracket or element-wise pair.
  for (; end != text.end(); ++end) {
    if (isOperator(*end)) break;
    if (end + 1 != text.end() && isOperator(std::string(end, end + 2))) break;
  }
  return end;
}

template <typename Matrix>
std::string Parser<Matrix>::trim(const std::string& text) {
  if (text.empty()) return text;
  std::size_t first = 0;
  std::size_t last = text.size() - 1;
  while (first < last && isWhiteSpace(text[first])) ++first;
  while (first < last && isWhiteSpace(text[last])) --last;
  return text.substr(first, last - first + 1);
}

template <typename Matrix>
std::string::const_iterator Parser<Matrix>::findClosingBracket(const std::string& text,
                                                               std::string::const_iterator open,
                                                               char closing) const {
  const char opening = *open;
  int depth = 1;
  for (auto it = open + 1; it != text.end(); ++it) {
    if (*it == opening) {
      ++depth;
    } else if (*it == closing) {
      if (--depth == 0) return it;
    }
  }
  return text.end();
}

template <typename Matrix>
std::vector<std::string> Parser<Matrix>::splitArguments(const std::string& text, char delimiter) const {
  std::vector<std::string> pieces;
  auto pieceStart = text.begin();
  for (auto it = text.begin(); it != text.end(); ++it) {
    if (*it == '(') {
      it = findClosingBracket(text, it, ')');
    } else if (*it == '[') {
      it = findClosingBracket(text, it, ']');
    } else if (*it == delimiter) {
      pieces.push_back(trim(std::string(pieceStart, it)));
      pieceStart = it + 1;
    }
    if (it == text.end()) break;  // an unclosed bracket takes the rest
  }
  pieces.emplace_back(pieceStart, text.end());
  return pieces;
}

template <typename Matrix>
bool Parser<Matrix>::isOperator(char ch) const {
  return operatorChars.find(ch) != std::string::npos;
}

template <typename Matrix>
bool Parser<Matrix>::isOperator(const std::string& text) const {
  if (text.size() == 1) return isOperator(text[0]);
  if (text.size() != 2) return false;
  const auto position = elementWiseOperators.find(text);
  return position != std::string::npos && position % 2 == 0;
}

template <typename Matrix>
template <typename Number>
bool Parser<Matrix>::isNumber(const std::string& text, Number* number) {
  Number scratch{};
  std::istringstream in(text);
  in.imbue(std::locale::classic());
  in >> (number ? *number : scratch);
  return !in.fail() && in.eof();
}

template <typename Matrix>
bool Parser<Matrix>::isFunction(const std::string& name) const {
  for (const std::string& function : functionNames)
    if (function == name) return true;
  return false;
}

}  // namespace EigenLab
