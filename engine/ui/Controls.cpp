/*
 * Turns pointer events and calls from code into control values, then shows those values through
 * linked graphics, rectangles and labels. In the toggle, slider, scrollbar and input field,
 * setters funnel into one path that limits the value, stores it, updates the visuals and then runs
 * the handlers if it changed. The WithoutNotify setters do the same without running handlers.
 * Sliders and scrollbars show their value by moving anchors, and read it back from the pointer's
 * place along a track. Text is stored as UTF-8 and decoded to code points where characters must be
 * counted or removed.
 */
#include "engine/ui/Controls.h"

#include <algorithm>
#include <cmath>

#include "engine/ui/Graphic.h"
#include "engine/ui/UIRect.h"

namespace engine {

namespace {

std::u32string DecodeUtf8(std::string_view s) {
  std::u32string out;
  for (size_t i = 0; i < s.size();) {
    const auto c = static_cast<unsigned char>(s[i]);
    // The lead byte gives the sequence length; 0 marks a byte that cannot start one, such as a
    // stray continuation byte.
    int n = c < 0x80 ? 1 : (c >> 5) == 0x6 ? 2 : (c >> 4) == 0xE ? 3 : (c >> 3) == 0x1E ? 4 : 0;
    if (n == 0 || i + static_cast<size_t>(n) > s.size()) {  // a broken byte stands for itself
      // One replacement character is written per bad byte and decoding resumes at the next byte,
      // so E2 82 at the end of the text yields two of them.
      out.push_back(U'\uFFFD');
      ++i;
      continue;
    }
    char32_t cp = n == 1 ? c : n == 2 ? (c & 0x1F) : n == 3 ? (c & 0x0F) : (c & 0x07);
    // Each further byte adds six bits: E2 82 AC goes from 0x2 to 0x82 to 0x20AC.
    for (int k = 1; k < n; ++k) cp = (cp << 6) | (static_cast<unsigned char>(s[i + static_cast<size_t>(k)]) & 0x3F);
    out.push_back(cp);
    i += static_cast<size_t>(n);
  }
  return out;
}

std::string EncodeUtf8(const std::u32string& s) {
  std::string out;
  for (char32_t c : s) {
    if (c < 0x80) {
      out.push_back(static_cast<char>(c));
    } else if (c < 0x800) {
      out.push_back(static_cast<char>(0xC0 | (c >> 6)));
      out.push_back(static_cast<char>(0x80 | (c & 0x3F)));
    } else if (c < 0x10000) {
      out.push_back(static_cast<char>(0xE0 | (c >> 12)));
      out.push_back(static_cast<char>(0x80 | ((c >> 6) & 0x3F)));
      out.push_back(static_cast<char>(0x80 | (c & 0x3F)));
    } else {
      out.push_back(static_cast<char>(0xF0 | (c >> 18)));
      out.push_back(static_cast<char>(0x80 | ((c >> 12) & 0x3F)));
      out.push_back(static_cast<char>(0x80 | ((c >> 6) & 0x3F)));
      out.push_back(static_cast<char>(0x80 | (c & 0x3F)));
    }
  }
  return out;
}

float Axis(Vec2 v, bool horizontal) { return horizontal ? v.x : v.y; }
void SetAxis(Vec2& v, bool horizontal, float f) { (horizontal ? v.x : v.y) = f; }

// The rectangle a pointer position is measured in: the handle's parent, else the fill's parent, else own.
UIRect* TrackOf(const Handle<UIRect>& handle, const Handle<UIRect>& fill, GameObject& self) {
  // A handle without a parent falls through to the fill, and the control's own rectangle comes
  // last, so the result is not null.
  if (UIRect* h = handle.get())
    if (UIRect* p = h->parentRect()) return p;
  if (UIRect* f = fill.get())
    if (UIRect* p = f->parentRect()) return p;
  return &RectOf(self);
}

}  // namespace

// --- Selectable ---

void Selectable::OnPointerDown(PointerEventData& e) {
  if (e.button != PointerButton::Left || !IsInteractable()) return;
  // For an input field this is also what gives it the keyboard: selection sends OnSelect, which
  // activates the field.
  if (EventSystem* es = EventSystem::current(engine())) es->SetSelected(&gameObject());
}

// --- Button ---

void Button::OnPointerClick(PointerEventData& e) {
  if (e.button != PointerButton::Left) return;
  Press();
}

void Button::Press() {
  if (!IsInteractable()) return;
  onClick.Invoke();
}

// --- Toggle ---

void Toggle::SetIsOn(bool on) {
  if (on == isOn_) return;
  isOn_ = on;
  // Value and graphic are settled before the handlers run, so a handler that sets the toggle again
  // starts from the new state.
  UpdateGraphic();
  onValueChanged.Invoke(isOn_);
}

void Toggle::SetIsOnWithoutNotify(bool on) {
  isOn_ = on;
  UpdateGraphic();
}

void Toggle::OnPointerClick(PointerEventData& e) {
  if (e.button != PointerButton::Left || !IsInteractable()) return;
  SetIsOn(!isOn_);
}

// Without this the graphic could stay visible on a toggle that starts off.
void Toggle::OnEnable() { UpdateGraphic(); }

void Toggle::UpdateGraphic() {
  if (Graphic* g = graphic.get()) g->SetEnabled(isOn_);
}

// --- Slider ---

float Slider::normalizedValue() const {
  // Equal limits would divide by zero. Reversed limits work: from 10 to 0, the value 7.5 gives
  // 0.25.
  if (maxValue == minValue) return 0;
  return std::clamp((value_ - minValue) / (maxValue - minValue), 0.0f, 1.0f);
}

void Slider::SetNormalizedValue(float n) { SetValue(minValue + (maxValue - minValue) * std::clamp(n, 0.0f, 1.0f)); }

void Slider::SetValue(float v) { Set(v, true); }
void Slider::SetValueWithoutNotify(float v) { Set(v, false); }

void Slider::Set(float v, bool notify) {
  // std::clamp needs its bounds in order, and minValue may be the larger one.
  const float lo = std::min(minValue, maxValue), hi = std::max(minValue, maxValue);
  v = std::clamp(v, lo, hi);
  if (wholeNumbers) v = std::round(v);
  const bool changed = v != value_;
  value_ = v;
  // Runs even for an unchanged value, so that new limits or a new direction show after the next
  // set.
  UpdateVisuals();
  if (changed && notify) onValueChanged.Invoke(value_);
}

void Slider::UpdateVisuals() {
  const bool horizontal = direction == SliderDirection::LeftToRight || direction == SliderDirection::RightToLeft;
  const bool reverse = direction == SliderDirection::RightToLeft || direction == SliderDirection::TopToBottom;
  const float n = normalizedValue();
  // At n = 0.25 a left-to-right fill spans 0 to 0.25 and a right-to-left one 0.75 to 1, with the
  // handle at 0.25 or 0.75. Anchors on the other axis keep their values.
  if (UIRect* f = fillRect.get()) {
    Vec2 min = f->anchorMin(), max = f->anchorMax();
    SetAxis(min, horizontal, reverse ? 1 - n : 0);
    SetAxis(max, horizontal, reverse ? 1 : n);
    f->SetAnchors(min, max);
  }
  if (UIRect* h = handleRect.get()) {
    Vec2 min = h->anchorMin(), max = h->anchorMax();
    SetAxis(min, horizontal, reverse ? 1 - n : n);
    SetAxis(max, horizontal, reverse ? 1 - n : n);
    h->SetAnchors(min, max);
  }
}

void Slider::UpdateFromPointer(const PointerEventData& e) {
  UIRect* track = TrackOf(handleRect, fillRect, gameObject());
  auto local = track->ScreenPointToLocalPoint(e.position, e.pressEventCamera());
  if (!local) return;
  const bool horizontal = direction == SliderDirection::LeftToRight || direction == SliderDirection::RightToLeft;
  const bool reverse = direction == SliderDirection::RightToLeft || direction == SliderDirection::TopToBottom;
  const Rect r = track->rect();
  const float len = horizontal ? r.width : r.height;
  if (len <= 0) return;
  // Measured from the track's low edge: with r.x = -50, width 200 and a local x of 100, n is 150 /
  // 200 = 0.75, which a right-to-left slider turns into 0.25.
  float n = (Axis(*local, horizontal) - (horizontal ? r.x : r.y)) / len;
  n = std::clamp(n, 0.0f, 1.0f);
  SetNormalizedValue(reverse ? 1 - n : n);
}

void Slider::OnPointerDown(PointerEventData& e) {
  // Selection comes first and may run other objects' handlers, so IsInteractable is asked again
  // before the value moves.
  Selectable::OnPointerDown(e);
  if (e.button == PointerButton::Left && IsInteractable()) UpdateFromPointer(e);
}

void Slider::OnDrag(PointerEventData& e) {
  if (e.button == PointerButton::Left && IsInteractable()) UpdateFromPointer(e);
}

// --- Scrollbar ---

void Scrollbar::SetValue(float v) { Set(v, true); }
void Scrollbar::SetValueWithoutNotify(float v) { Set(v, false); }

void Scrollbar::Set(float v, bool notify) {
  v = std::clamp(v, 0.0f, 1.0f);
  // N steps give N - 1 intervals: with 5 steps, 0.6 becomes round(2.4) / 4 = 0.5. A single step
  // would divide by zero and is treated as continuous.
  if (numberOfSteps > 1)
    v = std::round(v * static_cast<float>(numberOfSteps - 1)) / static_cast<float>(numberOfSteps - 1);
  const bool changed = v != value_;
  value_ = v;
  UpdateVisuals();
  if (changed && notify) onValueChanged.Invoke(value_);
}

void Scrollbar::SetSize(float s) {
  // Resizing keeps the value and runs no handlers; the handle is just laid out again.
  size_ = std::clamp(s, 0.0f, 1.0f);
  UpdateVisuals();
}

void Scrollbar::UpdateVisuals() {
  UIRect* h = handleRect.get();
  if (!h) return;
  const bool horizontal = direction == ScrollbarDirection::LeftToRight || direction == ScrollbarDirection::RightToLeft;
  const bool reverse = direction == ScrollbarDirection::RightToLeft || direction == ScrollbarDirection::TopToBottom;
  // The handle travels over the part of the track it does not cover. Value 0.25 and size 0.2 give
  // a movement of 0.2, so the anchors are 0.2 to 0.4, or 0.6 to 0.8 when reversed.
  const float movement = value_ * (1 - size_);
  Vec2 min = h->anchorMin(), max = h->anchorMax();
  SetAxis(min, horizontal, reverse ? 1 - movement - size_ : movement);
  SetAxis(max, horizontal, reverse ? 1 - movement : movement + size_);
  h->SetAnchors(min, max);
}

void Scrollbar::OnBeginDrag(PointerEventData& e) {
  grabOffset_ = {};
  UIRect* h = handleRect.get();
  if (!h || e.button != PointerButton::Left || !IsInteractable()) return;
  // Records how far from the handle's centre it was grabbed, so it does not jump under the
  // pointer. The press position is used because the pointer has moved by the time a drag begins. A
  // press outside the handle leaves the offset zero, and the handle then centres on the pointer.
  if (h->ContainsScreenPoint(e.pressPosition, e.pressEventCamera())) {
    if (auto local = h->ScreenPointToLocalPoint(e.pressPosition, e.pressEventCamera())) {
      const Rect r = h->rect();
      grabOffset_ = *local - Vec2{r.x + r.width * 0.5f, r.y + r.height * 0.5f};
    }
  }
}

void Scrollbar::OnDrag(PointerEventData& e) {
  UIRect* h = handleRect.get();
  if (!h || e.button != PointerButton::Left || !IsInteractable()) return;
  UIRect* track = h->parentRect();
  if (!track) return;
  auto local = track->ScreenPointToLocalPoint(e.position, e.pressEventCamera());
  if (!local) return;
  const bool horizontal = direction == ScrollbarDirection::LeftToRight || direction == ScrollbarDirection::RightToLeft;
  const bool reverse = direction == ScrollbarDirection::RightToLeft || direction == ScrollbarDirection::TopToBottom;
  const Rect r = track->rect();
  const float len = horizontal ? r.width : r.height;
  const float remaining = len * (1 - size_);
  // A handle that fills the track has nowhere to go, and the division below would fail.
  if (remaining <= 0) return;
  // Finds the handle's low edge from its centre. On a track of 200 with size 0.2, a pointer 100
  // from the start and no grab offset gives 100 - 20 = 80, and 80 / 160 = 0.5. SetValue clamps
  // results beyond the ends.
  const float corner = Axis(*local - grabOffset_, horizontal) - (horizontal ? r.x : r.y) - len * size_ * 0.5f;
  const float v = corner / remaining;
  SetValue(reverse ? 1 - v : v);
}

// --- InputField ---

void InputField::SetText(std::string t) { Apply(std::move(t), true); }
void InputField::SetTextWithoutNotify(std::string t) { Apply(std::move(t), false); }

void InputField::Apply(std::string t, bool notify) {
  if (characterLimit > 0) {
    std::u32string u = DecodeUtf8(t);
    // The limit counts code points, so a cut cannot split a multi-byte character. Text within the
    // limit keeps its original bytes.
    if (u.size() > static_cast<size_t>(characterLimit)) {
      u.resize(static_cast<size_t>(characterLimit));
      t = EncodeUtf8(u);
    }
  }
  const bool changed = t != text_;
  text_ = std::move(t);
  UpdateLabel();
  if (changed && notify) onValueChanged.Invoke(text_);
}

void InputField::UpdateLabel() {
  if (Text* label = textComponent.get()) label->SetText(text_);
  if (Graphic* p = placeholder.get()) p->SetEnabled(text_.empty());
}

bool InputField::Accepts(char32_t c, const std::u32string& current) const {
  // Control characters, line breaks included, are refused for every content type. This filter
  // applies to typing; SetText does not pass through it.
  if (c < 0x20 || c == 0x7F) return false;
  const bool digit = c >= U'0' && c <= U'9';
  switch (contentType) {
    case ContentType::Standard:
      return true;
    case ContentType::IntegerNumber:
      // Typing appends at the end, so an empty text means the minus sign would come first.
      return digit || (c == U'-' && current.empty());
    case ContentType::DecimalNumber:
      return digit || (c == U'-' && current.empty()) || (c == U'.' && current.find(U'.') == std::u32string::npos);
    case ContentType::Alphanumeric:
      return digit || (c >= U'a' && c <= U'z') || (c >= U'A' && c <= U'Z');
  }
  return false;
}

void InputField::TypeText(std::string_view utf8) {
  if (!focused_ || readOnly || !IsInteractable()) return;
  std::u32string current = DecodeUtf8(text_);
  for (char32_t c : DecodeUtf8(utf8)) {
    if (characterLimit > 0 && current.size() >= static_cast<size_t>(characterLimit)) break;
    // Each character is judged against the text as grown so far: typing "-1.2.3" into an empty
    // decimal field leaves "-1.23". The whole batch then reaches the handlers as one change.
    if (Accepts(c, current)) current.push_back(c);
  }
  Apply(EncodeUtf8(current), true);
}

void InputField::Backspace() {
  if (!focused_ || readOnly || !IsInteractable() || text_.empty()) return;
  std::u32string current = DecodeUtf8(text_);
  // Removes a whole code point, however many bytes it takes in text_.
  current.pop_back();
  Apply(EncodeUtf8(current), true);
}

void InputField::ActivateInputField() {
  if (!IsInteractable()) return;
  // A read-only field can still take focus; readOnly is checked where text is edited.
  focused_ = true;
}

void InputField::DeactivateInputField() {
  // Ending twice, for example from code and then by deselection, reports onEndEdit once. The flag
  // is cleared before the handlers run, so they see the field as unfocused.
  if (!focused_) return;
  focused_ = false;
  onEndEdit.Invoke(text_);
}

void InputField::OnPointerClick(PointerEventData& e) {
  if (e.button != PointerButton::Left) return;
  // Needed besides OnSelect: a field that is still selected but was deactivated from code gets no
  // new select event, since selecting the same object again does nothing.
  ActivateInputField();
}

// Focus is dropped without onEndEdit, and a later deselection finds nothing to end.
void InputField::OnDisable() { focused_ = false; }

}  // namespace engine
