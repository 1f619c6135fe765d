/*
 * Sells one kind of booster in packs of 1, 3 or 9 for coins. InitBuyProp has to run first: it
 * stores the booster id in propID and fills icons, prices and texts for it. A pack button then
 * reaches BuyProp, which reads the price from the table again, checks the balance, charges,
 * credits the boosters, announces and logs the sale, and closes the window. The template at the
 * end adds the widgets to a plain window and ties each button to its pack.
 */
#include "game/level/BuyPropWindow.h"

#include <charconv>
#include <optional>
#include <stdexcept>

#include "engine/Log.h"
#include "engine/ui/Graphic.h"
#include "engine/ui/UIRect.h"
#include "game/app/TemplateWidgets.h"
#include "game/framework/core/GlobalEvent.h"
#include "game/framework/language/LanguageManager.h"
#include "game/framework/ui/UIManager.h"
#include "game/gamedata/UserData.h"
#include "game/gamedata/tables/DataConfigBuyProp.h"
#include "game/level/GameScene.h"
#include "game/meta/GameShopWindow.h"
#include "game/sdk/AliyunLog.h"

namespace {

// Booster ids run from 1 to 6; the same bounds drive the icon registration below.
constexpr int kMinProp = 1;
constexpr int kMaxProp = 6;

bool ValidProp(int id) { return id >= kMinProp && id <= kMaxProp; }

// The raw price cell of a booster's row, or nothing for an id without a row.
std::optional<std::string> PriceCell(int id, ConfigBuyPropType column) {
  // Checked before the lookup, so an id such as 0 or 7 never becomes a row key.
  if (!ValidProp(id)) return std::nullopt;
  return DataConfigBuyProp::Instance().GetContentByKeyAndType(BuyPropWindow::RowKey(id), column);
}

// The whole cell must be a non-negative int: "300" gives 300, while "", "300g", " 300", "-5" and a
// number too big for int give nothing. "0" is accepted as a price.
std::optional<int> ParsePrice(const std::string& cell) {
  int value = 0;
  const auto [end, ec] = std::from_chars(cell.data(), cell.data() + cell.size(), value);
  if (ec != std::errc() || end != cell.data() + cell.size() || value < 0) return std::nullopt;
  return value;
}

// Needs the prop enumerators to be consecutive: id 3 becomes prop1 + 2. The id must already be
// valid, as nothing is checked here.
EMProps PropOf(int id) { return static_cast<EMProps>(static_cast<int>(EMProps::prop1) + id - 1); }

EMUsePropLocaltion UseOf(int id) {
  return static_cast<EMUsePropLocaltion>(static_cast<int>(EMUsePropLocaltion::prop1) + id - 1);
}

}  // namespace

// Stores the id unchecked. One outside 1 to 6 leaves the price and info texts as they were, and
// BuyProp later refuses to sell.
void BuyPropWindow::InitBuyProp(int id) {
  propID = id;
  const std::string number = std::to_string(id);
  engine::Assets& assets = engine().assets();
  // The large picture uses the "c" variant, the three pack buttons the "a" variant.
  if (engine::Image* icon = propIcon.get()) icon->SetSprite(assets.LoadSprite("Prop/target_icon_" + number + "c"));
  for (engine::Image* icon : {propIcon1.get(), propIcon2.get(), propIcon3.get()})
    if (icon) icon->SetSprite(assets.LoadSprite("Prop/target_icon_" + number + "a"));
  const std::pair<engine::Text*, ConfigBuyPropType> prices[] = {{propText1.get(), ConfigBuyPropType::Price1},
                                                                {propText2.get(), ConfigBuyPropType::Price3},
                                                                {propText3.get(), ConfigBuyPropType::Price9}};
  // Shows the cell as written in the table; only BuyProp parses it as a number.
  for (const auto& [text, column] : prices)
    if (const auto cell = PriceCell(id, column); cell && text) text->SetText(*cell);
  if (engine::Text* t = BuyProp_title.get()) t->SetText(LanguageManager::GetTextByKey(LanguageENKey::BuyProp_title));
  // The id is tested first because the text key is built from it, and only ids 1 to 6 count as
  // boosters.
  if (engine::Text* t = BuyProp_propinfo.get(); t && ValidProp(id))
    t->SetText(LanguageManager::GetTextByKey(ParseTableEnum<LanguageENKey>("BuyProp_propinfo_" + number)));
}

void BuyPropWindow::BuyProp1() { BuyProp(1); }
void BuyPropWindow::BuyProp3() { BuyProp(3); }
void BuyPropWindow::BuyProp9() { BuyProp(9); }

// Expects 1, 3 or 9. Any other number would be charged at the Price9 column while num itself is
// credited.
void BuyPropWindow::BuyProp(int num) {
  const ConfigBuyPropType column = num == 1   ? ConfigBuyPropType::Price1
                                   : num == 3 ? ConfigBuyPropType::Price3
                                              : ConfigBuyPropType::Price9;
  const std::optional<std::string> cell = PriceCell(propID, column);
  const std::optional<int> price = cell ? ParsePrice(*cell) : std::nullopt;
  if (!price) {
    // A window without a booster or a broken price cell sells nothing.
    engine::LogError("BuyPropWindow: no price for booster " + std::to_string(propID));
    return;
  }
  UserData& user = UserData::Instance();
  // A balance equal to the price is enough. When short, the shop opens with nothing charged and
  // this window not closed.
  if (user.GetUserGold() < *price) {
    UIManager::OpenUIWindow<GameShopWindow>();
    return;
  }
  // Tallied only when a level scene exists; the sale itself works without one.
  if (GameScene* scene = GameScene::Instance()) scene->iGameConsumeCoinNum += *price;
  // The check above guarantees the balance cannot drop below 0, so the clamp in SetUserGold does
  // not come into play. This call also sends GoldChange.
  user.DelUserGold(*price);
  user.AddUserPropByID(propID, num);
  GlobalEvent::DispatchEvent(GameEventEnum::RefreshProp, {1});
  // A sale writes two records: this one holds the number of boosters gained, the one in Log the
  // coins spent.
  AliyunLog::Instance().PropLog(EMPropsGetLocaltion::coinsbuy, EMUsePropLocaltion::none, propID, num, true);
  Log(propID, *price, num);
  OnClickClose();
}

void BuyPropWindow::Log(int id, int gold, int num) {
  AliyunLog::Instance().PropLog(EMPropsGetLocaltion::none, UseOf(id), 8, gold, false);
  // Counts boosters, not sales: an x3 pack adds 3.
  if (GameScene* scene = GameScene::Instance()) scene->dicBuyPropCount[PropOf(id)] += num;
}

void RegisterBuyPropWindowTemplate(engine::Assets& assets) {
  for (int id = kMinProp; id <= kMaxProp; ++id) {
    const std::string path = "Prop/target_icon_" + std::to_string(id) + "c";
    auto tex = std::make_shared<engine::Texture>();
    tex->path = path;
    tex->name = path.substr(path.rfind('/') + 1);
    tex->width = tex->height = 180;
    assets.RegisterSprite(path, engine::Sprite::Create(tex, engine::Rect{0, 0, 180, 180}, {0.5f, 0.5f}));
  }
  templates::RegisterPlainWindow<BuyPropWindow>(assets, "BuyPropWindow");
  // A copy is taken because the next call registers another builder under the same path. The copy
  // lets the new builder create the plain window first and then extend it.
  const engine::TemplateBuilder plain = *assets.FindTemplate("UI/BuyPropWindow/BuyPropWindow");
  assets.RegisterTemplate(
      "UI/BuyPropWindow/BuyPropWindow", [plain](engine::Engine& eng, engine::Transform* parent) -> engine::GameObject& {
        engine::GameObject& obj = plain(eng, parent);
        obj.AddComponent<engine::Image>().SetColor({0, 0, 0, 0.6f});
        auto& window = *obj.GetComponent<BuyPropWindow>();
        engine::Handle<BuyPropWindow> self(window);
        // The plain template must supply "Content" with a "Text_Title" inside; both are used
        // without a check.
        engine::Transform& content = *obj.transform().Find("Content");
        content.gameObject().AddComponent<engine::Image>();
        auto text = [](engine::GameObject& o) { return o.GetComponent<engine::Text>(); };
        auto image = [](engine::GameObject& o) { return &o.AddComponent<engine::Image>(); };
        window.BuyProp_title = text(content.Find("Text_Title")->gameObject());
        window.propIcon = image(templates::Panel(eng, content, "propIcon", {0, 170}, {180, 180}));
        window.BuyProp_propinfo = text(templates::Label(eng, content, "BuyProp_propinfo", "", {0, 40}, {560, 70}, 28));
        using Buy = void (BuyPropWindow::*)();
        // One row per pack, joining its button, count caption and handler to the window handles
        // the loop fills. Row order sets the left-to-right order at x = -200, 0 and 200.
        const struct {
          const char* name;
          const char* count;
          float x;
          Buy buy;
          engine::Handle<engine::Image>* icon;
          engine::Handle<engine::Text>* price;
        } packs[] = {{"Btn_Buy1", "x1", -200, &BuyPropWindow::BuyProp1, &window.propIcon1, &window.propText1},
                     {"Btn_Buy3", "x3", 0, &BuyPropWindow::BuyProp3, &window.propIcon2, &window.propText2},
                     {"Btn_Buy9", "x9", 200, &BuyPropWindow::BuyProp9, &window.propIcon3, &window.propText3}};
        for (const auto& p : packs) {
          // Copied so the button's callback can keep it by value: packs is local and gone by the
          // time of a tap.
          const Buy buy = p.buy;
          engine::GameObject& btn =
              templates::Button(eng, content, p.name, p.count, {p.x, -170}, {180, 260}, [self, buy] {
                if (BuyPropWindow* w = self.get()) (w->*buy)();
              });
          // Moves the count caption between the icon at y = 60 and the price at y = -90.
          engine::RectOf(btn.transform().Find("Text")->gameObject()).SetAnchoredPosition({0, -20});
          *p.icon = image(templates::Panel(eng, btn.transform(), "propIcon", {0, 60}, {100, 100}));
          *p.price = text(templates::Label(eng, btn.transform(), "propText", "", {0, -90}, {170, 60}, 30));
          window.m_objectList.emplace_back(&btn);
        }
        templates::Button(eng, content, "Btn_Close", "X", {270, 340}, {80, 80}, [self] {
          if (BuyPropWindow* w = self.get()) w->OnClickClose();
        });
        return obj;
      });
}
