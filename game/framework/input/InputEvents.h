#pragma once
// Typed UI input events. A UI event key is "<element key>.<control name>.<parameter>.<event type name>",
// for example "ShopWindow0.BtnBuy.2.Click"; a missing parameter leaves two dots in a row.

#include <string>
#include <string_view>

#include "engine/Types.h"

enum class InputUIEventType {
  Click = 0,
  Scroll = 1,
  PressDown = 2,
  PressUp = 3,
  LongPress = 4,
  BeginDrag = 5,
  Drag = 6,
  EndDrag = 7
};

std::string_view InputUIEventTypeName(InputUIEventType type);

// Builds a UI event key.
std::string MakeInputUIEventKey(std::string_view element, std::string_view control, std::string_view parameter,
                                InputUIEventType type);

class IInputEventBase {
 public:
  virtual ~IInputEventBase() = default;

  float m_t = 0;
  std::string m_eventKey;

  // The cached key, computed by the event kind on first use.
  const std::string& EventKey() {
    if (m_eventKey.empty()) m_eventKey = GetEventKey();
    return m_eventKey;
  }
  virtual void Reset() {
    m_t = 0;
    m_eventKey.clear();
  }

 protected:
  virtual std::string GetEventKey() const = 0;
};

class InputUIEventBase : public IInputEventBase {
 public:
  std::string m_name;      // element key
  std::string m_compName;  // control name
  InputUIEventType m_type = InputUIEventType::Click;
  std::string m_pram;  // parameter text

  void Reset() override {
    IInputEventBase::Reset();
    m_name.clear();
    m_compName.clear();
    m_pram.clear();
  }
  void Fill(std::string_view element, std::string_view control, std::string_view parameter) {
    m_name = element;
    m_compName = control;
    m_pram = parameter;
  }

 protected:
  std::string GetEventKey() const override { return MakeInputUIEventKey(m_name, m_compName, m_pram, m_type); }
};

class InputUIOnClickEvent : public InputUIEventBase {
 public:
  InputUIOnClickEvent() { m_type = InputUIEventType::Click; }
  static std::string GetEventKey(std::string_view element, std::string_view control, std::string_view parameter) {
    return MakeInputUIEventKey(element, control, parameter, InputUIEventType::Click);
  }

 protected:
  std::string GetEventKey() const override { return InputUIEventBase::GetEventKey(); }
};

// m_type tells PressDown, PressUp and LongPress apart; the key always ends in LongPress.
class InputUILongPressEvent : public InputUIEventBase {
 public:
  InputUILongPressEvent() { m_type = InputUIEventType::LongPress; }
  static std::string GetEventKey(std::string_view element, std::string_view control, std::string_view parameter) {
    return MakeInputUIEventKey(element, control, parameter, InputUIEventType::LongPress);
  }

 protected:
  std::string GetEventKey() const override { return GetEventKey(m_name, m_compName, m_pram); }
};

class InputUIOnScrollEvent : public InputUIEventBase {
 public:
  InputUIOnScrollEvent() { m_type = InputUIEventType::Scroll; }
  engine::Vec2 m_pos;
  void Reset() override {
    InputUIEventBase::Reset();
    m_pos = {};
  }
  static std::string GetEventKey(std::string_view element, std::string_view control, std::string_view parameter) {
    return MakeInputUIEventKey(element, control, parameter, InputUIEventType::Scroll);
  }

 protected:
  std::string GetEventKey() const override { return InputUIEventBase::GetEventKey(); }
};

// The three drag kinds carry the pointer position and its movement since the last event.
template <InputUIEventType Kind>
class InputUIDragEventOf : public InputUIEventBase {
 public:
  InputUIDragEventOf() { m_type = Kind; }
  engine::Vec2 m_dragPosition;
  engine::Vec2 m_delta;
  void Reset() override {
    InputUIEventBase::Reset();
    m_dragPosition = {};
    m_delta = {};
  }
  static std::string GetEventKey(std::string_view element, std::string_view control, std::string_view parameter) {
    return MakeInputUIEventKey(element, control, parameter, Kind);
  }

 protected:
  std::string GetEventKey() const override { return InputUIEventBase::GetEventKey(); }
};

class InputUIOnDragEvent : public InputUIDragEventOf<InputUIEventType::Drag> {};
class InputUIOnBeginDragEvent : public InputUIDragEventOf<InputUIEventType::BeginDrag> {};
class InputUIOnEndDragEvent : public InputUIDragEventOf<InputUIEventType::EndDrag> {};
