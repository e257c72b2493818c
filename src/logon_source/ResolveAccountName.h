#pragma once

#include <string>
#include <string_view>

#include "logon_source/AccountApi.h"

namespace zandrel {

// The account name of a security identifier's text through LSA: "DOMAIN\name", or the name
// alone when the domain name is empty. One policy open, lookup and close per call; everything
// obtained is released on every path. Throws AccountLookupFailure when the text is no
// identifier, when LSA refuses or does not map it, or when the names break the length rules.
std::u16string ResolveAccountName(AccountApi& api, std::u16string_view sidText);

}  // namespace zandrel
