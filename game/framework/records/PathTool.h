#pragma once
// Folders of the storage locations and path joining.

#include <string>
#include <string_view>

#include "game/framework/pool/LoadState.h"

class PathTool {
 public:
  // The folder of a location followed by "/": Persistent the app's private storage folder, Catch its temporary
  // cache folder, Resource and Streaming the shipped asset folder.
  static std::string GetPath(ResLoadLocation location);
  // GetPath(location) followed by the relative path.
  static std::string GetAbsolutePath(ResLoadLocation location, std::string_view relativePath);
  // folder + "/" + fileName + "." + extension.
  static std::string GetRelativelyPath(std::string_view folder, std::string_view fileName, std::string_view extension);
};
