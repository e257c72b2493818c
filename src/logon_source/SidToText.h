#pragma once

#include <string>

#include "logon_source/SecurityIdentifier.h"

namespace zandrel {

// "S-1-", the 48-bit authority in decimal, then "-" and each sub-authority as an unsigned
// 32-bit decimal number.
std::u16string SidText(const SecurityIdentifier& sid);

}  // namespace zandrel
