/*
 * Runs the two-stage quit of a level. ExitGameWindow::OnClickQuit either hands over to the win
 * streak window or goes straight to Quit, which the streak window's own quit button also uses, so
 * both ways out end in the same GameScene::GameLose. The scene's win and loss flags, the current
 * streak and the difficult-mode flag decide the path. RegisterExitGameWindowTemplates wraps the
 * plain window templates with the dimmed background, the labels and the buttons that call these
 * methods, and it has to run before either window can be opened in that form.
 */
#include "game/level/ExitGameWindow.h"

#include <string>
#include <utility>

#include "engine/ui/Graphic.h"
#include "engine/ui/UIRect.h"
#include "game/app/TemplateWidgets.h"
#include "game/framework/language/LanguageManager.h"
#include "game/framework/ui/UIManager.h"
#include "game/gamedata/UserData.h"
#include "game/gamedata/UserDataDifficult.h"
#include "game/level/ExitGameLianshengWindow.h"
#include "game/level/GameScene.h"
#include "game/meta/WindowAnimForms.h"

namespace {

// The quit of a window: nothing but its close once the level is won; otherwise the loss (recorded once).
void Quit(UIWindowBase& window) {
  // Without a scene there is neither a win to check nor a level to lose, so the call does nothing,
  // and the window is not closed either.
  GameScene* scene = GameScene::Instance();
  if (scene && scene->isWin) {
    window.OnClickClose();
    return;
  }
  if (scene) scene->GameLose(EMLevelState::pause_quit_quit);
}

}  // namespace

// Fills the three texts from the language table at opening, which is why the template builds them
// empty. A handle that no longer resolves is skipped.
void ExitGameWindow::OnOpen() {
  auto put = [](const engine::Handle<engine::Text>& text, LanguageENKey key) {
    if (engine::Text* t = text.get()) t->SetText(LanguageManager::GetTextByKey(key));
  };
  put(ExitGame_title, LanguageENKey::ExitGame_title);
  put(ExitGame_info, LanguageENKey::ExitGame_info);
  put(ExitGame_btn, LanguageENKey::ExitGame_btn);
}

// Offers the streak window only while the level is still undecided. Once it is won or lost, the
// click goes directly to Quit, which closes on a win and otherwise calls GameLose.
void ExitGameWindow::OnClickQuit() {
  const GameScene* scene = GameScene::Instance();
  const bool ended = scene && (scene->isWin || scene->isLose);
  if (!ended && UserData::Instance().GetNowWinningStreak() >= 1 && !UserDataDifficult::Instance().isDifficultLevel) {
    // This window closes before the streak window opens, so the two never stack. Return at once
    // afterwards, because going on to Quit would lose the level before the player has answered the
    // second question.
    UIManager::CloseUIWindow(*this);
    UIManager::OpenUIWindow<ExitGameLianshengWindow>();
    return;
  }
  Quit(*this);
}

// Picks the picture for the current streak. With no streak, no image or no sprites it returns
// early and leaves the image as it was built.
void ExitGameLianshengWindow::OnOpen() {
  const int streak = UserData::Instance().GetNowWinningStreak();
  engine::Image* image = PropImage.get();
  if (streak <= 0 || !image || lianshengSprite.empty()) return;
  // Streaks above 3 share the last picture: a streak of 5 gives min(5, 3) - 1 = 2, the third
  // sprite. The outer min keeps the index inside a shorter list, so with two sprites the same
  // streak gives 1.
  const size_t index = std::min<size_t>(static_cast<size_t>(std::min(streak, 3) - 1), lianshengSprite.size() - 1);
  image->SetSprite(lianshengSprite[index]);
  image->SetNativeSize();
}

void ExitGameLianshengWindow::OnClickQuit() { Quit(*this); }

engine::Sequence ExitGameLianshengWindow::EnterAnim(UIAnimCallBack animComplete, UICallBack callBack,
                                                    ObjectArray objs) {
  return windowanim::PassEnter(*this, std::move(animComplete), std::move(callBack), std::move(objs));
}

engine::Sequence ExitGameLianshengWindow::PauserAnim(UIAnimCallBack animComplete, UICallBack callBack,
                                                     ObjectArray objs) {
  return windowanim::PassPause(*this, std::move(animComplete), std::move(callBack), std::move(objs));
}

engine::Sequence ExitGameLianshengWindow::ExitAnim(UIAnimCallBack animComplete, UICallBack callBack, ObjectArray objs) {
  return windowanim::PassExit(*this, std::move(animComplete), std::move(callBack), std::move(objs));
}

// Registers each window in two passes: first the plain template, then a builder under the same
// path that calls the plain one and adds to its result.
void RegisterExitGameWindowTemplates(engine::Assets& assets) {
  templates::RegisterPlainWindow<ExitGameWindow>(assets, "ExitGameWindow");
  // Held by value, and copied again into the lambda, so that the new builder keeps calling the
  // plain one after the path is registered a second time. The dereference relies on
  // RegisterPlainWindow having just registered exactly this path.
  const engine::TemplateBuilder exitPlain = *assets.FindTemplate("UI/ExitGameWindow/ExitGameWindow");
  assets.RegisterTemplate(
      "UI/ExitGameWindow/ExitGameWindow",
      [exitPlain](engine::Engine& eng, engine::Transform* parent) -> engine::GameObject& {
        engine::GameObject& obj = exitPlain(eng, parent);
        obj.AddComponent<engine::Image>().SetColor({0, 0, 0, 0.6f});
        auto& window = *obj.GetComponent<ExitGameWindow>();
        // The button callbacks hold a handle and resolve it on each click, so a click that arrives
        // after the window is gone finds null and does nothing.
        engine::Handle<ExitGameWindow> self(window);
        // The plain template must supply "Content" with a "Text_Title" inside it; neither lookup
        // is checked.
        engine::Transform& content = *obj.transform().Find("Content");
        content.gameObject().AddComponent<engine::Image>();
        auto text = [](engine::GameObject& o) { return o.GetComponent<engine::Text>(); };
        window.ExitGame_title = text(content.Find("Text_Title")->gameObject());
        window.ExitGame_info = text(templates::Label(eng, content, "ExitGame_info", "", {0, 60}, {540, 120}, 30));
        engine::GameObject& quit = templates::Button(eng, content, "Btn_Quit", "", {0, -200}, {300, 110}, [self] {
          if (ExitGameWindow* w = self.get()) w->OnClickQuit();
        });
        window.ExitGame_btn = text(quit.transform().Find("Text")->gameObject());
        templates::Button(eng, content, "Btn_Close", "X", {270, 340}, {80, 80}, [self] {
          if (ExitGameWindow* w = self.get()) w->OnClickClose();
        });
        window.m_objectList.emplace_back(&quit);
        return obj;
      });

  std::vector<std::shared_ptr<engine::Sprite>> streaks;
  // The order of the pushes matters: OnOpen uses streak - 1 as the index, so liansheng_1 has to
  // land at 0 and liansheng_3 at 2.
  for (int k = 1; k <= 3; ++k) {
    const std::string path = "UI/ExitGameLianshengWindow/liansheng_" + std::to_string(k);
    auto tex = std::make_shared<engine::Texture>();
    tex->path = path;
    tex->name = path.substr(path.rfind('/') + 1);
    tex->width = tex->height = 200;
    auto s = engine::Sprite::Create(tex, engine::Rect{0, 0, 200, 200}, {0.5f, 0.5f});
    s->path = path;
    assets.RegisterSprite(path, s);
    streaks.push_back(s);
  }
  templates::RegisterPlainWindow<ExitGameLianshengWindow>(assets, "ExitGameLianshengWindow");
  const engine::TemplateBuilder streakPlain =
      *assets.FindTemplate("UI/ExitGameLianshengWindow/ExitGameLianshengWindow");
  assets.RegisterTemplate(
      "UI/ExitGameLianshengWindow/ExitGameLianshengWindow",
      [streakPlain, streaks](engine::Engine& eng, engine::Transform* parent) -> engine::GameObject& {
        engine::GameObject& obj = streakPlain(eng, parent);
        obj.AddComponent<engine::Image>().SetColor({0, 0, 0, 0.6f});
        auto& window = *obj.GetComponent<ExitGameLianshengWindow>();
        // Each window built gets its own list, but the sprites in it are shared with the one set
        // captured by this builder.
        window.lianshengSprite = streaks;
        engine::Handle<ExitGameLianshengWindow> self(window);
        engine::Transform& content = *obj.transform().Find("Content");
        content.gameObject().AddComponent<engine::Image>();
        // Unlike the texts of the first window, this title is set while the window is being built,
        // not in OnOpen.
        content.Find("Text_Title")
            ->gameObject()
            .GetComponent<engine::Text>()
            ->SetText(LanguageManager::GetTextByKey(LanguageENKey::ExitGame_tip2));
        window.PropImage =
            &templates::Panel(eng, content, "PropImage", {0, 60}, {200, 200}).AddComponent<engine::Image>();
        engine::GameObject& quit = templates::Button(eng, content, "Btn_Quit", "Quit", {0, -220}, {300, 110}, [self] {
          if (ExitGameLianshengWindow* w = self.get()) w->OnClickQuit();
        });
        templates::Button(eng, content, "Btn_Close", "X", {270, 340}, {80, 80}, [self] {
          if (ExitGameLianshengWindow* w = self.get()) w->OnClickClose();
        });
        window.m_objectList.emplace_back(&quit);
        return obj;
      });
}
