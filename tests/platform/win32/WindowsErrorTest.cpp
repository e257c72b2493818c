/*
 * Checks that each error number named in WindowsError equals the Windows header constant of the
 * same meaning. Values written once in WindowsError must match what the real calls report.
 * ZANDREL_CODE stringizes the Windows name, so a failing row identifies itself. The loop uses
 * EXPECT rather than ASSERT, so a run reports every mismatch, not just the first.
 */
#include <gtest/gtest.h>
#include <windows.h>

#include "platform/os/WindowsError.h"

namespace zandrel {
namespace {

// Every code the portable code, the stand-in and the fakes share, against the number the
// Windows headers give its Windows name.
TEST(WindowsErrorTest, NumbersAreThoseOfTheWindowsHeaders) {
  // Each row pairs our constant with the header value under the Windows macro's name, which is
  // used only for the failure message.
  const struct {
    const char* name;
    uint32_t ours;
    DWORD windows;
  } codes[] = {
#define ZANDREL_CODE(ours, windows) {#windows, WindowsError::ours, windows}
      ZANDREL_CODE(FileNotFound, ERROR_FILE_NOT_FOUND),
      ZANDREL_CODE(PathNotFound, ERROR_PATH_NOT_FOUND),
      ZANDREL_CODE(AccessDenied, ERROR_ACCESS_DENIED),
      ZANDREL_CODE(InvalidHandle, ERROR_INVALID_HANDLE),
      ZANDREL_CODE(NotEnoughMemory, ERROR_NOT_ENOUGH_MEMORY),
      ZANDREL_CODE(InvalidData, ERROR_INVALID_DATA),
      ZANDREL_CODE(GenFailure, ERROR_GEN_FAILURE),
      ZANDREL_CODE(InvalidParameter, ERROR_INVALID_PARAMETER),
      ZANDREL_CODE(BrokenPipe, ERROR_BROKEN_PIPE),
      ZANDREL_CODE(DiskFull, ERROR_DISK_FULL),
      ZANDREL_CODE(InsufficientBuffer, ERROR_INSUFFICIENT_BUFFER),
      ZANDREL_CODE(NoData, ERROR_NO_DATA),
      ZANDREL_CODE(PipeNotConnected, ERROR_PIPE_NOT_CONNECTED),
      ZANDREL_CODE(NoMoreItems, ERROR_NO_MORE_ITEMS),
      ZANDREL_CODE(MrMidNotFound, ERROR_MR_MID_NOT_FOUND),
      ZANDREL_CODE(IoDevice, ERROR_IO_DEVICE),
      ZANDREL_CODE(Cancelled, ERROR_CANCELLED),
      ZANDREL_CODE(SomeNotMapped, ERROR_SOME_NOT_MAPPED),
      ZANDREL_CODE(NoneMapped, ERROR_NONE_MAPPED),
      ZANDREL_CODE(InvalidSid, ERROR_INVALID_SID),
      ZANDREL_CODE(InternalDbCorruption, ERROR_INTERNAL_DB_CORRUPTION),
      ZANDREL_CODE(NoSystemResources, ERROR_NO_SYSTEM_RESOURCES),
      ZANDREL_CODE(RpcCallCancelled, RPC_S_CALL_CANCELLED),
      ZANDREL_CODE(EvtInvalidQuery, ERROR_EVT_INVALID_QUERY),
      ZANDREL_CODE(EvtPublisherMetadataNotFound, ERROR_EVT_PUBLISHER_METADATA_NOT_FOUND),
      ZANDREL_CODE(EvtInvalidEventData, ERROR_EVT_INVALID_EVENT_DATA),
      ZANDREL_CODE(EvtChannelNotFound, ERROR_EVT_CHANNEL_NOT_FOUND),
      ZANDREL_CODE(EvtQueryResultStale, ERROR_EVT_QUERY_RESULT_STALE),
      ZANDREL_CODE(EvtQueryResultInvalidPosition, ERROR_EVT_QUERY_RESULT_INVALID_POSITION),
      ZANDREL_CODE(EvtMessageNotFound, ERROR_EVT_MESSAGE_NOT_FOUND),
      ZANDREL_CODE(EvtMessageIdNotFound, ERROR_EVT_MESSAGE_ID_NOT_FOUND),
      ZANDREL_CODE(EvtPublisherDisabled, ERROR_EVT_PUBLISHER_DISABLED),
#undef ZANDREL_CODE
  };
  // The comparison is between uint32_t and DWORD, so both sides are plain unsigned numbers.
  for (const auto& code : codes) EXPECT_EQ(code.ours, code.windows) << code.name;
}

}  // namespace
}  // namespace zandrel
