#pragma once
// One entry of the lives inbox, as the map's lives page lists and claims it.

#include <string>
#include <utility>

class BoxLife {
 public:
  BoxLife(int index, std::string name) : index(index), name(std::move(name)) {}

  int index;         // unique within the inbox; claimed by it
  std::string name;  // where the life came from ("Team Life", "Win", ...)

  bool operator==(const BoxLife&) const = default;
};
