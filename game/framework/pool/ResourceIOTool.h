#pragma once
// File reads and writes of the record store, and the asynchronous shipped-asset load of the resource loader.

#include <memory>
#include <optional>
#include <string>
#include <string_view>

#include "engine/Assets.h"
#include "engine/Object.h"
#include "engine/Sequence.h"
#include "engine/Storage.h"
#include "game/framework/pool/LoadState.h"

class ResourceIOTool : public engine::Component {
 public:
  // The progress of the asynchronous loads; every load updates it.
  LoadState m_loadState;

  // What reading a file found.
  struct FileText {
    bool exists = false;
    std::optional<std::string> text;  // nullopt when missing or unreadable
    std::string error;                // why an existing file could not be read
  };
  static FileText ReadFile(std::string_view path);

  // The whole text of a file (UTF-8, a leading byte-order mark skipped). A missing file gives "" and the log
  // line "path dont exists ! : <path>"; a read error gives "" and "Load text fail ! message:<error>".
  static std::string ReadStringByFile(std::string_view path);
  // The text as UTF-8 without a byte-order mark, through CreateFile.
  static engine::WriteResult WriteStringByFile(std::string_view path, std::string_view text);
  // Creates the folder of the path when missing, then replaces the whole file atomically. A failure is logged
  // as the error "File Create Fail! \n<message>" and returned.
  static engine::WriteResult CreateFile(std::string_view path, std::string_view bytes);

  // Loads a shipped asset over frames. `callBack` runs at once and then once per frame with the progress and no
  // asset, and a last time with the done state and the asset (null when there is none). The loads run on the
  // component of the object "ResourceIO", made on first use and kept across scenes.
  static void ResourceLoadAsync(std::string path, LoadCallBack callBack,
                                engine::AssetKind kind = engine::AssetKind::Template);

  bool WantsUpdate() const override { return false; }

 private:
  static ResourceIOTool& Instance();
  engine::Sequence Load(std::string path, engine::AssetKind kind, LoadCallBack callBack);
};
