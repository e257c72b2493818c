/*
 * Builds the identity from version metadata and keeps the built-in defaults for any field the
 * metadata lacks.
 */
#include "ProgramIdentity.h"

namespace zandrel {

ProgramIdentity ProgramIdentity::FromMetadata(const VersionMetadata& metadata) {
  ProgramIdentity identity{u"Zandrel", u"1.0.0.0", u"Ostrelle"};
  if (metadata.name) identity.Name = *metadata.name;
  if (metadata.company) identity.Company = *metadata.company;
  if (metadata.version) {
    std::u16string text;
    // The parts are joined with dots in decimal, so {2, 1, 0} gives "2.1.0". An empty list gives
    // an empty version rather than the default.
    for (size_t i = 0; i < metadata.version->size(); ++i) {
      if (i > 0) text += u'.';
      for (char c : std::to_string((*metadata.version)[i])) text += static_cast<char16_t>(c);
    }
    identity.Version = text;
  }
  return identity;
}

}  // namespace zandrel
