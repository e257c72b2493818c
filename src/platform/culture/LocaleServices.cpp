/*
 * Reads the user's culture and UI language from the LocaleApi on first use and caches them in
 * mutable optionals. Local time is the UTC instant plus the offset that the API reports for that
 * instant.
 */
#include "platform/culture/LocaleServices.h"

#include "platform/culture/DatePattern.h"
#include "platform/runtime/Failures.h"

namespace zandrel {

LocaleServices::LocaleServices(LocaleApi& api) : api_(api) {}

const CultureInfo& LocaleServices::CurrentCulture() const {
  if (!current_) {
    auto read = api_.UserCulture();
    // With no user culture, this copies the invariant culture's data; its separators are still
    // derived from its patterns below.
    CultureData data = read ? std::move(*read) : CultureInfo::Invariant().Data();
    // '/' and ':' stand for the separators the user's own patterns use.
    data.dateSeparator = DateSeparatorOf(data.shortDatePattern);
    data.timeSeparator = TimeSeparatorOf(data.longTimePattern);
    current_.emplace(std::move(data));
  }
  return *current_;
}

const std::u16string& LocaleServices::CurrentUICultureName() const {
  if (!uiName_) {
    auto language = api_.PreferredUiLanguage();
    // The fallback may load CurrentCulture first.
    uiName_.emplace(language ? std::move(*language) : CurrentCulture().Name());
  }
  return *uiName_;
}

DateTime LocaleServices::LocalNow() const {
  return ToLocal(DateTime(api_.UtcNowTicks(), DateTimeKind::Utc));
}

DateTime LocaleServices::ToLocal(const DateTime& utc) const {
  const int64_t instant = utc.UtcTicks();
  // The offset is looked up at the instant itself, so values on either side of an offset change
  // each get their own offset.
  const int64_t offset = api_.UtcOffsetAt(instant);
  const int64_t local = instant + offset;
  if (local < DateTime::MinTicks || local > DateTime::MaxTicks) {
    throw OutOfRangeError("The local time lies outside the range of date-times");
  }
  return DateTime::Local(local, offset);
}

}  // namespace zandrel
