/*
 * Builds paths by joining text; the root folders are asked from the current engine on each call,
 * and nothing checks that a path exists.
 */
#include "game/framework/records/PathTool.h"

#include "engine/Current.h"
#include "engine/Engine.h"

std::string PathTool::GetPath(ResLoadLocation location) {
  engine::Engine& eng = engine::Current();
  switch (location) {
    case ResLoadLocation::Persistent:
      return eng.storage().persistentDataPath() + "/";
    case ResLoadLocation::Catch:
      return eng.storage().temporaryCachePath() + "/";
    case ResLoadLocation::Resource:
    case ResLoadLocation::Streaming:
      break;
  }
  // Resource and Streaming share the asset root.
  return eng.assets().root().string() + "/";
}

std::string PathTool::GetAbsolutePath(ResLoadLocation location, std::string_view relativePath) {
  return GetPath(location) + std::string(relativePath);
}

std::string PathTool::GetRelativelyPath(std::string_view folder, std::string_view fileName,
                                        std::string_view extension) {
  std::string out(folder);
  out += '/';
  out += fileName;
  // The dot is added even when the extension is empty, so pass the extension without one.
  out += '.';
  out += extension;
  return out;
}
