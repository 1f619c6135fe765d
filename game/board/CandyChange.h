#pragma once
// The player's move: a touch on a piece dragged towards one of its four neighbours becomes a swap. Picks the
// two pieces, refuses pieces that may not move, decides whether the swap is valid and of which kind, animates
// the swap or the swap-back, spends the move and, after the swap animation, hands the pair to match
// detection or to the pair hooks. Its flags tell the turn loop that a swap is being resolved. It has no frame
// hook of its own: the turn loop calls OnUpdata while the board is not busy.

#include <cstdint>

#include "engine/Object.h"
#include "engine/Types.h"
#include "game/board/BoardTypes.h"
#include "game/framework/core/Singleton.h"

class Candy;

enum class ExchangeType {
  None = 0,     // a plain swap that made a match
  EX_C = 1,     // a colour bomb with any other piece
  EX_C_C = 2,   // two colour bombs
  EX_H_V = 3,   // two line specials
  EX_3_HV = 4,  // a line special with an area special
  EX_3_H = 5,   // the horizontal line special with a square special
  EX_3_V = 6,   // the vertical line special with a square special
  EX_F_T = 7,   // a square special with an area special
  EX_F_F = 8,   // two square specials
  EX_T_T = 9,   // two area specials
};

class CandyChange : public Singleton<CandyChange> {
 public:
  // Drag distance, in screen pixels, past which the neighbour is chosen.
  static constexpr float kDragThreshold = 40;

  Candy* SelectCandy = nullptr;
  Candy* ChangeCandy = nullptr;  // once set, the gesture is spent until the pointer is released
  bool isDebug = false;          // free-swap mode: no rule, no move spent, nothing matches or falls
  bool checkRemove = false;      // a valid swap waits for its resolution callback
  bool isSwitch = false;         // a valid swap is being resolved
  bool checkTrigger = false;     // resolved; the turn loop waits for a second quiet frame
  bool isSwitchMove = false;     // the swap animation runs; match detection waits
  bool isChange = false;         // re-entry guard of one swap attempt
  engine::Vec3 startFingerPos;
  engine::Vec3 nowFingerPos;
  bool exChangeSkill = false;

  // No swapping at all (a collection target is complete). Belongs to the current engine.
  static bool& bLockChange();

  // Forgets a gesture or swap left unfinished by a level that ended before its resolution (its timer went with
  // the scene), so the next level reads swaps again. Free-swap mode stays as it is.
  void ResetSwapState();

  void OnUpdata();
  bool isCanTouch() const;
  void CandySelecter();
  bool ChangeRuleChecker(Candy* candy1, Candy* candy2);
  static bool GetGroup(const Candy& candy1, const Candy& candy2, SkillType type1, SkillType type2);
  void PlaySwopEff(Candy* candy1, Candy* candy2);
  void CandyProcess(Candy* Candy1, Candy* Candy2, ExchangeType type);
  void CheckAffectD(Candy* candy1, Candy* candy2, int type);

  // The swap kind of two pieces: a colour bomb with anything first, then the first row of the pair table that
  // the two specials make in either order; None when one of them carries no special.
  static ExchangeType PairKind(const Candy& candy1, const Candy& candy2);

 private:
  // A piece held across the swap animation: it counts as gone once its object is destroyed or it went back
  // to its pool in between.
  struct Held {
    engine::Handle<Candy> piece;
    uint64_t recycle = 0;
    explicit Held(Candy* c);
    Candy* get() const;
  };
  void Resolve(const Held& candy1, const Held& candy2, ExchangeType kind);
};
