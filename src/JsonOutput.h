#pragma once

#include "platform/console/Console.h"
#include "report/SessionEventList.h"

namespace zandrel {

// The JSON form: the rows as one indented JSON document (null when rows is null), written
// with one line. Nothing else is written and nothing is read.
void WriteJson(Console& console, const SessionEventList* rows);

}  // namespace zandrel
