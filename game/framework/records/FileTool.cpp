/*
 * Creates a file's folder before a write and empties folders, through the current engine's
 * storage.
 */
#include "game/framework/records/FileTool.h"

#include <filesystem>

#include "engine/Current.h"
#include "engine/Engine.h"

engine::WriteResult FileTool::CreatFilePath(std::string_view filePath) {
  const std::filesystem::path folder = std::filesystem::path(filePath).parent_path();
  engine::Storage& storage = engine::Current().storage();
  // A bare name such as "a.txt" has no parent folder, so nothing needs creating.
  if (folder.empty() || storage.IsDirectory(folder)) return {};
  return storage.CreateDirectory(folder);
}

bool FileTool::DeleteDirectory(std::string_view path) {
  engine::Storage& storage = engine::Current().storage();
  if (!storage.IsDirectory(path)) return true;
  return storage.DeleteContents(path);
}
