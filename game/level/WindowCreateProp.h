#pragma once
// Builds the booster slots of a start or retry window from its template slot, once: a reopened window reuses
// its slots. Each copy is a new instance of the slot template, placed under the template slot's parent.

#include <string>
#include <vector>

#include "engine/Assets.h"
#include "engine/Object.h"

class SelectProp;

class WindowCreateProp : public engine::Component {
 public:
  static constexpr const char* kSlotTemplate = "UI/PlayWindow/SelectProp";

  engine::Handle<SelectProp> selectProp;  // the template slot, hidden once the slots are built
  std::vector<engine::Handle<SelectProp>> props;
  std::vector<engine::Handle<engine::GameObject>> vecProp;

  // Slots for boosters 1, 2 and 3, made the first time and initialised every time.
  void InitProp1_3();
  // Refreshes every slot.
  void UpProp();
  // One more slot, for booster 4, in neither list.
  void InitProp4_6();

  bool WantsUpdate() const override { return false; }

 private:
  SelectProp* MakeSlot();
};

// Registers the slot template (a 150 x 150 button with its icon, count, markers and lock looks).
void RegisterSelectPropTemplate(engine::Assets& assets);
