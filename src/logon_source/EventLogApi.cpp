/*
 * Destroying an event-log API also forgets its cached render contexts.
 */
#include "logon_source/EventLogApi.h"

#include "logon_source/RenderContexts.h"

namespace zandrel {

EventLogApi::~EventLogApi() {
  RenderContexts::Forget(this);
}

}  // namespace zandrel
