#include "platform/posix/EventRecordOrder.h"

namespace zandrel::posix {

uint64_t EventRecordKeys::Next(const LoggedEvent& event) {
  const LoggedValue& record = event.system[SystemEventRecordId];
  // A record number is read as UInt64 or not at all: absent is Null.
  if (record.type != 0) last_ = record.number;
  return last_;
}

}  // namespace zandrel::posix
