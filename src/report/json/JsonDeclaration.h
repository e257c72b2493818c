#pragma once

#include <string>
#include <typeindex>
#include <vector>

namespace zandrel {

// What a declaration hook gives: the signature of the constructor or property a description
// stands for, as the declaring type has it.
struct JsonDeclaration {
  enum class MemberKind { Constructor, Property };

  MemberKind Kind;
  std::type_index DeclaringType;
  // The property's name; the type's name for a constructor.
  std::u16string Name;
  // A constructor's parameter types in order; a property's type alone.
  std::vector<std::type_index> Types;
};

}  // namespace zandrel
