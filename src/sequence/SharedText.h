#pragma once
// Immutable text shared by reference count: a syntax tree holds a place and a name
// per node, and a long program repeats the same few ("p1", "d1", its file name)
// hundreds of thousands of times. A TextPool hands out one copy of each.
#include <atomic>
#include <cstddef>
#include <cstdint>
#include <iosfwd>
#include <string>
#include <string_view>
#include <unordered_set>

class SharedText {
 public:
  SharedText() = default;  // ""
  SharedText(std::string_view text);
  SharedText(const char* text) : SharedText(std::string_view(text)) {}
  SharedText(const std::string& text) : SharedText(std::string_view(text)) {}
  SharedText(const SharedText& other) noexcept : block_(other.block_) { retain(); }
  SharedText(SharedText&& other) noexcept : block_(other.block_) { other.block_ = nullptr; }
  SharedText& operator=(const SharedText& other) noexcept;
  SharedText& operator=(SharedText&& other) noexcept;
  ~SharedText() { release(); }

  const std::string& str() const { return block_ ? block_->text : emptyText(); }
  operator const std::string&() const { return str(); }
  const char* c_str() const { return str().c_str(); }
  size_t size() const { return str().size(); }
  bool empty() const { return str().empty(); }
  void clear() noexcept;

  friend bool operator==(const SharedText& a, const SharedText& b) {
    return a.block_ == b.block_ || a.str() == b.str();
  }
  friend bool operator==(const SharedText& a, std::string_view b) { return a.str() == b; }
  friend bool operator==(const SharedText& a, const char* b) { return a.str() == b; }
  friend bool operator==(const SharedText& a, const std::string& b) { return a.str() == b; }
  friend std::string operator+(const std::string& a, const SharedText& b) { return a + b.str(); }
  friend std::string operator+(const char* a, const SharedText& b) { return a + b.str(); }
  friend std::string operator+(const SharedText& a, const std::string& b) { return a.str() + b; }
  friend std::string operator+(const SharedText& a, const char* b) { return a.str() + b; }

 private:
  struct Block {
    std::atomic<uint32_t> refs{1};
    std::string text;
  };
  static const std::string& emptyText();
  void retain() const noexcept {
    if (block_) block_->refs.fetch_add(1, std::memory_order_relaxed);
  }
  void release() noexcept;

  Block* block_ = nullptr;
};

std::ostream& operator<<(std::ostream& os, const SharedText& text);

// One SharedText per distinct short text for as long as the pool lives; what it
// handed out lives on after it. Longer texts (comments, whole lines) seldom repeat
// and are not kept.
class TextPool {
 public:
  static constexpr size_t kLongestInterned = 64;
  SharedText intern(std::string_view text);
  void clear() { texts_.clear(); }

 private:
  struct Hash {
    using is_transparent = void;
    size_t operator()(std::string_view text) const { return std::hash<std::string_view>()(text); }
    size_t operator()(const SharedText& text) const { return (*this)(std::string_view(text.str())); }
  };
  struct Equal {
    using is_transparent = void;
    bool operator()(const SharedText& a, const SharedText& b) const { return a.str() == b.str(); }
    bool operator()(const SharedText& a, std::string_view b) const { return a.str() == b; }
    bool operator()(std::string_view a, const SharedText& b) const { return b.str() == a; }
  };
  std::unordered_set<SharedText, Hash, Equal> texts_;
};
