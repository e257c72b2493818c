#include "report/SessionEventList.h"

#include <new>
#include <utility>

namespace zandrel {

std::size_t SessionEventList::NextCapacity(std::size_t capacity) {
  if (capacity == 0) return 4;
  const std::size_t doubled = capacity > MaxCapacity / 2 ? MaxCapacity : capacity * 2;
  // A list already at the cap still needs room for one more row.
  return doubled > capacity ? doubled : capacity + 1;
}

void SessionEventList::Add(value_type row) {
  if (size_ == capacity_) {
    const std::size_t capacity = NextCapacity(capacity_);
    auto items = std::make_unique<value_type[]>(capacity);
    for (std::size_t i = 0; i < size_; ++i) items[i] = std::move(items_[i]);
    items_ = std::move(items);
    capacity_ = capacity;
  }
  items_[size_++] = std::move(row);
}

}  // namespace zandrel
