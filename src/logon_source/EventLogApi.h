#pragma once

#include <cstddef>
#include <cstdint>

namespace zandrel {

// Opaque handle of the event-log calls (EVT_HANDLE).
using EvtHandle = void*;

// EVT_VARIANT: an 8-byte value or pointer, an element count and a type code; 16 bytes, the
// layout EvtRender fills its buffer with.
struct EvtVariant {
  union {
    uint8_t byteVal;
    uint16_t uint16Val;
    uint32_t uint32Val;
    uint64_t uint64Val;
    int64_t int64Val;
    double doubleVal;
    uint64_t fileTimeVal;
    const char16_t* stringVal;
    const char* ansiStringVal;
    const uint8_t* sidVal;
    const uint8_t* guidVal;
    const uint16_t* sysTimeVal;  // SYSTEMTIME: eight 16-bit fields
    const uint8_t* binaryVal;
    const void* pointerVal;
  };
  uint32_t count;
  uint32_t type;
};
static_assert(sizeof(EvtVariant) == 16, "EVT_VARIANT is 16 bytes");

// EVT_VARIANT_TYPE codes.
enum EvtVarType : uint32_t {
  EvtVarTypeNull = 0,
  EvtVarTypeString = 1,
  EvtVarTypeAnsiString = 2,
  EvtVarTypeSByte = 3,
  EvtVarTypeByte = 4,
  EvtVarTypeInt16 = 5,
  EvtVarTypeUInt16 = 6,
  EvtVarTypeInt32 = 7,
  EvtVarTypeUInt32 = 8,
  EvtVarTypeInt64 = 9,
  EvtVarTypeUInt64 = 10,
  EvtVarTypeSingle = 11,
  EvtVarTypeDouble = 12,
  EvtVarTypeBoolean = 13,
  EvtVarTypeBinary = 14,
  EvtVarTypeGuid = 15,
  EvtVarTypeSizeT = 16,
  EvtVarTypeFileTime = 17,
  EvtVarTypeSysTime = 18,
  EvtVarTypeSid = 19,
  EvtVarTypeHexInt32 = 20,
  EvtVarTypeHexInt64 = 21,
  EvtVarTypeEvtHandle = 32,
  EvtVarTypeEvtXml = 35,
};
constexpr uint32_t EvtVarTypeMask = 0x7f;
constexpr uint32_t EvtVarTypeArray = 128;

constexpr uint32_t EvtQueryChannelPath = 0x1;
constexpr uint32_t EvtQueryFilePath = 0x2;
constexpr uint32_t EvtQueryReverseDirection = 0x200;
constexpr uint32_t EvtQueryTolerateQueryErrors = 0x1000;
constexpr uint32_t EvtRenderContextSystem = 1;
constexpr uint32_t EvtRenderContextUser = 2;
constexpr uint32_t EvtRenderEventValues = 0;
constexpr uint32_t Infinite = 0xFFFFFFFF;
constexpr uint32_t LmemFixed = 0;

// The wevtapi calls, LocalAlloc/LocalFree and the thread's last error, one to one.
class EventLogApi {
 public:
  // Forgets the render contexts made through this API.
  virtual ~EventLogApi();

  virtual EvtHandle EvtQuery(EvtHandle session, const char16_t* path, const char16_t* query,
                             uint32_t flags) = 0;
  virtual bool EvtNext(EvtHandle resultSet, uint32_t eventsSize, EvtHandle* events,
                       uint32_t timeout, uint32_t flags, uint32_t* returned) = 0;
  virtual EvtHandle EvtCreateRenderContext(uint32_t valuePathsCount,
                                           const char16_t** valuePaths, uint32_t flags) = 0;
  virtual bool EvtRender(EvtHandle context, EvtHandle fragment, uint32_t flags,
                         uint32_t bufferSize, void* buffer, uint32_t* bufferUsed,
                         uint32_t* propertyCount) = 0;
  virtual bool EvtClose(EvtHandle object) = 0;
  virtual void* LocalAlloc(uint32_t flags, size_t bytes) = 0;
  virtual void* LocalFree(void* memory) = 0;
  virtual uint32_t GetLastError() = 0;
  virtual void SetLastError(uint32_t code) = 0;
};

}  // namespace zandrel
