#pragma once

#include "logon_source/EventLogApi.h"
#include "logon_source/EventValue.h"

namespace zandrel {

// One rendered user value as an EventValue. Throws InvalidDataError for a type code that is
// not converted, OutOfRangeError for a date-time that cannot be (a FILETIME beyond year 9999,
// a SYSTEMTIME with impossible fields) and for a security identifier whose revision is not 1
// or that has more than 15 sub-authorities.
EventValue DecodeUserValue(const EvtVariant& variant);

}  // namespace zandrel
