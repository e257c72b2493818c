/*
 * Manages the lifetime of one event handle. A move hands the handle over and leaves nullptr
 * behind. Release closes the handle through the API, and Handle guards every read against a
 * released event. System renders the system values and keeps them once decoding succeeds, while
 * UserValues renders and decodes the user values anew on each call.
 */
#include "logon_source/RawEvent.h"

#include <utility>

#include "logon_source/EventRendering.h"
#include "logon_source/UserValueDecoding.h"
#include "platform/runtime/Failures.h"

namespace zandrel {

RawEvent::RawEvent(RawEvent&& other) noexcept
    : api_(other.api_),
      locale_(other.locale_),
      handle_(std::exchange(other.handle_, nullptr)),
      system_(std::move(other.system_)) {}

RawEvent& RawEvent::operator=(RawEvent&& other) noexcept {
  if (this != &other) {
    // This object's own handle is closed before it takes the other's, so it cannot leak.
    Release();
    api_ = other.api_;
    locale_ = other.locale_;
    handle_ = std::exchange(other.handle_, nullptr);
    system_ = std::move(other.system_);
  }
  return *this;
}

void RawEvent::Release() {
  // exchange clears the field before EvtClose runs, so a second Release or the destructor closes
  // nothing.
  if (handle_ != nullptr) api_->EvtClose(std::exchange(handle_, nullptr));
}

EvtHandle RawEvent::Handle() const {
  if (handle_ == nullptr) throw InvalidOperationError("The event is already released");
  return handle_;
}

const SystemValues& RawEvent::System() {
  if (!system_) {
    EvtHandle handle = Handle();
    RenderEventValues(*api_, RenderContextKind::System, handle,
                      [this](std::span<const EvtVariant> values) {
                        // system_ is assigned only after DecodeSystemValues returns, so a throw
                        // leaves it empty and the next request renders again.
                        system_ = DecodeSystemValues(values, *locale_);
                      });
  }
  return *system_;
}

std::vector<EventValue> RawEvent::UserValues() {
  std::vector<EventValue> result;
  EvtHandle handle = Handle();
  RenderEventValues(*api_, RenderContextKind::User, handle,
                    [&result](std::span<const EvtVariant> values) {
                      // The vector is sized once from the rendered count, and each value is then
                      // decoded in order.
                      result.reserve(values.size());
                      for (const EvtVariant& value : values) {
                        result.push_back(DecodeUserValue(value));
                      }
                    });
  return result;
}

}  // namespace zandrel
