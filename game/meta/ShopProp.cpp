/*
 * Fills an item chip by index: InitProp puts the result of ChipText in the number label and loads
 * the icon named after the index.
 */
#include "game/meta/ShopProp.h"

#include <charconv>

#include "engine/Engine.h"
#include "engine/ui/Graphic.h"

std::string ShopProp::ChipText(int index, const std::string& num) {
  if (index != 0) return num;
  int minutes = 0;
  // A cell that does not start with a number leaves 0, shown as "0h"; 90 gives "1h".
  std::from_chars(num.data(), num.data() + num.size(), minutes);
  if (minutes == 30) return "0.5h";
  return std::to_string(minutes / 60) + "h";
}

void ShopProp::InitProp(int index, const std::string& num) {
  if (engine::Text* t = propNumText.get()) t->SetText(ChipText(index, num));
  if (engine::Image* i = propIcon.get())
    i->SetSprite(engine().assets().LoadSprite("Prop/target_icon_" + std::to_string(index) + "a"));
}
