#pragma once

#include <cstdint>

// The Windows error codes that the tool reads from the operating system's calls, and that the
// Linux stand-in and the test fakes give in their place, with the numbers of the Windows
// headers. Each is named as Windows names it, without the ERROR_ prefix: InvalidHandle is
// ERROR_INVALID_HANDLE, EvtChannelNotFound ERROR_EVT_CHANNEL_NOT_FOUND.
namespace zandrel::WindowsError {

constexpr uint32_t FileNotFound = 2;
constexpr uint32_t PathNotFound = 3;
constexpr uint32_t AccessDenied = 5;
constexpr uint32_t InvalidHandle = 6;
constexpr uint32_t NotEnoughMemory = 8;
constexpr uint32_t InvalidData = 13;
constexpr uint32_t GenFailure = 31;
constexpr uint32_t InvalidParameter = 87;
constexpr uint32_t BrokenPipe = 109;
constexpr uint32_t DiskFull = 112;
constexpr uint32_t InsufficientBuffer = 122;
constexpr uint32_t NoData = 232;
constexpr uint32_t PipeNotConnected = 233;
constexpr uint32_t NoMoreItems = 259;
constexpr uint32_t MrMidNotFound = 317;
constexpr uint32_t IoDevice = 1117;
constexpr uint32_t Cancelled = 1223;
constexpr uint32_t SomeNotMapped = 1301;
constexpr uint32_t NoneMapped = 1332;
constexpr uint32_t InvalidSid = 1337;
constexpr uint32_t InternalDbCorruption = 1358;
constexpr uint32_t NoSystemResources = 1450;
constexpr uint32_t RpcCallCancelled = 1818;  // RPC_S_CALL_CANCELLED
constexpr uint32_t EvtInvalidQuery = 15001;
constexpr uint32_t EvtPublisherMetadataNotFound = 15002;
constexpr uint32_t EvtInvalidEventData = 15005;
constexpr uint32_t EvtChannelNotFound = 15007;
constexpr uint32_t EvtQueryResultStale = 15011;
constexpr uint32_t EvtQueryResultInvalidPosition = 15012;
constexpr uint32_t EvtMessageNotFound = 15027;
constexpr uint32_t EvtMessageIdNotFound = 15028;
constexpr uint32_t EvtPublisherDisabled = 15037;

}  // namespace zandrel::WindowsError
