#include "game/board/Resolution.h"

#include "engine/Camera.h"
#include "engine/Engine.h"
#include "engine/Log.h"
#include "game/framework/core/EngineLocal.h"
#include "game/framework/tables/DataManage.h"

Resolution* Resolution::Instance() { return StaticInstance<Resolution>::Get(); }

void Resolution::OnCreate() {
  StaticInstance<Resolution>::Set(this);
  m_tranform = &transform();
}

void Resolution::InitScale() {
  const engine::Application& app = engine().app();
  const float aspect = static_cast<float>(app.screenWidth) / static_cast<float>(app.screenHeight);
  if (engine::Camera* camera = engine::Camera::Main(engine())) {
    const float cameraWidth = 2 * camera->orthographicSize * aspect;
    if (cameraWidth < devWidth)
      camera->orthographicSize = devWidth / (2 * aspect);
    else
      camera->orthographicSize = 1.8f * aspect * (devWidth / (2 * aspect));
  } else {
    engine::LogWarning("Resolution::InitScale(): no main camera");
  }
  transform().SetPosition({0, 0.4f - 0.38f * static_cast<float>(DataManage::Instance().GribHeight), 0});
}

float Resolution::GetPosY() const { return transform().position().y; }
