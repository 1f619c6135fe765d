#include "engine/Storage.h"

#include <fcntl.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <cstring>
#include <fstream>
#include <sstream>

namespace engine {

namespace fs = std::filesystem;

namespace {

std::string Errno(const char* what, const fs::path& p) {
  return std::string(what) + " " + p.string() + ": " + std::strerror(errno);
}

bool WriteAll(int fd, std::string_view text) {
  const char* data = text.data();
  size_t left = text.size();
  while (left > 0) {
    ssize_t n = ::write(fd, data, left);
    if (n < 0) {
      if (errno == EINTR) continue;
      return false;
    }
    data += n;
    left -= static_cast<size_t>(n);
  }
  return true;
}

void SyncDir(const fs::path& dir) {
  int fd = ::open(dir.empty() ? "." : dir.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (fd >= 0) {
    ::fsync(fd);
    ::close(fd);
  }
}

}  // namespace

WriteResult AtomicWriteFile(const fs::path& path, std::string_view text) {
  static std::atomic<uint64_t> counter{0};
  const fs::path dir = path.parent_path();
  // Built by appending: g++ 12 warns falsely (-Wrestrict) on "literal" + std::string at -O3.
  std::string tmpName = ".";
  tmpName += path.filename().string();
  tmpName += ".tmp-";
  tmpName += std::to_string(::getpid());
  tmpName += '-';
  tmpName += std::to_string(counter++);
  const fs::path tmp = dir / tmpName;
  int fd = ::open(tmp.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
  if (fd < 0) return {false, Errno("cannot create", tmp)};
  if (!WriteAll(fd, text) || ::fsync(fd) != 0) {
    WriteResult r{false, Errno("cannot write", tmp)};
    ::close(fd);
    ::unlink(tmp.c_str());
    return r;
  }
  if (::close(fd) != 0) {
    WriteResult r{false, Errno("cannot close", tmp)};
    ::unlink(tmp.c_str());
    return r;
  }
  if (::rename(tmp.c_str(), path.c_str()) != 0) {
    WriteResult r{false, Errno("cannot replace", path)};
    ::unlink(tmp.c_str());
    return r;
  }
  SyncDir(dir);
  return {};
}

fs::path DefaultPersistentPath(const std::string& folderName) {
  if (const char* x = std::getenv("XDG_DATA_HOME"); x && *x) return fs::path(x) / folderName;
  if (const char* h = std::getenv("HOME"); h && *h) return fs::path(h) / ".local" / "share" / folderName;
  return fs::current_path() / (folderName + "-data");
}

Storage::Storage(fs::path persistent, fs::path cache)
    : persistent_(std::move(persistent)),
      cache_(std::move(cache)),
      persistentStr_(persistent_.string()),
      cacheStr_(cache_.string()) {}

std::optional<std::string> Storage::ReadText(const fs::path& path) const {
  std::ifstream in(path, std::ios::binary);
  if (!in) return std::nullopt;
  std::ostringstream ss;
  ss << in.rdbuf();
  if (in.bad()) return std::nullopt;
  std::string s = ss.str();
  if (s.size() >= 3 && static_cast<unsigned char>(s[0]) == 0xEF && static_cast<unsigned char>(s[1]) == 0xBB &&
      static_cast<unsigned char>(s[2]) == 0xBF)
    s.erase(0, 3);
  return s;
}

WriteResult Storage::WriteText(const fs::path& path, std::string_view text) {
  if (failWrites_) return {false, "writes are failing (simulated): " + path.string()};
  return AtomicWriteFile(path, text);
}

WriteResult Storage::AppendText(const fs::path& path, std::string_view text) {
  if (failWrites_) return {false, "writes are failing (simulated): " + path.string()};
  int fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_APPEND | O_CLOEXEC, 0644);
  if (fd < 0) return {false, Errno("cannot open", path)};
  bool ok = WriteAll(fd, text);
  WriteResult r = ok ? WriteResult{} : WriteResult{false, Errno("cannot append", path)};
  ::close(fd);
  return r;
}

bool Storage::Exists(const fs::path& path) const {
  std::error_code ec;
  return fs::exists(path, ec);
}

bool Storage::IsDirectory(const fs::path& path) const {
  std::error_code ec;
  return fs::is_directory(path, ec);
}

WriteResult Storage::CreateDirectory(const fs::path& path) {
  if (failWrites_) return {false, "cannot create folder (simulated): " + path.string()};
  std::error_code ec;
  // The nearest folder that exists already: the new entries below it are made durable after creation.
  fs::path existing = path;
  while (!existing.empty() && !fs::exists(existing, ec)) existing = existing.parent_path();
  const bool made = fs::create_directories(path, ec);
  if (ec && !fs::is_directory(path)) return {false, "cannot create folder " + path.string() + ": " + ec.message()};
  if (made)
    for (fs::path dir = path.parent_path(); !dir.empty(); dir = dir.parent_path()) {
      SyncDir(dir);
      if (dir == existing || dir == dir.parent_path()) break;
    }
  return {};
}

bool Storage::Delete(const fs::path& path) {
  std::error_code ec;
  return fs::remove_all(path, ec) > 0 && !ec;
}

WriteResult Storage::Rename(const fs::path& from, const fs::path& to) {
  if (failWrites_) return {false, "cannot rename (simulated): " + from.string()};
  std::error_code ec;
  fs::rename(from, to, ec);
  if (ec) return {false, "cannot rename " + from.string() + ": " + ec.message()};
  SyncDir(to.parent_path());
  return {};
}

WriteResult Storage::Copy(const fs::path& from, const fs::path& to) {
  // Raw bytes: ReadText drops a BOM, a copy must not.
  std::ifstream in(from, std::ios::binary);
  if (!in) return {false, "cannot read " + from.string()};
  std::ostringstream ss;
  ss << in.rdbuf();
  return WriteText(to, ss.str());
}

std::vector<std::string> Storage::List(const fs::path& dir, std::string_view suffix) const {
  std::vector<std::string> out;
  std::error_code ec;
  for (fs::directory_iterator it(dir, ec), end; !ec && it != end; it.increment(ec)) {
    std::string name = it->path().filename().string();
    if (suffix.empty() || name.ends_with(suffix)) out.push_back(std::move(name));
  }
  std::sort(out.begin(), out.end());
  return out;
}

bool Storage::DeleteContents(const fs::path& dir) {
  std::error_code ec;
  bool ok = true;
  for (fs::directory_iterator it(dir, ec), end; !ec && it != end; it.increment(ec)) {
    std::error_code ec2;
    fs::remove_all(it->path(), ec2);
    ok = ok && !ec2;
  }
  return ok && !ec;
}

}  // namespace engine
