#include "game/level/PlayWindow.h"

#include "game/app/ApplicationManager.h"
#include "game/app/GameEntry.h"
#include "game/app/TemplateWidgets.h"
#include "game/framework/ui/UIManager.h"

void PlayWindow::OnClickStart() {
  if (UIManager::GetIsExits(*this)) UIManager::CloseUIWindow(*this, false);
  GameEntry::ChangeScene(ApplicationManager::GameScene);
}

void RegisterPlayWindowTemplate(engine::Assets& assets) {
  templates::RegisterPlainWindow(assets, "PlayWindow", UIType::Normal, [](engine::GameObject& obj) -> UIWindowBase& {
    return obj.AddComponent<PlayWindow>();
  });
  const engine::TemplateBuilder plain = *assets.FindTemplate("UI/PlayWindow/PlayWindow");
  assets.RegisterTemplate(
      "UI/PlayWindow/PlayWindow", [plain](engine::Engine& eng, engine::Transform* parent) -> engine::GameObject& {
        engine::GameObject& obj = plain(eng, parent);
        auto* window = obj.GetComponent<PlayWindow>();
        engine::Handle<PlayWindow> self(window);
        engine::Transform& content = *obj.transform().Find("Content");
        engine::GameObject& start = templates::Button(eng, content, "Btn_Start", "Play", {0, -250}, {300, 110}, [self] {
          if (PlayWindow* w = self.get()) w->OnClickStart();
        });
        window->m_objectList.emplace_back(&start);
        return obj;
      });
}
