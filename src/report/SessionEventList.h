#pragma once

#include <cstddef>
#include <memory>

#include "report/SessionEvent.h"

namespace zandrel {

// The report's rows in the order they were added. Starts without storage; the first append
// makes room for 4 rows and a full list doubles its room, up to MaxCapacity rows.
class SessionEventList {
 public:
  using value_type = std::shared_ptr<const SessionEvent>;
  using const_iterator = const value_type*;

  static constexpr std::size_t MaxCapacity = 2147483591;

  SessionEventList() = default;
  SessionEventList(SessionEventList&&) noexcept = default;
  SessionEventList& operator=(SessionEventList&&) noexcept = default;

  // A null row is kept as an absent row.
  void Add(value_type row);

  std::size_t size() const { return size_; }
  bool empty() const { return size_ == 0; }
  std::size_t Capacity() const { return capacity_; }
  const value_type& operator[](std::size_t index) const { return items_[index]; }
  const_iterator begin() const { return items_.get(); }
  const_iterator end() const { return items_.get() + size_; }

  // The room after growing a list of the given capacity by one row.
  static std::size_t NextCapacity(std::size_t capacity);

 private:
  std::unique_ptr<value_type[]> items_;
  std::size_t size_ = 0;
  std::size_t capacity_ = 0;
};

}  // namespace zandrel
