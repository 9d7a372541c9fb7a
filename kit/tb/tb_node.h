// TBNode: the tree read from node text, the format of layouts, skins and
// language files.
//
// Format, one node per line, children indented by one more tab than their parent:
//   Name                      a node without value
//   Name value                "key value": the rest of the line is the value
//   Name: value               the same with a colon
//   Name: k1: v1, k2: v2      children k1, k2 on the same line
// Values: "double" or 'single' quoted text is always a string (it may hold
// ",", ":" and line breaks; \" and \\ escape inside); otherwise the text runs
// to "," (inline children) or the end of the line, trimmed, and is typed: an
// integer is INT, a number with "." or exponent FLOAT, two or more
// blank-separated numbers an ARRAY, anything else a STRING. An empty value is
// the empty string. Blank lines and lines starting with "#" are skipped.
// Inline children need lower-case keys: "title: Note: read me" is one value.
// Indentation is tabs only: a line indented with blanks is an error.
#pragma once
#include <memory>
#include <string>
#include <vector>

#include "tb_value.h"

namespace tb {

enum TB_NODE_READ_FLAGS { TB_NODE_READ_FLAGS_NONE = 0 };

class TBNode {
 public:
  TBNode() = default;
  explicit TBNode(const char* name) : name_(name ? name : "") {}
  TBNode(const TBNode&) = delete;
  TBNode& operator=(const TBNode&) = delete;

  // Appends parsed nodes as children of this node. False when the file cannot
  // be read or the text has errors (GetReadError tells which); nodes parsed
  // before and after an error are kept.
  bool ReadFile(const char* filename, int flags = TB_NODE_READ_FLAGS_NONE);
  bool ReadData(const char* data, int flags = TB_NODE_READ_FLAGS_NONE);
  bool ReadData(const char* data, size_t length, int flags = TB_NODE_READ_FLAGS_NONE);
  // "Line N: what went wrong" for the first error of the last read, else empty.
  const std::string& GetReadError() const { return read_error_; }
  // The line of that error (1-based), 0 without error or when the file was unreadable.
  int GetReadErrorLine() const { return read_error_line_; }

  // Child path separated by ">", e.g. "WindowInfo>size"; null when absent.
  TBNode* GetNode(const char* path) const;

  const char* GetName() const { return name_.c_str(); }
  TBValue& GetValue() { return value_; }
  const TBValue& GetValue() const { return value_; }

  int GetValueInt(const char* path, int def) const;
  double GetValueFloat(const char* path, double def) const;
  const char* GetValueString(const char* path, const char* def) const;

  TBNode* GetParent() const { return parent_; }
  TBNode* GetFirstChild() const { return children_.empty() ? nullptr : children_.front().get(); }
  TBNode* GetLastChild() const { return children_.empty() ? nullptr : children_.back().get(); }
  TBNode* GetNext() const;
  int GetChildCount() const { return static_cast<int>(children_.size()); }

  TBNode* Add(std::unique_ptr<TBNode> child);
  TBNode* AddChild(const char* name) { return Add(std::make_unique<TBNode>(name)); }
  void Clear();

 private:
  friend class TBNodeParser;
  std::string name_;
  TBValue value_;
  TBNode* parent_ = nullptr;
  size_t index_ = 0;
  std::vector<std::unique_ptr<TBNode>> children_;
  std::string read_error_;
  int read_error_line_ = 0;
};

}  // namespace tb
