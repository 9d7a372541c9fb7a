#pragma once
// The children of a syntax-tree node, owned. A long program makes a few nodes per
// line and most of them hold no child or one (a variable, a pulse's length): one
// child lives in place, and only two or more take an array, so that a node pays
// 16 bytes here instead of a vector and its separate block.
#include <cstddef>
#include <cstdint>
#include <memory>
#include <new>
#include <vector>

namespace ppg {

class PPGNode;

class ChildList {
 public:
  using Slot = std::unique_ptr<PPGNode>;
  using iterator = Slot*;
  using const_iterator = const Slot*;

  ChildList() noexcept { new (&one_) Slot(); }
  ~ChildList() {
    clear();
    one_.~Slot();
  }
  ChildList(const ChildList&) = delete;
  ChildList& operator=(const ChildList&) = delete;

  size_t size() const { return size_; }
  bool empty() const { return size_ == 0; }
  iterator begin() { return inPlace() ? &one_ : many_; }
  iterator end() { return begin() + size_; }
  const_iterator begin() const { return inPlace() ? &one_ : many_; }
  const_iterator end() const { return begin() + size_; }
  Slot& operator[](size_t index) { return begin()[index]; }
  const Slot& operator[](size_t index) const { return begin()[index]; }
  Slot& front() { return *begin(); }
  const Slot& front() const { return *begin(); }
  Slot& back() { return end()[-1]; }
  const Slot& back() const { return end()[-1]; }

  void push_back(Slot node);
  void push_front(Slot node);
  // Puts the nodes, in their order, before the present ones.
  void prepend(std::vector<Slot> nodes);
  void pop_back() { truncate(size_ - 1); }
  // Keeps the first `count` (at most size()) and releases the rest.
  void truncate(size_t count);
  void clear() { truncate(0); }
  // Hands every child over, leaving the list empty.
  std::vector<Slot> takeAll();

 private:
  bool inPlace() const { return capacity_ <= 1; }
  // Makes room for `count` children; an array from two on.
  void reserve(size_t count);

  union {
    Slot one_;    // while capacity_ <= 1: the child, or empty
    Slot* many_;  // from two on: an array of capacity_ slots
  };
  uint32_t size_ = 0;
  uint32_t capacity_ = 1;
};

}  // namespace ppg
