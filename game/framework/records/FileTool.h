#pragma once
// Folder helpers of the record store; all through the engine's storage.

#include <string_view>

#include "engine/Storage.h"

class FileTool {
 public:
  // Creates the folder part of a file path when it does not exist.
  static engine::WriteResult CreatFilePath(std::string_view filePath);
  // Deletes everything inside a folder (subfolders with their contents, files) and keeps the folder. False when
  // something could not be deleted; true for a missing folder.
  static bool DeleteDirectory(std::string_view path);
};
