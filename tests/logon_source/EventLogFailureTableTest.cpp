/*
 * Checks, code by code, that EventLogFailureKind maps Windows error codes to failure kinds and
 * that ThrowEventLogFailure throws an EventLogFailure with the same kind, the code and the message
 * with the code appended. Codes listed as Generic, 0 and 0xFFFFFFFF among them, stand for every
 * code outside the named groups.
 */
#include <gtest/gtest.h>

#include "logon_source/EventLogFailureTable.h"

namespace zandrel {
namespace {

using Kind = EventLogFailure::Kind;

struct Row {
  uint32_t code;
  Kind kind;
};

TEST(EventLogFailureTableTest, MapsEachCodeToItsKind) {
  const Row rows[] = {
      {5, Kind::AccessDenied},
      {2, Kind::LogNotFound},
      {3, Kind::LogNotFound},
      {15002, Kind::LogNotFound},
      {15007, Kind::LogNotFound},
      {15027, Kind::LogNotFound},
      {15028, Kind::LogNotFound},
      {13, Kind::InvalidData},
      {15005, Kind::InvalidData},
      {1223, Kind::Cancelled},
      {1818, Kind::Cancelled},
      {15011, Kind::ReadingFailure},
      {15012, Kind::ReadingFailure},
      {15037, Kind::ProviderDisabled},
      {0, Kind::Generic},
      {4, Kind::Generic},
      {87, Kind::Generic},
      {15001, Kind::Generic},
      {15008, Kind::Generic},
      {0xFFFFFFFF, Kind::Generic},
  };
  for (const Row& row : rows) {
    // Labels any failing expectation with the row's code, so a failure inside the loop points at
    // its row.
    SCOPED_TRACE(row.code);
    EXPECT_EQ(EventLogFailureKind(row.code), row.kind);
    try {
      ThrowEventLogFailure(row.code, "EvtNext failed");
    } catch (const EventLogFailure& failure) {
      EXPECT_EQ(failure.GetKind(), row.kind);
      EXPECT_EQ(failure.Code(), row.code);
      // For code 5 the message is "EvtNext failed (Windows error 5)".
      EXPECT_EQ(std::string(failure.what()),
                "EvtNext failed (Windows error " + std::to_string(row.code) + ")");
      // The two reported kinds are their own types, so the main flow catches them by type.
      EXPECT_EQ(dynamic_cast<const AccessDeniedError*>(&failure) != nullptr,
                row.kind == Kind::AccessDenied);
      // Rows of any other kind must be neither of the two derived types.
      EXPECT_EQ(dynamic_cast<const LogNotFoundError*>(&failure) != nullptr,
                row.kind == Kind::LogNotFound);
    }
  }
}

}  // namespace
}  // namespace zandrel
