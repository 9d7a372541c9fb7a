#include "tb_node.h"

#include <cstring>

#include "tb_file.h"
#include "tb_node_parser.h"

namespace tb {

bool TBNode::ReadFile(const char* filename, int flags) {
  auto file = TBFile::Open(filename);
  std::string content;
  if (!file || !file->ReadAll(content)) {
    read_error_ = std::string("Unable to read \"") + (filename ? filename : "") + "\"";
    read_error_line_ = 0;
    return false;
  }
  return ReadData(content.data(), content.size(), flags);
}

bool TBNode::ReadData(const char* data, int flags) { return ReadData(data, data ? std::strlen(data) : 0, flags); }

bool TBNode::ReadData(const char* data, size_t length, int) {
  TBNodeParser parser(*this, data ? data : "", data ? length : 0);
  read_error_ = parser.Parse();
  read_error_line_ = parser.GetErrorLine();
  return read_error_.empty();
}

TBNode* TBNode::GetNode(const char* path) const {
  if (!path) return nullptr;
  const TBNode* node = this;
  const char* segment = path;
  while (node) {
    const char* end = std::strchr(segment, '>');
    const size_t length = end ? static_cast<size_t>(end - segment) : std::strlen(segment);
    const TBNode* found = nullptr;
    for (const auto& child : node->children_) {
      if (child->name_.size() == length && child->name_.compare(0, length, segment, length) == 0) {
        found = child.get();
        break;
      }
    }
    node = found;
    if (!end) break;
    segment = end + 1;
  }
  return const_cast<TBNode*>(node);
}

int TBNode::GetValueInt(const char* path, int def) const {
  const TBNode* node = GetNode(path);
  return node ? node->value_.GetInt() : def;
}

double TBNode::GetValueFloat(const char* path, double def) const {
  const TBNode* node = GetNode(path);
  return node ? node->value_.GetFloat() : def;
}

const char* TBNode::GetValueString(const char* path, const char* def) const {
  const TBNode* node = GetNode(path);
  return node ? node->value_.GetString() : def;
}

TBNode* TBNode::GetNext() const {
  if (!parent_ || index_ + 1 >= parent_->children_.size()) return nullptr;
  return parent_->children_[index_ + 1].get();
}

TBNode* TBNode::Add(std::unique_ptr<TBNode> child) {
  child->parent_ = this;
  child->index_ = children_.size();
  children_.push_back(std::move(child));
  return children_.back().get();
}

void TBNode::Clear() {
  children_.clear();
  value_.SetNull();
  read_error_.clear();
  read_error_line_ = 0;
}

}  // namespace tb
