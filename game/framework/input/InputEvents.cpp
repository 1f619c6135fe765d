/*
 * Builds the text keys under which UI input events are delivered; handlers match only if they use
 * identical parts.
 */
#include "game/framework/input/InputEvents.h"

std::string_view InputUIEventTypeName(InputUIEventType type) {
  switch (type) {
    case InputUIEventType::Click:
      return "Click";
    case InputUIEventType::Scroll:
      return "Scroll";
    case InputUIEventType::PressDown:
      return "PressDown";
    case InputUIEventType::PressUp:
      return "PressUp";
    case InputUIEventType::LongPress:
      return "LongPress";
    case InputUIEventType::BeginDrag:
      return "BeginDrag";
    case InputUIEventType::Drag:
      return "Drag";
    case InputUIEventType::EndDrag:
      return "EndDrag";
  }
  // Reached only by a value outside the enumeration, such as a cast integer.
  return "Unknown";
}

std::string MakeInputUIEventKey(std::string_view element, std::string_view control, std::string_view parameter,
                                InputUIEventType type) {
  std::string key;
  // The 12 covers three dots plus the longest type names, nine letters as in "LongPress".
  key.reserve(element.size() + control.size() + parameter.size() + 12);
  key.append(element).append(".").append(control).append(".").append(parameter).append(".");
  key.append(InputUIEventTypeName(type));
  return key;
}
