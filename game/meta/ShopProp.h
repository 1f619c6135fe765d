#pragma once
// One item chip of a bundle row: unlimited-life hours (index 0) or a booster count (1 to 6).

#include <string>

#include "engine/Object.h"

namespace engine {
class Image;
class Text;
}  // namespace engine

class ShopProp : public engine::Component {
 public:
  engine::Handle<engine::Image> propIcon;
  engine::Handle<engine::Text> propNumText;

  // The chip's text for an index and its cell: index 0 reads the cell as minutes ("0.5h" for 30, else whole
  // hours, the remainder dropped); a booster's count is shown as it is.
  static std::string ChipText(int index, const std::string& num);
  void InitProp(int index, const std::string& num);

  bool WantsUpdate() const override { return false; }
};
