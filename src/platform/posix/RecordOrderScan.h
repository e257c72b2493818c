#pragma once

#include <cstdint>

#include "platform/posix/FileDescriptor.h"
#include "platform/posix/XmlTextStream.h"

namespace zandrel::posix {

// A quick lexical pass over a whole log that tells whether its events are certainly in record
// order (EventRecordOrder.h), so that a query can hand them out as it reads them; when it is
// unsure, the query reads and sorts them all first.
//
// It looks at every '<' outside comments, CDATA sections and processing instructions (in
// well-formed XML any other '<' starts a tag, and a '<' in a quoted attribute value is stepped
// over as the reader steps over it). It is unsure at any other "<!" (a DOCTYPE), at a start tag
// named EventRecordID or ending in ":EventRecordID" that is not exactly "<EventRecordID>",
// optional white space, ASCII digits of a 64-bit number, optional white space,
// "</EventRecordID>", and when the numbers of those plain ones decrease anywhere in the file.
// Otherwise the events' keys cannot decrease either: every record number the reader takes is
// one of those plain occurrences, met in document order, and an event without one takes its
// predecessor's. What is not well-formed the reader refuses anyway, so the pass does not check
// it: where the text ends inside markup it stands by what it has seen.
bool IsCertainlyInRecordOrder(XmlTextStream& text);

// The pass over an opened log, through a second descriptor of the same open file: true only for
// a regular file that it reads to the end and finds in order. It puts the file's offset back at
// its start for the reader; gives 0, or AccessDenied when it cannot.
uint32_t ScanRecordOrder(const FileDescriptor& file, bool& inOrder);

}  // namespace zandrel::posix
