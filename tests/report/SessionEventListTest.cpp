/*
 * Checks SessionEventList, a growable list of shared event pointers. Its capacity starts at zero,
 * becomes four on the first Add and doubles each time the list fills. NextCapacity stops doubling
 * at 2147483591.
 */
#include <gtest/gtest.h>

#include <memory>
#include <vector>

#include "report/SessionEventList.h"

namespace zandrel {
namespace {

TEST(SessionEventListTest, GrowsFromNothingToFourThenDoubles) {
  SessionEventList list;
  EXPECT_EQ(list.size(), 0u);
  EXPECT_EQ(list.Capacity(), 0u);
  EXPECT_EQ(list.begin(), list.end());

  std::vector<std::size_t> capacities;
  std::vector<std::shared_ptr<const SessionEvent>> added;
  // Row 5 is null to show that Add keeps null entries in place. Indexing and iteration then return
  // every row in insertion order.
  for (int i = 0; i < 17; ++i) {
    auto row = i == 5 ? nullptr
                      : std::make_shared<const SessionEvent>(DateTime(i, DateTimeKind::Local),
                                                             u"Logon", u"A", std::nullopt);
    added.push_back(row);
    list.Add(row);
    capacities.push_back(list.Capacity());
  }
  EXPECT_EQ(capacities,
            (std::vector<std::size_t>{4, 4, 4, 4, 8, 8, 8, 8, 16, 16, 16, 16, 16, 16, 16, 16, 32}));
  ASSERT_EQ(list.size(), 17u);
  EXPECT_EQ(list[5], nullptr);
  EXPECT_EQ(std::vector(list.begin(), list.end()), added);
}

TEST(SessionEventListTest, DoublingIsCapped) {
  EXPECT_EQ(SessionEventList::NextCapacity(0), 4u);
  EXPECT_EQ(SessionEventList::NextCapacity(4), 8u);
  EXPECT_EQ(SessionEventList::NextCapacity(1u << 29), 1u << 30);
  // 1073741795 doubled stays just below the cap. One more would double past it, so that value and
  // every larger one get the cap itself.
  EXPECT_EQ(SessionEventList::NextCapacity(1073741795), 2147483590u);
  EXPECT_EQ(SessionEventList::NextCapacity(1073741796), 2147483591u);
  EXPECT_EQ(SessionEventList::NextCapacity(1u << 30), 2147483591u);
  EXPECT_EQ(SessionEventList::NextCapacity(2000000000), 2147483591u);
}

}  // namespace
}  // namespace zandrel
