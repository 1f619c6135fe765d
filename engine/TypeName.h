#pragma once
// Readable class names for messages: "UIManager", not a mangled name, and without namespaces.

#include <string>
#include <typeinfo>

namespace engine {

std::string DemangledName(const std::type_info& info);

template <class T>
std::string TypeName() {
  return DemangledName(typeid(T));
}

}  // namespace engine
