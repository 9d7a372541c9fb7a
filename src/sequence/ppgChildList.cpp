#include "sequence/ppgChildList.h"

#include <algorithm>
#include <iterator>
#include <utility>

#include "sequence/ppgNode.h"

namespace ppg {

void ChildList::reserve(size_t count) {
  if (count <= capacity_) return;
  // Half as much again, not twice: a long program's statement list is the one
  // large array, and its spare room is still there when the parse ends.
  const size_t capacity = std::max<size_t>({2, size_t{capacity_} + capacity_ / 2, count});
  Slot* array = new Slot[capacity];
  std::move(begin(), end(), array);
  if (inPlace())
    one_.~Slot();
  else
    delete[] many_;
  many_ = array;
  capacity_ = static_cast<uint32_t>(capacity);
}

void ChildList::push_back(Slot node) {
  reserve(size_ + 1);
  begin()[size_] = std::move(node);
  ++size_;
}

void ChildList::push_front(Slot node) {
  reserve(size_ + 1);
  std::move_backward(begin(), end(), end() + 1);
  front() = std::move(node);
  ++size_;
}

void ChildList::prepend(std::vector<Slot> nodes) {
  if (nodes.empty()) return;
  reserve(size_ + nodes.size());
  std::move_backward(begin(), end(), end() + nodes.size());
  std::move(nodes.begin(), nodes.end(), begin());
  size_ += static_cast<uint32_t>(nodes.size());
}

void ChildList::truncate(size_t count) {
  if (count >= size_) return;
  for (Slot* slot = begin() + count; slot != end(); ++slot) slot->reset();
  size_ = static_cast<uint32_t>(count);
  if (inPlace() || count > 1) return;
  // Back to one in place: the array is given up.
  Slot kept = count ? std::move(many_[0]) : Slot();
  delete[] many_;
  new (&one_) Slot(std::move(kept));
  capacity_ = 1;
}

std::vector<ChildList::Slot> ChildList::takeAll() {
  std::vector<Slot> nodes(std::make_move_iterator(begin()), std::make_move_iterator(end()));
  clear();
  return nodes;
}

}  // namespace ppg
