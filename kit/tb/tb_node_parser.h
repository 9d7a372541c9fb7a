// Internal: the reader of node text (format described in tb_node.h).
#pragma once
#include <cstddef>
#include <string>
#include <vector>

namespace tb {

class TBNode;

class TBNodeParser {
 public:
  // Deeper nesting is refused so deleting the tree cannot exhaust the stack.
  static constexpr int kMaxDepth = 256;

  TBNodeParser(TBNode& root, const char* text, size_t length) : root_(root), text_(text), end_(text + length) {}
  // Returns the first error ("Line N: ...") or an empty string.
  std::string Parse();
  // The line of the first error, 0 without error.
  int GetErrorLine() const { return error_line_; }

 private:
  bool AtLineEnd() const { return pos_ >= end_ || *pos_ == '\n' || *pos_ == '\r'; }
  void SkipBlanks();
  void SkipToNextLine();
  bool StartsWithKey() const;
  std::string ReadName();
  void ParseLine(int depth);
  void ParseInlineChildren(TBNode& parent);
  void ParseValue(TBNode& node, bool stop_at_comma);
  bool ReadQuoted(std::string& out);
  void Error(const std::string& what);

  TBNode& root_;
  const char* text_;
  const char* end_;
  const char* pos_ = nullptr;
  int line_ = 1;
  std::vector<TBNode*> open_nodes_;  // the last node at each depth
  std::string error_;
  int error_line_ = 0;
};

}  // namespace tb
