#include "tb_node_parser.h"

#include <cctype>
#include <memory>

#include "tb_node.h"

namespace tb {

namespace {
bool IsBlank(char c) { return c == ' ' || c == '\t'; }
bool IsKeyChar(char c) { return std::isalnum(static_cast<unsigned char>(c)) || c == '_' || c == '-' || c == '.'; }
}  // namespace

std::string TBNodeParser::Parse() {
  pos_ = text_;
  open_nodes_.assign(1, &root_);
  while (pos_ < end_) {
    int depth = 0;
    while (pos_ < end_ && *pos_ == '\t') {
      ++depth;
      ++pos_;
    }
    const bool blank_after_tabs = pos_ < end_ && *pos_ == ' ';
    SkipBlanks();
    if (AtLineEnd() || *pos_ == '#') {
      SkipToNextLine();
      continue;
    }
    if (blank_after_tabs) {
      // Guessing a depth from spaces would silently re-parent the node.
      Error("indented with spaces; nesting uses tabs");
      SkipToNextLine();
      continue;
    }
    const int parent_depth = static_cast<int>(open_nodes_.size()) - 1;
    if (depth > parent_depth) {
      Error("indented by " + std::to_string(depth) + " tabs where at most " + std::to_string(parent_depth) +
            " can follow");
      SkipToNextLine();
      continue;
    }
    if (depth >= kMaxDepth) {
      Error("nesting deeper than " + std::to_string(kMaxDepth) + " levels");
      SkipToNextLine();
      continue;
    }
    ParseLine(depth);
    SkipToNextLine();
  }
  return error_;
}

void TBNodeParser::SkipBlanks() {
  while (pos_ < end_ && IsBlank(*pos_)) ++pos_;
}

void TBNodeParser::SkipToNextLine() {
  while (pos_ < end_ && *pos_ != '\n') ++pos_;
  if (pos_ < end_) {
    ++pos_;
    ++line_;
  }
}

bool TBNodeParser::StartsWithKey() const {
  // Property keys are lower case ("axis:", "min-height:"), so text such as
  // "title: Note: read me" stays one value.
  const char* p = pos_;
  if (p >= end_ || !(std::islower(static_cast<unsigned char>(*p)) || *p == '_')) return false;
  while (p < end_ && IsKeyChar(*p)) ++p;
  return p < end_ && *p == ':';
}

std::string TBNodeParser::ReadName() {
  const char* start = pos_;
  while (!AtLineEnd() && *pos_ != ':' && !IsBlank(*pos_)) ++pos_;
  return std::string(start, pos_);
}

void TBNodeParser::ParseLine(int depth) {
  const int line = line_;
  std::string name = ReadName();
  if (name.empty()) {
    Error("expected a node name");
    return;
  }
  auto node = std::make_unique<TBNode>(name.c_str());
  if (!AtLineEnd() && *pos_ == ':') {
    ++pos_;
    SkipBlanks();
    if (StartsWithKey())
      ParseInlineChildren(*node);
    else if (!AtLineEnd())
      ParseValue(*node, false);
  } else {
    SkipBlanks();
    if (!AtLineEnd()) ParseValue(*node, false);
  }
  SkipBlanks();
  if (!AtLineEnd()) {
    const int saved = line_;
    line_ = line;
    Error("unexpected text after the value of \"" + name + "\"");
    line_ = saved;
  }
  TBNode* added = open_nodes_[static_cast<size_t>(depth)]->Add(std::move(node));
  open_nodes_.resize(static_cast<size_t>(depth) + 1);
  open_nodes_.push_back(added);
}

void TBNodeParser::ParseInlineChildren(TBNode& parent) {
  while (!AtLineEnd()) {
    if (!StartsWithKey()) {
      Error("expected \"key:\" in the children of \"" + std::string(parent.GetName()) + "\"");
      return;
    }
    const std::string key = ReadName();
    ++pos_;  // ':'
    SkipBlanks();
    TBNode* child = parent.AddChild(key.c_str());
    if (AtLineEnd() || *pos_ == ',')
      child->GetValue().SetString("");
    else
      ParseValue(*child, true);
    SkipBlanks();
    if (AtLineEnd()) return;
    if (*pos_ != ',') {
      Error("expected \",\" after the value of \"" + key + "\"");
      return;
    }
    ++pos_;
    SkipBlanks();
  }
}

void TBNodeParser::ParseValue(TBNode& node, bool stop_at_comma) {
  if (*pos_ == '"' || *pos_ == '\'') {
    std::string text;
    if (ReadQuoted(text)) node.GetValue().SetString(text);
    return;
  }
  const char* start = pos_;
  while (!AtLineEnd() && !(stop_at_comma && *pos_ == ',')) ++pos_;
  const char* stop = pos_;
  while (stop > start && IsBlank(stop[-1])) --stop;
  node.GetValue().SetFromStringAuto(std::string(start, stop).c_str());
}

bool TBNodeParser::ReadQuoted(std::string& out) {
  const char quote = *pos_++;
  const int start_line = line_;
  while (pos_ < end_ && *pos_ != quote) {
    char c = *pos_++;
    if (c == '\\' && pos_ < end_ && (*pos_ == quote || *pos_ == '\\'))
      c = *pos_++;
    else if (c == '\n')
      ++line_;
    out += c;
  }
  if (pos_ >= end_) {
    line_ = start_line;
    Error(std::string("unterminated ") + quote + " quote");
    return false;
  }
  ++pos_;
  return true;
}

void TBNodeParser::Error(const std::string& what) {
  if (error_.empty()) {
    error_ = "Line " + std::to_string(line_) + ": " + what;
    error_line_ = line_;
  }
}

}  // namespace tb
