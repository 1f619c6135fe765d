#pragma once
// The audio service, a component of the kept object "[AudioManager]".

#include "engine/Object.h"

class AudioPlayManager : public engine::Component {
 public:
  static AudioPlayManager* Instance();

  // Load-time hook: "[AudioManager]" with the service, kept across scene changes.
  static void Init();
};
