#pragma once
// A reader's messages in the order given, their texts kept in large chunks: a
// file may give a warning for every line it has, and none costs an allocation of its own.
#include <algorithm>
#include <cstddef>
#include <iterator>
#include <string>
#include <string_view>
#include <vector>

class MessageList {
 public:
  class const_iterator {
   public:
    using iterator_category = std::forward_iterator_tag;
    using value_type = std::string_view;
    using difference_type = std::ptrdiff_t;
    using pointer = const std::string_view*;
    using reference = std::string_view;

    const_iterator() = default;
    const_iterator(const MessageList* list, size_t index) : _list(list), _index(index) {}
    std::string_view operator*() const { return (*_list)[_index]; }
    const_iterator& operator++() {
      ++_index;
      return *this;
    }
    const_iterator operator++(int) {
      const const_iterator before = *this;
      ++_index;
      return before;
    }
    bool operator==(const const_iterator& other) const { return _index == other._index; }

   private:
    const MessageList* _list = nullptr;
    size_t _index = 0;
  };

  MessageList() = default;
  // A copy writes the texts anew: its views must point into its own chunks.
  MessageList(const MessageList& other) {
    for (const std::string_view message : other) push_back(message, {});
  }
  MessageList& operator=(const MessageList& other) {
    if (this != &other) *this = MessageList(other);
    return *this;
  }
  MessageList(MessageList&&) noexcept = default;
  MessageList& operator=(MessageList&&) noexcept = default;
  ~MessageList() = default;

  size_t size() const { return _messages.size(); }
  bool empty() const { return _messages.empty(); }
  std::string_view operator[](size_t index) const { return _messages[index]; }
  std::string_view front() const { return _messages.front(); }
  std::string_view back() const { return _messages.back(); }
  const_iterator begin() const { return {this, 0}; }
  const_iterator end() const { return {this, size()}; }
  std::vector<std::string> strings() const { return std::vector<std::string>(begin(), end()); }

  // One message, written as its head and its text.
  void push_back(std::string_view head, std::string_view text) {
    const size_t length = head.size() + text.size();
    if (_chunks.empty() || _chunks.back().capacity() - _chunks.back().size() < length) {
      const size_t room = nextChunk(length);
      _chunks.emplace_back();
      _chunks.back().reserve(room);
    }
    std::string& chunk = _chunks.back();
    const size_t begin = chunk.size();
    chunk.append(head);
    chunk.append(text);
    _messages.emplace_back(chunk.data() + begin, length);
  }
  // Bytes reserved for the texts.
  size_t reserved() const {
    size_t total = 0;
    for (const std::string& chunk : _chunks) total += chunk.capacity();
    return total;
  }
  void pop_back() {
    if (_messages.empty()) return;
    std::string& chunk = _chunks.back();
    chunk.resize(chunk.size() - _messages.back().size());
    _messages.pop_back();
    // The message before stands at the end of the chunk before.
    if (chunk.empty()) _chunks.pop_back();
  }

 private:
  // Texts are written into chunks that never grow past what they reserved, so a
  // message is never moved and its view holds as long as the list.
  // The first chunk is small, for the few messages most reads give, and each next one
  // doubles up to a size well below where the allocator maps memory of its own: a small
  // file's read reserves about what it writes, and the heap that its messages take is
  // used again by the next read instead of being given back to the kernel after each.
  static constexpr size_t kFirstChunk = 1024;
  static constexpr size_t kLargestChunk = 32 * 1024;
  size_t nextChunk(size_t length) const {
    const size_t grown = _chunks.empty() ? kFirstChunk : std::min(kLargestChunk, 2 * _chunks.back().capacity());
    return std::max(grown, length);
  }
  std::vector<std::string> _chunks;
  std::vector<std::string_view> _messages;
};
