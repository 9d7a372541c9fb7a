#include "sequence/SharedText.h"

#include <ostream>

SharedText::SharedText(std::string_view text) {
  if (!text.empty()) block_ = new Block{{1}, std::string(text)};
}

SharedText& SharedText::operator=(const SharedText& other) noexcept {
  other.retain();
  release();
  block_ = other.block_;
  return *this;
}

SharedText& SharedText::operator=(SharedText&& other) noexcept {
  if (this != &other) {
    release();
    block_ = other.block_;
    other.block_ = nullptr;
  }
  return *this;
}

void SharedText::clear() noexcept {
  release();
  block_ = nullptr;
}

void SharedText::release() noexcept {
  if (block_ && block_->refs.fetch_sub(1, std::memory_order_acq_rel) == 1) delete block_;
}

const std::string& SharedText::emptyText() {
  static const std::string empty;
  return empty;
}

std::ostream& operator<<(std::ostream& os, const SharedText& text) { return os << text.str(); }

SharedText TextPool::intern(std::string_view text) {
  if (text.empty()) return SharedText();
  if (text.size() > kLongestInterned) return SharedText(text);
  const auto found = texts_.find(text);
  if (found != texts_.end()) return *found;
  return *texts_.insert(SharedText(text)).first;
}
