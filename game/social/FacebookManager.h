#pragma once
// The social-network login and the cloud save of progress.

#include "engine/Object.h"

class FacebookManager : public engine::Component {
 public:
  static FacebookManager* Instance();

  // Load-time hook: the kept object "[FacebookManager]" with the component.
  static void Init();

  // Mirrors of the player's progress into the cloud-save record: level, coins and the difficult level, each
  // with the upload date; the six booster counts, the next level chest, the star chest and the limited-time
  // chest's start level, without it. They do nothing while no cloud-save record is loaded, that is without a
  // social login; this stand-in never logs in, so there is never a record to mirror into. Virtual, so that a
  // test can watch what is mirrored.
  virtual void UpUserLevel();
  virtual void UpUserGold();
  virtual void UpUserDifficultLevel();
  virtual void UpUserProp();
  virtual void UpUserNextLevelBox();
  virtual void UpUserNextStarBox();
  virtual void UpUserNextXinshibaoxiang();

  void OnCreate() override;
  bool WantsUpdate() const override { return false; }
};
