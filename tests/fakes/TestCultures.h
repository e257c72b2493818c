#pragma once

#include "platform/culture/CultureInfo.h"

namespace zandrel {

// A Japanese-like culture: "yyyy/MM/dd" and "H:mm:ss".
inline const CultureInfo& JapanLike() {
  static const CultureInfo culture = [] {
    CultureData data;
    data.name = u"ja-JP";
    data.shortDatePattern = u"yyyy/MM/dd";
    data.longTimePattern = u"H:mm:ss";
    data.negativeSign = u"-";
    return CultureInfo(data);
  }();
  return culture;
}

// A culture whose negative sign is U+2212 MINUS SIGN.
inline const CultureInfo& MinusSignCulture() {
  static const CultureInfo culture = [] {
    CultureData data;
    data.name = u"sv-SE";
    data.shortDatePattern = u"yyyy-MM-dd";
    data.negativeSign = u"\u2212";
    return CultureInfo(data);
  }();
  return culture;
}

}  // namespace zandrel
