/*
 * Reads and writes whole files through the current engine's storage, and runs asset loads as
 * sequences that report once per frame. Reads go through ReadFile, which tells a missing file from
 * an unreadable one; writes go through CreateFile. Loads need a live component to run on, so
 * Instance makes it on demand and keeps its handle in per-engine state.
 */
#include "game/framework/pool/ResourceIOTool.h"

#include "engine/Current.h"
#include "engine/Engine.h"
#include "engine/Log.h"
#include "game/framework/core/EngineLocal.h"
#include "game/framework/records/FileTool.h"

namespace {

struct ResourceIOState {
  engine::Handle<ResourceIOTool> tool;
};

// Shared by the load's callbacks and the waiting sequence, so it lives as long as either still
// holds it.
struct Request {
  bool done = false;
  float progress = 0;
  std::shared_ptr<engine::Asset> asset;
};

}  // namespace

// Three outcomes: exists false; exists true with an error, also for a folder; or exists true with
// the text.
ResourceIOTool::FileText ResourceIOTool::ReadFile(std::string_view path) {
  engine::Storage& storage = engine::Current().storage();
  FileText out;
  out.exists = storage.Exists(path);
  if (!out.exists) return out;
  if (storage.IsDirectory(path)) {
    out.error = "is a folder: " + std::string(path);
    return out;
  }
  out.text = storage.ReadText(path);
  if (!out.text) out.error = "cannot read " + std::string(path);
  return out;
}

std::string ResourceIOTool::ReadStringByFile(std::string_view path) {
  FileText file = ReadFile(path);
  if (!file.exists) {
    engine::LogMessage("path dont exists ! : " + std::string(path));
    return {};
  }
  if (!file.text) {
    engine::LogMessage("Load text fail ! message:" + file.error);
    return {};
  }
  return std::move(*file.text);
}

engine::WriteResult ResourceIOTool::WriteStringByFile(std::string_view path, std::string_view text) {
  return CreateFile(path, text);
}

engine::WriteResult ResourceIOTool::CreateFile(std::string_view path, std::string_view bytes) {
  // The folder must exist first; if making it fails, the write is skipped and that error is the
  // one logged and returned.
  engine::WriteResult result = FileTool::CreatFilePath(path);
  if (result) result = engine::Current().storage().WriteText(path, bytes);
  if (!result) engine::LogError("File Create Fail! \n" + result.error);
  return result;
}

ResourceIOTool& ResourceIOTool::Instance() {
  auto& state = EngineLocal<ResourceIOState>();
  if (!state.tool) {
    engine::GameObject& obj = engine::Current().CreateObject("ResourceIO");
    obj.SetKeptAcrossScenes();
    state.tool = obj.AddComponent<ResourceIOTool>();
  }
  return *state.tool;
}

void ResourceIOTool::ResourceLoadAsync(std::string path, LoadCallBack callBack, engine::AssetKind kind) {
  ResourceIOTool& tool = Instance();
  engine::StartSequence(tool, tool.Load(std::move(path), kind, std::move(callBack)));
}

// The parameters are taken by value because the sequence outlives the call that started it.
engine::Sequence ResourceIOTool::Load(std::string path, engine::AssetKind kind, LoadCallBack callBack) {
  auto request = std::make_shared<Request>();
  engine().assets().LoadAsync(
      path, kind, [request](float p) { request->progress = p; },
      [request](std::shared_ptr<engine::Asset> asset) {
        request->done = true;
        request->asset = std::move(asset);
      });
  for (;;) {
    // Rewritten before each callBack, since all loads share m_loadState and another one may have
    // changed it since the last frame.
    m_loadState.isDone = request->done;
    m_loadState.progress = request->done ? 1.0f : request->progress;
    if (request->done) {
      callBack(m_loadState, request->asset);
      co_return;
    }
    callBack(m_loadState, nullptr);
    co_await engine::NextFrame{};
  }
}
