/*
 * Turns engine clock ticks into seconds and date texts, builds sprites from loaded textures and
 * tidies display text. The local time getters share one path: FormatLocalNow splits the ticks into
 * whole seconds and a sub-second rest, converts the seconds to calendar fields and lets
 * FormatDateTime write them by pattern. The Unix time getters start from the UTC ticks and round
 * instead of cutting. No state is kept here between calls; clock and assets come from the current
 * engine.
 */
#include "game/framework/utils/Common.h"

#include <charconv>
#include <cstdlib>

#include "engine/Clock.h"
#include "engine/Current.h"
#include "engine/Engine.h"
#include "engine/UI.h"

namespace {

constexpr int64_t kTicks = engine::kTicksPerSecond;

// Floor division and remainder (the remainder in [0, d)), for times before 1970 too.
void FloorDivMod(int64_t v, int64_t d, int64_t& q, int64_t& r) {
  // C++ division truncates toward zero, so a negative v can leave a negative remainder that needs
  // correcting: v = -1, d = 10 gives q = 0, r = -1, corrected to q = -1, r = 9.
  q = v / d;
  r = v % d;
  if (r < 0) {
    r += d;
    --q;
  }
}

// `value` in decimal, zero-padded to `width` digits (a minus sign in front of negative values).
std::string Padded(int64_t value, size_t width) {
  // The sign is set aside so the zeros land between it and the digits: -5 at width 2 gives "-05".
  // The width is a minimum; longer numbers are not cut.
  const bool negative = value < 0;
  std::string digits = std::to_string(negative ? -value : value);
  if (digits.size() < width) digits.insert(0, width - digits.size(), '0');
  return negative ? "-" + digits : digits;
}

}  // namespace

int64_t Common::RoundedSeconds(int64_t ticks) {
  int64_t seconds = 0, rest = 0;
  FloorDivMod(ticks, kTicks, seconds, rest);
  // An exact half goes up only from an odd second: 2.5 s stays 2, 3.5 s becomes 4. The test is !=
  // 0 because -3 % 2 is -1; -2.5 s floors to -3 and then steps up to -2.
  if (rest > kTicks / 2 || (rest == kTicks / 2 && seconds % 2 != 0)) ++seconds;
  return seconds;
}

std::string Common::GetTimeStamp() { return std::to_string(RoundedSeconds(engine::Current().clock().UtcTicks())); }

int64_t Common::GetNowTime() {
  const std::string text = GetTimeStamp();
  int64_t value = 0;
  std::from_chars(text.data(), text.data() + text.size(), value);
  return value;
}

std::string Common::FormatDateTime(std::string_view format, const engine::LocalDateTime& t, int milliseconds) {
  std::string out;
  // Each pass consumes one run of equal characters, so the index moves by the run length at the
  // bottom of the loop.
  for (size_t i = 0; i < format.size();) {
    const char c = format[i];
    size_t run = 1;
    while (i + run < format.size() && format[i + run] == c) ++run;
    switch (c) {
      case 'y':
        // Exactly two letters give the year within its century (2024 becomes "24"); other run
        // lengths give the whole year.
        out += Padded(run == 2 ? t.year % 100 : t.year, run);
        break;
      case 'M':
        out += Padded(t.month, run);
        break;
      case 'd':
        out += Padded(t.day, run);
        break;
      case 'H':
        out += Padded(t.hour, run);
        break;
      case 'm':
        out += Padded(t.minute, run);
        break;
      case 's':
        out += Padded(t.second, run);
        break;
      case 'f': {
        // The first `run` digits of the fraction of the second.
        std::string fraction = Padded(milliseconds, 3);
        // Cuts without rounding, or extends with zeros: 456 ms gives "45" for "ff" and "4560" for
        // "ffff".
        fraction.resize(run, '0');
        out += fraction;
        break;
      }
      default:
        // There is no quoting or escaping, so the letters y, M, d, H, m, s and f cannot appear as
        // plain text in a format.
        out.append(run, c);
    }
    i += run;
  }
  return out;
}

std::string Common::FormatLocalNow(std::string_view format) {
  const engine::Clock& clock = engine::Current().clock();
  int64_t seconds = 0, rest = 0;
  FloorDivMod(clock.LocalTicks(), kTicks, seconds, rest);
  // The rest lies within one second, so dividing by 10'000 ticks per millisecond gives 0 to 999.
  return FormatDateTime(format, engine::CivilFromUnixSeconds(seconds), static_cast<int>(rest / 10'000));
}

int Common::GetNowTime_FF() {
  const std::string text = FormatLocalNow("mmssfff");
  // Leading zeros vanish in the number: 05:07.042 gives "0507042" and then 507042. The value
  // starts again each hour and jumps at minute ends, so subtracting two of them does not give a
  // duration.
  return std::atoi(text.c_str());
}

std::string Common::GetNowTimeyyyyMMddHHmmss() { return FormatLocalNow("yyyy.MM.dd HH:mm:ss"); }

std::string Common::GetNowTime_Day() { return FormatLocalNow("yyyyMMdd"); }

std::string Common::GetNowTime_Hours() { return FormatLocalNow("HH_mm_ss"); }

std::string Common::GetNowTime2() { return FormatLocalNow("yyyyMMddHHmm"); }

int64_t Common::TickLapseSecond(int64_t earlierTicks) {
  // Both sides must be local ticks; a UTC value would shift the result by the zone offset.
  return (engine::Current().clock().LocalTicks() - earlierTicks) / kTicks;
}

std::shared_ptr<engine::Sprite> Common::GetResourcesSprite(std::string_view path, float width, float height) {
  std::shared_ptr<engine::Texture> texture = engine::Current().assets().LoadTexture(path);
  if (!texture) return nullptr;
  return engine::Sprite::Create(std::move(texture), engine::Rect{0, 0, width, height}, engine::Vec2{0.5f, 0.5f});
}

std::shared_ptr<engine::Sprite> Common::GetResourcesSprite(std::string_view path) {
  std::shared_ptr<engine::Texture> texture = engine::Current().assets().LoadTexture(path);
  if (!texture) return nullptr;
  // The size is read before the call because argument evaluation order is unspecified, and the
  // texture pointer may already be moved from.
  const auto width = static_cast<float>(texture->width);
  const auto height = static_cast<float>(texture->height);
  return engine::Sprite::Create(std::move(texture), engine::Rect{0, 0, width, height}, engine::Vec2{0.5f, 0.5f});
}

engine::Sequence Common::SetSpriteAsync(engine::Handle<engine::Image> image, std::string path) {
  // Shared with the load's callback, which may outlive this sequence when it is stopped.
  struct Load {
    // Kept apart from the asset so that a callback delivering null also ends the wait.
    bool done = false;
    std::shared_ptr<engine::Asset> asset;
  };
  auto load = std::make_shared<Load>();
  engine::Current().assets().LoadAsync(path, engine::AssetKind::Sprite, {}, [load](std::shared_ptr<engine::Asset> a) {
    load->asset = std::move(a);
    load->done = true;
  });
  while (!load->done) co_await engine::NextFrame{};
  // Resolved only after the wait, since the image may have been destroyed in the meantime.
  engine::Image* target = image.get();
  if (!target || !target->gameObject().activeInHierarchy()) co_return;
  if (auto sprite = std::dynamic_pointer_cast<engine::Sprite>(load->asset)) target->SetOverrideSprite(sprite);
}

std::string Common::ReplaceText(std::string_view text) {
  std::string out(text);
  for (char& c : out)
    if (c == '_') c = ' ';
  return out;
}

std::string Common::ReplaceTextLine(std::string_view text) {
  std::string out;
  out.reserve(text.size());
  for (size_t i = 0; i < text.size(); ++i) {
    // A lone backslash at the end is copied as it is. A doubled backslash is no escape: two
    // backslashes and an "n" give one backslash and a line feed.
    if (text[i] == '\\' && i + 1 < text.size() && text[i + 1] == 'n') {
      out += '\n';
      ++i;
    } else {
      out += text[i];
    }
  }
  return out;
}
