#pragma once
// Clock texts and Unix time for the game, sprites made from shipped textures, and two text clean-ups.
// "Local" times come from the engine's local clock, "UTC" from its wall clock.

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>

#include "engine/Assets.h"
#include "engine/Object.h"
#include "engine/Sequence.h"

namespace engine {
class Image;
struct LocalDateTime;
}  // namespace engine

class Common {
 public:
  // UTC now in whole Unix seconds, rounded to the nearest second (a tie goes to the even number), as text.
  static std::string GetTimeStamp();
  // 100 ns ticks as whole seconds, rounded to the nearest second (a tie goes to the even number).
  static int64_t RoundedSeconds(int64_t ticks);
  // GetTimeStamp as a number (64-bit: no overflow in 2038).
  static int64_t GetNowTime();
  // Local time as the number mmssfff (minutes, seconds, milliseconds): at most 5959999.
  static int GetNowTime_FF();
  // Local time as "yyyy.MM.dd HH:mm:ss".
  static std::string GetNowTimeyyyyMMddHHmmss();
  // Local date as "yyyyMMdd".
  static std::string GetNowTime_Day();
  // Local time as "HH_mm_ss".
  static std::string GetNowTime_Hours();
  // Local time as "yyyyMMddHHmm".
  static std::string GetNowTime2();
  // Whole seconds from `earlierTicks` (local 100 ns ticks) to the local now, truncated toward zero.
  static int64_t TickLapseSecond(int64_t earlierTicks);

  // The local time in a date format: yyyy year, MM month, dd day, HH hour 00-23, mm minute, ss second, fff
  // milliseconds, each zero-padded to its letter count; every other character is copied.
  static std::string FormatLocalNow(std::string_view format);
  static std::string FormatDateTime(std::string_view format, const engine::LocalDateTime& t, int milliseconds);

  // A sprite over (0, 0, width, height) of the shipped texture at the resource path, pivot at the centre;
  // null when there is no such texture.
  static std::shared_ptr<engine::Sprite> GetResourcesSprite(std::string_view path, float width, float height);
  // The same over the whole texture.
  static std::shared_ptr<engine::Sprite> GetResourcesSprite(std::string_view path);

  // Loads the sprite at the resource path without blocking, looking once per frame; once it is loaded, and
  // only if the image still exists and its object is active in the scene, shows it as the image's override
  // sprite (nothing when the asset is not a sprite). Start it on a component (engine::StartSequence).
  static engine::Sequence SetSpriteAsync(engine::Handle<engine::Image> image, std::string path);

  // Every "_" replaced by a space.
  static std::string ReplaceText(std::string_view text);
  // Every backslash followed by "n" replaced by a line feed.
  static std::string ReplaceTextLine(std::string_view text);
};
