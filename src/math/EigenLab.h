#pragma once
// Matrix-expression parser: turns one expression text into one matrix value.
// Instances: Parser<Eigen::MatrixXcd> (operator expressions) and
// Parser<Eigen::MatrixXi> (index expressions). Every error is a
// std::runtime_error whose message quotes the offending text.
//
// Registering variables:
//   parser.var("pi").setLocal(std::complex<double>(M_PI, 0));   // own copy
//   parser.var("Ix").setShared(constTable);   // const matrix: read-only view
//   parser.var("w").setShared(writableMatrix); // writable view, written through
#include <cstdint>
#include <initializer_list>
#include <map>
#include <string>
#include <utility>
#include <vector>

#include "math/EigenLabBudget.h"
#include "math/EigenLabValue.h"

namespace EigenLab {

template <typename Matrix>
class Parser {
 public:
  using Scalar = typename Matrix::Scalar;

  enum ChunkType : int32_t { VALUE = 0, VARIABLE = 1, OPERATOR = 2, FUNCTION = 3 };

  // One element of the list an expression is split into. A chunk may carry a
  // sub-matrix selection; hasBlock marks it, because an index that evaluates
  // to -1 must be refused as out of bounds, not mistaken for "no selection".
  struct Chunk {
    std::string text;
    ChunkType type;
    Value<Matrix> value;
    int32_t firstRow = -1;
    int32_t firstCol = -1;
    int32_t rowCount = -1;
    int32_t colCount = -1;
    bool hasBlock = false;

    // By value: temporaries are moved in, not copied.
    Chunk(std::string text, ChunkType type, Value<Matrix> value)
        : text(std::move(text)), type(type), value(std::move(value)) {}
    void setBlock(int32_t row, int32_t col, int32_t rows, int32_t cols) {
      firstRow = row;
      firstCol = col;
      rowCount = rows;
      colCount = cols;
      hasBlock = true;
    }
    void clearBlock() {
      setBlock(-1, -1, -1, -1);
      hasBlock = false;
    }
  };
  using ChunkList = std::vector<Chunk>;

  Parser();
  // A copy has the variables, names and cached texts of the original, and a budget of its own.
  Parser(const Parser& other);
  Parser& operator=(const Parser& other);
  ~Parser();

  // The variable of that name, created (1x1, zero) when there is none.
  Value<Matrix>& var(const std::string& name);
  bool isVariable(const std::string& name) const;
  // Evaluates one expression; may create or change variables.
  Value<Matrix> eval(const std::string& text);

  bool cacheExpressions() const { return cachingEnabled; }
  void clearCachedExpressions() { cachedChunkings.clear(); }
  const std::vector<std::string>& functionNameList() const { return functionNames; }

  // Text helpers, shared by the scanner, literals and indexing.
  static std::string trim(const std::string& text);
  std::string::const_iterator findClosingBracket(const std::string& text, std::string::const_iterator open,
                                                 char closing) const;
  std::vector<std::string> splitArguments(const std::string& text, char delimiter) const;
  bool isOperator(char ch) const;
  bool isOperator(const std::string& text) const;
  template <typename Number>
  static bool isNumber(const std::string& text, Number* number = nullptr);
  bool isFunction(const std::string& name) const;

  // Index text to first and last index (inclusive) of a dimension of length.
  void evalIndexRange(const std::string& text, int* first, int* last, int length);

 private:
  template <typename>
  friend class Parser;  // index texts of one instance run on a parser of the other

  // The parser of an index text: it spends the budget of the evaluation the index
  // belongs to, so nesting indices cannot multiply what one evaluation may take.
  Parser(EvaluationBudget& spent, int depth);
  EvaluationBudget& budget() { return *budgetInUse; }

  // Splitting (EigenLabScanner.inl).
  void splitEquationIntoChunks(const std::string& text, ChunkList& chunks);
  std::string::const_iterator tokenEnd(const std::string& text, std::string::const_iterator start) const;
  void applyIndexList(Chunk& chunk, const std::string& inner);

  // Passes, in the order eval runs them.
  void evalIndices(ChunkList& chunks);
  void evalNegations(ChunkList& chunks);
  void evalPowers(ChunkList& chunks);
  void evalMultiplication(ChunkList& chunks);
  void evalAddition(ChunkList& chunks);
  void evalAssignment(ChunkList& chunks);
  // The one bounds rule for reading and writing a block of a matrix.
  static bool isBlockValid(Eigen::Index rows, Eigen::Index cols, const Chunk& chunk);

  // Two-operand passes share their walk and variable binding.
  template <typename Reduce>
  void reduceBinary(ChunkList& chunks, std::initializer_list<const char*> operators, bool checkOperands, Reduce reduce);
  void bindOperand(Chunk& operand, const Chunk& left, const Chunk& op, const Chunk& right);
  void negate(Chunk& minus, Chunk& operand);
  void assign(Chunk& left, const Chunk& op, Chunk& right);

  // Literals and ranges (EigenLabLiterals.inl).
  void evalMatrixExpression(const std::string& text, Value<Matrix>& result);
  void evalNumericRange(const std::string& text, Value<Matrix>& result);
  void evalRangeEntry(const std::string& literal, const std::string& entry, Value<Matrix>& result);

  // Function calls (EigenLabFunctions.inl).
  void evalFunction(const std::string& name, const std::vector<std::string>& args, Value<Matrix>& result);
  bool evalFunction_1(const std::string& name, const std::string& argText, const Value<Matrix>& arg,
                      Value<Matrix>& result);
  bool evalFunction_2(const std::string& name, const std::string& firstText, const std::string& secondText,
                      const Value<Matrix>& first, const Value<Matrix>& second, Value<Matrix>& result);
  // Hooks whose behaviour depends on the element type: min, max and absmax
  // exist for integers only, expm and logm for complex matrices only.
  bool evalFunction_1_lt(const std::string& name, const std::string& argText, const Value<Matrix>& arg,
                         Value<Matrix>& result);
  bool evalFunction_2_lt(const std::string& name, const Value<Matrix>& first, const Value<Matrix>& second,
                         Value<Matrix>& result);
  bool evalFunction_expm(const std::string& name, const Value<Matrix>& arg, Value<Matrix>& result);
  bool evalFunction_logm(const std::string& name, const Value<Matrix>& arg, Value<Matrix>& result);
  bool evalConstructor_1(const std::string& name, const std::string& argText, const Value<Matrix>& arg,
                         Value<Matrix>& result);
  bool evalConstructor_2(const std::string& name, const std::string& firstText, const std::string& secondText,
                         const Value<Matrix>& first, const Value<Matrix>& second, Value<Matrix>& result);

  std::map<std::string, Value<Matrix>> variables;
  std::string operatorChars;
  std::string elementWiseOperators;
  std::vector<std::string> functionNames;
  bool cachingEnabled = false;
  std::map<std::string, ChunkList> cachedChunkings;
  // Depth of nested evaluations (brackets, literals, arguments, index texts),
  // bounded so that hostile nesting cannot exhaust the stack.
  int nestingDepth = 0;
  // Reset by each outermost eval; shared by the nested ones, index texts included.
  EvaluationBudget ownBudget;
  EvaluationBudget* budgetInUse = &ownBudget;
};

}  // namespace EigenLab
