#pragma once
// Interactive UI controls: button, toggle, slider, scrollbar, input field. They take pointer events through
// the event system (engine/ui/EventSystem.h) and report through their WidgetEvent lists. A control that is not
// interactable, or not active and enabled, ignores the pointer; its value can still be set from code.

#include <string>
#include <string_view>

#include "engine/Object.h"
#include "engine/Types.h"
#include "engine/ui/EventSystem.h"
#include "engine/ui/WidgetEvent.h"

namespace engine {

class Graphic;
class Text;
class UIRect;

class Selectable : public Component, public PointerDownReceiver {
 public:
  bool interactable() const { return interactable_; }
  void SetInteractable(bool on) { interactable_ = on; }
  bool IsInteractable() const { return interactable_ && isActiveAndEnabled(); }
  Handle<Graphic> targetGraphic;

  // A press selects the control (an input field takes the keyboard that way).
  void OnPointerDown(PointerEventData& e) override;

 private:
  bool interactable_ = true;
};

class Button : public Selectable, public PointerClickReceiver {
 public:
  WidgetEvent<> onClick;
  void OnPointerClick(PointerEventData& e) override;
  // Calls the click handlers when the button is interactable (what a click does).
  void Press();
};

class Toggle : public Selectable, public PointerClickReceiver {
 public:
  WidgetEvent<bool> onValueChanged;
  // Shown while on (the check mark).
  Handle<Graphic> graphic;

  bool isOn() const { return isOn_; }
  // Sets the value and, when it changed, calls the handlers with it.
  void SetIsOn(bool on);
  void SetIsOnWithoutNotify(bool on);
  void OnPointerClick(PointerEventData& e) override;
  void OnEnable() override;

 private:
  void UpdateGraphic();
  bool isOn_ = false;
};

enum class SliderDirection { LeftToRight, RightToLeft, BottomToTop, TopToBottom };

class Slider : public Selectable, public DragReceiver, public InitializePotentialDragReceiver {
 public:
  SliderDirection direction = SliderDirection::LeftToRight;
  float minValue = 0, maxValue = 1;
  bool wholeNumbers = false;
  Handle<UIRect> fillRect;    // stretched from the start to the value
  Handle<UIRect> handleRect;  // placed at the value
  WidgetEvent<float> onValueChanged;

  float value() const { return value_; }
  void SetValue(float v);  // clamped (and rounded with wholeNumbers); handlers run when it changed
  void SetValueWithoutNotify(float v);
  float normalizedValue() const;
  void SetNormalizedValue(float n);

  void OnPointerDown(PointerEventData& e) override;
  void OnDrag(PointerEventData& e) override;
  void OnInitializePotentialDrag(PointerEventData& e) override { e.useDragThreshold = false; }

 private:
  void Set(float v, bool notify);
  void UpdateVisuals();
  void UpdateFromPointer(const PointerEventData& e);
  float value_ = 0;
};

enum class ScrollbarDirection { LeftToRight, RightToLeft, BottomToTop, TopToBottom };

class Scrollbar : public Selectable,
                  public BeginDragReceiver,
                  public DragReceiver,
                  public InitializePotentialDragReceiver {
 public:
  ScrollbarDirection direction = ScrollbarDirection::LeftToRight;
  Handle<UIRect> handleRect;  // its parent is the sliding area
  int numberOfSteps = 0;      // 0 or 1: continuous
  WidgetEvent<float> onValueChanged;

  float value() const { return value_; }
  void SetValue(float v);  // clamped to [0, 1] (and stepped); handlers run when it changed
  void SetValueWithoutNotify(float v);
  // The handle's share of the sliding area, in [0, 1].
  float size() const { return size_; }
  void SetSize(float s);

  void OnBeginDrag(PointerEventData& e) override;
  void OnDrag(PointerEventData& e) override;
  void OnInitializePotentialDrag(PointerEventData& e) override { e.useDragThreshold = false; }

 private:
  void Set(float v, bool notify);
  void UpdateVisuals();
  float value_ = 0;
  float size_ = 0.2f;
  Vec2 grabOffset_{};
};

class InputField : public Selectable, public PointerClickReceiver, public SelectReceiver, public DeselectReceiver {
 public:
  enum class ContentType { Standard, IntegerNumber, DecimalNumber, Alphanumeric };

  ContentType contentType = ContentType::Standard;
  int characterLimit = 0;  // in characters (UTF-8 code points); 0: no limit
  bool readOnly = false;
  Handle<Text> textComponent;   // shows the text
  Handle<Graphic> placeholder;  // shown while the text is empty
  WidgetEvent<const std::string&> onValueChanged;
  WidgetEvent<const std::string&> onEndEdit;

  const std::string& text() const { return text_; }
  // Sets the text (cut to the limit); handlers run when it changed.
  void SetText(std::string t);
  void SetTextWithoutNotify(std::string t);

  bool isFocused() const { return focused_; }
  void ActivateInputField();
  // Ends editing: onEndEdit runs with the text.
  void DeactivateInputField();
  // Typing while focused: appends the characters the content type accepts, up to the limit.
  void TypeText(std::string_view utf8);
  // Removes the last character while focused.
  void Backspace();

  void OnPointerClick(PointerEventData& e) override;
  void OnSelect() override { ActivateInputField(); }
  void OnDeselect() override { DeactivateInputField(); }
  void OnEnable() override { UpdateLabel(); }
  void OnDisable() override;

 private:
  bool Accepts(char32_t c, const std::u32string& current) const;
  void Apply(std::string t, bool notify);
  void UpdateLabel();
  std::string text_;
  bool focused_ = false;
};

}  // namespace engine
