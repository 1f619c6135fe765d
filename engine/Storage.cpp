/*
 * Serves file operations either from disk, through POSIX calls and std::filesystem, or from the
 * maps in Memory; whether memory_ is set picks the branch. On disk, whole-file writes go through
 * AtomicWrite and end in SyncDir. Journals take another path: OpenAppend fills an AppendFile,
 * which AppendDurably and Truncate then need open. They share its state: the text ends at size_,
 * the file at capacity_, and a nonzero zeroTo_ marks where old text still to be zeroed ends. Disk
 * work runs inside Guarded, which turns an exception into the failed result it was handed.
 */
#include "engine/Storage.h"

#include <fcntl.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <cstring>
#include <fstream>
#include <map>
#include <set>
#include <sstream>
#include <utility>

#include "engine/Log.h"

namespace engine {

namespace fs = std::filesystem;

namespace {

// The default argument reads errno at the call, before the string building below can change it.
// Callers that do other system calls first pass the saved number instead.
std::string Errno(const char* what, const fs::path& p, int err = errno) {
  return std::string(what) + " " + p.string() + ": " + std::strerror(err);
}

// One write may take only part of the text, so the loop goes on from where it stopped. On false,
// errno still holds the reason and part of the text may already be in the file; empty text
// succeeds without a call.
bool WriteAll(int fd, std::string_view text) {
  const char* data = text.data();
  size_t left = text.size();
  while (left > 0) {
    ssize_t n = ::write(fd, data, left);
    if (n < 0) {
      // A signal came before any byte was written, so the same piece is tried again.
      if (errno == EINTR) continue;
      return false;
    }
    data += n;
    left -= static_cast<size_t>(n);
  }
  return true;
}

// Like WriteAll, but pwrite takes an explicit offset and leaves the descriptor's own position
// alone. Journals need this because their text ends before the file does.
bool WriteAllAt(int fd, std::string_view text, uint64_t at) {
  const char* data = text.data();
  size_t left = text.size();
  while (left > 0) {
    ssize_t n = ::pwrite(fd, data, left, static_cast<off_t>(at));
    if (n < 0) {
      if (errno == EINTR) continue;
      return false;
    }
    data += n;
    at += static_cast<uint64_t>(n);
    left -= static_cast<size_t>(n);
  }
  return true;
}

// Zeroes the bytes from `from` up to, but not including, `to`, and does nothing when the range is
// empty. A range of 150000 bytes takes writes of 65536, 65536 and 18928. Nothing is synced here;
// the caller does that where it matters.
bool ZeroRange(int fd, uint64_t from, uint64_t to) {
  static const std::string zeros(64 * 1024, '\0');
  while (from < to) {
    const size_t n = static_cast<size_t>(std::min<uint64_t>(to - from, zeros.size()));
    if (!WriteAllAt(fd, std::string_view(zeros.data(), n), from)) return false;
    from += n;
  }
  return true;
}

// Where the text of an append file ends (its first zero byte, else its end), and where its last byte that is
// not zero ends: past the text there may be old text that a cut did not finish zeroing, or the later part of
// an append that a crash tore.
struct TextExtent {
  // end is never above dirtyEnd; when they are equal, only zeros follow the text.
  uint64_t end = 0, dirtyEnd = 0;
};

// Scans the whole file, since bytes after the first zero matter too. For the 7 bytes "ab", two
// zeros, "cd", zero, end becomes 2 and dirtyEnd 6. On nullopt, errno tells why the read failed.
std::optional<TextExtent> ReadExtent(int fd, uint64_t size) {
  std::string buf(64 * 1024, '\0');
  TextExtent out;
  bool inText = true;
  for (uint64_t at = 0; at < size;) {
    const ssize_t n = ::pread(fd, buf.data(), buf.size(), static_cast<off_t>(at));
    if (n < 0) {
      if (errno == EINTR) continue;
      return std::nullopt;
    }
    if (n == 0) break;
    for (ssize_t i = 0; i < n; ++i) {
      if (buf[static_cast<size_t>(i)] != '\0') {
        // Moves on with every byte that is not zero, so after the scan it stands just past the
        // last one.
        out.dirtyEnd = at + static_cast<uint64_t>(i) + 1;
      } else if (inText) {
        inText = false;
        out.end = at + static_cast<uint64_t>(i);
      }
    }
    at += static_cast<uint64_t>(n);
  }
  // No zero byte was found: the text fills the file, as in one that was never extended with zeros,
  // or the file is empty.
  if (inText) out.end = out.dirtyEnd = size;
  return out;
}

// Journals grow to at least a multiple of this, so that many small appends share one extension.
constexpr uint64_t kAppendChunk = 64 * 1024;

// Returns 0 or an errno value. fdatasync may skip metadata that is not needed to read the data
// back, such as the modification time, so it suits writes inside space the file already has. A
// simulated fault returns before the sync.
int SyncFile(int fd, bool dataOnly, const StorageFaults* faults) {
  if (faults && faults->fileSync) return EIO;
  return (dataOnly ? ::fdatasync(fd) : ::fsync(fd)) == 0 ? 0 : errno;
}

WriteResult SyncDir(const fs::path& dir, const StorageFaults* faults) {
  // A bare file name has an empty parent path, which stands for the current folder.
  const fs::path p = dir.empty() ? fs::path(".") : dir;
  if (faults && faults->folderSync) return {false, Errno("cannot sync folder", p, EIO)};
  int fd = ::open(p.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (fd < 0) return {false, Errno("cannot open folder", p)};
  // The error is saved at once because close may overwrite errno.
  const int err = ::fsync(fd) == 0 ? 0 : errno;
  ::close(fd);
  // Some file systems cannot sync a folder at all; that is no failure of this write.
  if (err != 0 && err != EINVAL && err != ENOTSUP) return {false, Errno("cannot sync folder", p, err)};
  return {};
}

// Runs a storage operation; an exception (an allocation, a file system error) becomes a failed result.
template <class R, class F>
R Guarded(const char* what, const fs::path& p, R failed, F&& f) noexcept {
  try {
    return f();
  } catch (const std::exception& e) {
    // Building or logging the message can throw as well, and an exception leaving this noexcept
    // function would end the process. Losing the log line is the lesser harm.
    try {
      LogError(std::string("Storage: ") + what + " " + p.string() + ": " + e.what());
    } catch (...) {
    }
  } catch (...) {
  }
  return failed;
}

// Builds the result handed to Guarded. It is evaluated before Guarded's try block is entered, so
// it must catch its own exceptions; if even the message cannot be built, the error text stays
// empty.
WriteResult Failed(const char* what, const fs::path& p) {
  try {
    return {false, std::string(what) + " " + p.string() + ": unexpected error"};
  } catch (...) {
    return {false, {}};
  }
}

WriteResult AtomicWrite(const fs::path& path, std::string_view text, const StorageFaults* faults) {
  // Shared by all calls, so two writes of the same file at once in this process get different
  // temporary names; the process id keeps other processes apart. With process id 42, the first
  // write of a.json uses .a.json.tmp-42-0.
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
  // The data is synced before the rename below. Otherwise a power loss could leave the new name
  // pointing at a file whose contents never reached the disk.
  int err = WriteAll(fd, text) ? SyncFile(fd, false, faults) : errno;
  if (err != 0) {
    WriteResult r{false, Errno("cannot write", tmp, err)};
    ::close(fd);
    ::unlink(tmp.c_str());
    return r;
  }
  if (::close(fd) != 0) {
    // The message is built before unlink can change errno. The descriptor is not closed a second
    // time: Linux releases it even when close reports an error.
    WriteResult r{false, Errno("cannot close", tmp)};
    ::unlink(tmp.c_str());
    return r;
  }
  // Readers see either the whole old file or the whole new one. If the rename fails, the old file
  // is untouched and the temporary one is removed.
  if (::rename(tmp.c_str(), path.c_str()) != 0) {
    WriteResult r{false, Errno("cannot replace", path)};
    ::unlink(tmp.c_str());
    return r;
  }
  // A failure from here on comes after the replacement: path already holds the new text, though
  // the result says failed.
  return SyncDir(dir, faults);
}

}  // namespace

// There is no Storage here, hence no simulated faults to pass on.
WriteResult AtomicWriteFile(const fs::path& path, std::string_view text) {
  return Guarded("write", path, Failed("cannot write", path), [&] { return AtomicWrite(path, text, nullptr); });
}

// Tries XDG_DATA_HOME, then HOME, then the current folder; a variable set to an empty string
// counts as unset. With folderName Game and only HOME=/home/u set, the result is
// /home/u/.local/share/Game. The folder is not created here.
fs::path DefaultPersistentPath(const std::string& folderName) {
  if (const char* x = std::getenv("XDG_DATA_HOME"); x && *x) return fs::path(x) / folderName;
  if (const char* h = std::getenv("HOME"); h && *h) return fs::path(h) / ".local" / "share" / folderName;
  std::error_code ec;
  return fs::current_path(ec) / (folderName + "-data");
}

// --- AppendFile ---

AppendFile::AppendFile(AppendFile&& o) noexcept
    : fd_(std::exchange(o.fd_, -1)),
      inMemory_(std::exchange(o.inMemory_, false)),
      size_(std::exchange(o.size_, 0)),
      capacity_(std::exchange(o.capacity_, 0)),
      zeroTo_(std::exchange(o.zeroTo_, 0)),
      path_(std::move(o.path_)) {}

// Closes the file held so far, then takes over the other's state and leaves it closed, so that
// each descriptor has one owner and is closed once. Without the self check, Close would discard
// the very state about to be moved.
AppendFile& AppendFile::operator=(AppendFile&& o) noexcept {
  if (this != &o) {
    Close();
    fd_ = std::exchange(o.fd_, -1);
    inMemory_ = std::exchange(o.inMemory_, false);
    size_ = std::exchange(o.size_, 0);
    capacity_ = std::exchange(o.capacity_, 0);
    zeroTo_ = std::exchange(o.zeroTo_, 0);
    path_ = std::move(o.path_);
  }
  return *this;
}

AppendFile::~AppendFile() { Close(); }

// May be called repeatedly. path_ is kept, so that a later "journal not open" message can still
// name the file.
void AppendFile::Close() {
  if (fd_ >= 0) ::close(fd_);
  fd_ = -1;
  inMemory_ = false;
  size_ = capacity_ = zeroTo_ = 0;
}

// --- Storage ---

Storage::Storage(fs::path persistent, fs::path cache)
    : persistent_(std::move(persistent)),
      cache_(std::move(cache)),
      persistentStr_(persistent_.string()),
      cacheStr_(cache_.string()) {}

// The folders and files of an in-memory storage, by normal path.
struct Storage::Memory {
  // Each folder listed here has its parent folders listed too; MakeDirs relies on that.
  std::set<std::string> dirs;
  std::map<std::string, std::string> files;

  // Gives different spellings of a path one key: /a/b/../c/ becomes /a/c. This works on the text
  // alone, and the root keeps its slash.
  static std::string Key(const fs::path& p) {
    std::string k = p.lexically_normal().string();
    while (k.size() > 1 && k.back() == '/') k.pop_back();
    return k;
  }
  static std::string Parent(const std::string& key) { return fs::path(key).parent_path().string(); }
  bool HasDir(const std::string& key) const { return dirs.count(key) > 0; }
  // Adds the folder and those above it, stopping at the first one already known because everything
  // above that is known as well. For /a/b in an empty set it adds /a/b, /a and /.
  void MakeDirs(const std::string& key) {
    for (fs::path d = key; !d.empty(); d = d.parent_path()) {
      if (!dirs.insert(d.string()).second) break;
      if (d == d.parent_path()) break;
    }
  }
  // Whether `key` lies strictly inside folder `dir`.
  static bool Inside(const std::string& key, const std::string& dir) {
    // The slash check keeps /ab from counting as inside /a, while /a/b does. The root needs its
    // own case because its key already ends in the slash.
    return key.size() > dir.size() && key.compare(0, dir.size(), dir) == 0 && (dir == "/" || key[dir.size()] == '/');
  }
  // Removes `key` and everything inside it; whether anything was there.
  bool RemoveAll(const std::string& key) {
    bool any = files.erase(key) + dirs.erase(key) > 0;
    // The |= evaluates its right side even when `any` is already true; a short-circuiting || would
    // leave entries behind.
    any |= std::erase_if(files, [&](const auto& f) { return Inside(f.first, key); }) > 0;
    any |= std::erase_if(dirs, [&](const std::string& d) { return Inside(d, key); }) > 0;
    return any;
  }
  // Refuses what opening the file on disk would refuse: a path that is a folder, or one whose
  // parent folder does not exist. Otherwise it creates or replaces the file.
  WriteResult Put(const fs::path& path, std::string text) {
    const std::string k = Key(path);
    if (HasDir(k)) return {false, "cannot write " + path.string() + ": it is a folder"};
    if (!HasDir(Parent(k))) return {false, "cannot open " + path.string() + ": No such file or directory"};
    files[k] = std::move(text);
    return {};
  }
};

Storage::Storage(fs::path persistent, fs::path cache, InMemory) : Storage(std::move(persistent), std::move(cache)) {
  memory_ = std::make_unique<Memory>();
  memory_->MakeDirs(Memory::Key(persistent_));
  memory_->MakeDirs(Memory::Key(cache_));
}

// Defined here, where Memory is a complete type, because unique_ptr needs that to delete it.
Storage::~Storage() = default;

std::optional<std::string> Storage::ReadText(const fs::path& path) const {
  if (memory_) {
    auto it = memory_->files.find(Memory::Key(path));
    if (it == memory_->files.end()) return std::nullopt;
    std::string_view s = it->second;
    if (s.starts_with("\xEF\xBB\xBF")) s.remove_prefix(3);
    return std::string(s);
  }
  return Guarded("read", path, std::optional<std::string>{}, [&]() -> std::optional<std::string> {
    std::ifstream in(path, std::ios::binary);
    if (!in) return std::nullopt;
    std::ostringstream ss;
    ss << in.rdbuf();
    // The check is on `in`, not `ss`: streaming an empty file sets the fail bit of `ss`, yet an
    // empty file must give an empty string and not nullopt.
    if (in.bad()) return std::nullopt;
    std::string s = std::move(ss).str();
    if (s.size() >= 3 && static_cast<unsigned char>(s[0]) == 0xEF && static_cast<unsigned char>(s[1]) == 0xBB &&
        static_cast<unsigned char>(s[2]) == 0xBF)
      s.erase(0, 3);
    return s;
  });
}

WriteResult Storage::WriteText(const fs::path& path, std::string_view text) {
  return Guarded("write", path, Failed("cannot write", path), [&]() -> WriteResult {
    // Tested before the branch, so a simulated full disk fails both kinds of storage alike.
    if (faults_.writes) return {false, "writes are failing (simulated): " + path.string()};
    if (memory_) return memory_->Put(path, std::string(text));
    return AtomicWrite(path, text, &faults_);
  });
}

// Opens and closes the file on each call and never fsyncs it, so a power loss can drop recent
// text; AppendDurably is the call for data that must survive. A write that fails midway leaves its
// first part in the file.
WriteResult Storage::AppendText(const fs::path& path, std::string_view text) {
  return Guarded("append to", path, Failed("cannot append", path), [&]() -> WriteResult {
    if (faults_.writes) return {false, "writes are failing (simulated): " + path.string()};
    if (memory_) {
      auto it = memory_->files.find(Memory::Key(path));
      return it != memory_->files.end() ? (it->second.append(text), WriteResult{})
                                        : memory_->Put(path, std::string(text));
    }
    int fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_APPEND | O_CLOEXEC, 0644);
    if (fd < 0) return {false, Errno("cannot open", path)};
    bool ok = WriteAll(fd, text);
    WriteResult r = ok ? WriteResult{} : WriteResult{false, Errno("cannot append", path)};
    ::close(fd);
    return r;
  });
}

WriteResult Storage::OpenAppend(const fs::path& path, AppendFile& file) {
  return Guarded("open", path, Failed("cannot open", path), [&]() -> WriteResult {
    // Closed first, so after a failed open the AppendFile is closed and does not still refer to
    // its former file.
    file.Close();
    if (faults_.writes) return {false, "writes are failing (simulated): " + path.string()};
    if (memory_) {
      const std::string k = Memory::Key(path);
      auto it = memory_->files.find(k);
      if (it == memory_->files.end()) {
        if (WriteResult r = memory_->Put(path, {}); !r) return r;
        it = memory_->files.find(k);
      }
      file.inMemory_ = true;
      // find gives npos, the largest value, when there is no zero byte; min then picks the full
      // length.
      file.size_ = std::min(it->second.find('\0'), it->second.size());
      file.path_ = path;
      return {};
    }
    int fd = ::open(path.c_str(), O_RDWR | O_CLOEXEC);
    const bool created = fd < 0 && errno == ENOENT;
    // O_EXCL makes `created` exact: the open succeeds only if this call made the file. That is
    // what allows unlinking it below when the folder sync fails, without removing a file someone
    // else made.
    if (created) fd = ::open(path.c_str(), O_RDWR | O_CREAT | O_EXCL | O_CLOEXEC, 0644);
    if (fd < 0) return {false, Errno("cannot open", path)};
    const off_t end = ::lseek(fd, 0, SEEK_END);
    const std::optional<TextExtent> extent = end < 0 ? std::nullopt : ReadExtent(fd, static_cast<uint64_t>(end));
    if (!extent) {
      WriteResult r{false, Errno("cannot read", path)};
      ::close(fd);
      return r;
    }
    if (created) {
      // The new name must survive a power loss before anything appended to it counts.
      if (WriteResult r = SyncDir(path.parent_path(), &faults_); !r) {
        ::close(fd);
        ::unlink(path.c_str());
        return r;
      }
    }
    file.fd_ = fd;
    file.size_ = extent->end;
    file.capacity_ = static_cast<uint64_t>(end);
    // Zero means nothing is left to clean up. When set, the next AppendDurably zeroes the range
    // before it writes.
    file.zeroTo_ = extent->dirtyEnd > extent->end ? extent->dirtyEnd : 0;
    file.path_ = path;
    return {};
  });
}

// The order matters: clear old text, make room, write, sync, and only then move size_. Until that
// last step a failed append has not changed the length of the text, so a retry writes at the same
// offset.
WriteResult Storage::AppendDurably(AppendFile& file, std::string_view text) {
  return Guarded("append to", file.path_, Failed("cannot append", file.path_), [&]() -> WriteResult {
    if (!file.isOpen()) return {false, "journal not open: " + file.path_.string()};
    if (faults_.writes) return {false, "writes are failing (simulated): " + file.path_.string()};
    if (file.inMemory_) {
      if (!memory_) return {false, "journal not open: " + file.path_.string()};
      std::string& content = memory_->files[Memory::Key(file.path_)];
      // Drops whatever the stored string holds past the text, as overwriting from size_ would on
      // disk.
      content.resize(file.size_);
      content.append(text);
      file.size_ = content.size();
      return {};
    }
    if (file.zeroTo_ > file.size_) {
      // The rest of an earlier cut: zeroed and synced first, or the old text would continue a torn append.
      if (!ZeroRange(file.fd_, file.size_, file.zeroTo_)) return {false, Errno("cannot append to", file.path_)};
      if (int err = SyncFile(file.fd_, true, &faults_); err != 0)
        return {false, Errno("cannot append to", file.path_, err)};
      file.zeroTo_ = 0;
    }
    const uint64_t need = file.size_ + text.size();
    if (need > file.capacity_) {
      // Room ahead, zero-filled and synced once: the appends into it change no file size.
      const uint64_t grown = std::max(file.capacity_ * 2, (need / kAppendChunk + 1) * kAppendChunk);
      if (!ZeroRange(file.fd_, file.capacity_, grown)) return {false, Errno("cannot extend", file.path_)};
      file.capacity_ = grown;
      // A full fsync, not fdatasync, because the extension has changed the file's size.
      if (int err = SyncFile(file.fd_, false, &faults_); err != 0)
        return {false, Errno("cannot extend", file.path_, err)};
    }
    int err = WriteAllAt(file.fd_, text, file.size_) ? SyncFile(file.fd_, true, &faults_) : errno;
    if (err != 0) {
      WriteResult r{false, Errno("cannot append to", file.path_, err)};
      // Whatever part reached the file is zeroed again, so that the next append starts a line of its own.
      if (!ZeroRange(file.fd_, file.size_, need)) file.Close();
      return r;
    }
    file.size_ = need;
    return {};
  });
}

// Works in two synced steps. Cutting 100 bytes to 40 first zeroes byte 40 and syncs, which alone
// ends the text there; then it zeroes bytes 41 to 99 and syncs again. A size at or past the end of
// the text changes nothing and succeeds.
WriteResult Storage::Truncate(AppendFile& file, uint64_t size) {
  return Guarded("truncate", file.path_, Failed("cannot truncate", file.path_), [&]() -> WriteResult {
    if (!file.isOpen()) return {false, "journal not open: " + file.path_.string()};
    if (faults_.writes) return {false, "writes are failing (simulated): " + file.path_.string()};
    if (size >= file.size_) return {};
    if (file.inMemory_) {
      if (memory_) memory_->files[Memory::Key(file.path_)].resize(size);
      file.size_ = size;
      return {};
    }
    // The first zero byte ends the text: once it is on disk, the rest no longer counts.
    if (!ZeroRange(file.fd_, size, size + 1)) return {false, Errno("cannot truncate", file.path_)};
    if (int err = SyncFile(file.fd_, true, &faults_); err != 0) return {false, Errno("cannot sync", file.path_, err)};
    // Recorded before the second step, so that if it fails, the next AppendDurably finishes the
    // zeroing. The text is already cut by then, even though the result says failed. max keeps the
    // further end when an earlier cut is still unfinished.
    file.zeroTo_ = std::max(file.zeroTo_, file.size_);
    file.size_ = size;
    // The rest is zeroed too, so that a later torn append is not followed by old text.
    if (!ZeroRange(file.fd_, size + 1, file.zeroTo_)) return {false, Errno("cannot truncate", file.path_)};
    if (int err = SyncFile(file.fd_, true, &faults_); err != 0) return {false, Errno("cannot sync", file.path_, err)};
    file.zeroTo_ = 0;
    return {};
  });
}

bool Storage::Exists(const fs::path& path) const {
  if (memory_) return memory_->files.count(Memory::Key(path)) > 0 || memory_->HasDir(Memory::Key(path));
  // A lookup that fails, for instance in a folder that may not be entered, counts as not there.
  return Guarded("look up", path, false, [&] {
    std::error_code ec;
    return fs::exists(path, ec);
  });
}

bool Storage::IsDirectory(const fs::path& path) const {
  if (memory_) return memory_->HasDir(Memory::Key(path));
  return Guarded("look up", path, false, [&] {
    std::error_code ec;
    return fs::is_directory(path, ec);
  });
}

WriteResult Storage::CreateDirectory(const fs::path& path) {
  return Guarded("create folder", path, Failed("cannot create folder", path), [&]() -> WriteResult {
    if (faults_.writes) return {false, "cannot create folder (simulated): " + path.string()};
    if (memory_) {
      // Looks at the path and each folder above it, since a file at any of these levels blocks the
      // new folder.
      for (fs::path d = Memory::Key(path); !d.empty() && d != d.parent_path(); d = d.parent_path())
        if (memory_->files.count(d.string()))
          return {false, "cannot create folder " + path.string() + ": a file is in the way"};
      memory_->MakeDirs(Memory::Key(path));
      return {};
    }
    std::error_code ec;
    // The nearest folder that exists already: the new entries below it are made durable after creation.
    fs::path existing = path;
    while (!existing.empty() && !fs::exists(existing, ec)) {
      if (existing == existing.parent_path()) break;
      existing = existing.parent_path();
    }
    const bool made = fs::create_directories(path, ec);
    std::error_code ec2;
    // An error counts only if the folder is not there afterwards.
    if (ec && !fs::is_directory(path, ec2))
      return {false, "cannot create folder " + path.string() + ": " + ec.message()};
    if (made)
      for (fs::path dir = path.parent_path(); !dir.empty(); dir = dir.parent_path()) {
        // A new folder's name is stored in its parent, so each parent is synced up to the one that
        // existed before. If only /a existed, creating /a/b/c syncs /a/b for the name c, then /a
        // for the name b, and stops.
        if (WriteResult r = SyncDir(dir, &faults_); !r) return r;
        if (dir == existing || dir == dir.parent_path()) break;
      }
    return {};
  });
}

bool Storage::Delete(const fs::path& path) {
  if (memory_) return memory_->RemoveAll(Memory::Key(path));
  return Guarded("delete", path, false, [&] {
    std::error_code ec;
    // remove_all returns the largest integer on error, so the count alone would look like success.
    // A path that was not there gives false.
    return fs::remove_all(path, ec) > 0 && !ec;
  });
}

WriteResult Storage::Rename(const fs::path& from, const fs::path& to) {
  return Guarded("rename", from, Failed("cannot rename", from), [&]() -> WriteResult {
    if (faults_.writes) return {false, "cannot rename (simulated): " + from.string()};
    if (memory_) {
      auto it = memory_->files.find(Memory::Key(from));
      if (it == memory_->files.end()) return {false, "cannot rename " + from.string() + ": no such file"};
      std::string text = std::move(it->second);
      memory_->files.erase(it);
      return memory_->Put(to, std::move(text));
    }
    std::error_code ec;
    fs::rename(from, to, ec);
    if (ec) return {false, "cannot rename " + from.string() + ": " + ec.message()};
    // Makes the new name durable. The file has already moved when this fails.
    return SyncDir(to.parent_path(), &faults_);
  });
}

WriteResult Storage::Copy(const fs::path& from, const fs::path& to) {
  return Guarded("copy", from, Failed("cannot copy", from), [&]() -> WriteResult {
    if (memory_) {
      auto it = memory_->files.find(Memory::Key(from));
      if (it == memory_->files.end()) return {false, "cannot read " + from.string()};
      // Checked after the lookup, so a missing source is reported first, just as on disk, where
      // WriteText tests the fault only once the source has been opened.
      if (faults_.writes) return {false, "writes are failing (simulated): " + to.string()};
      return memory_->Put(to, it->second);
    }
    // Raw bytes: ReadText drops a BOM, a copy must not.
    std::ifstream in(from, std::ios::binary);
    if (!in) return {false, "cannot read " + from.string()};
    std::ostringstream ss;
    ss << in.rdbuf();
    // Being an atomic write, it leaves the old target whole if writing the new contents fails.
    return WriteText(to, ss.str());
  });
}

std::vector<std::string> Storage::List(const fs::path& dir, std::string_view suffix) const {
  return Guarded("list", dir, std::vector<std::string>{}, [&] {
    std::vector<std::string> out;
    if (memory_) {
      const std::string d = Memory::Key(dir);
      auto add = [&](const std::string& key) {
        const std::string name = fs::path(key).filename().string();
        // Only direct children are listed, files and folders alike. The root is its own parent, so
        // without key != d it would be listed inside itself.
        if (Memory::Parent(key) == d && key != d && (suffix.empty() || name.ends_with(suffix))) out.push_back(name);
      };
      for (const auto& [key, text] : memory_->files) add(key);
      for (const std::string& key : memory_->dirs) add(key);
      // Files were added before folders, so the two runs must be merged into one order.
      std::sort(out.begin(), out.end());
      return out;
    }
    std::error_code ec;
    // increment(ec) reports an error where ++ would throw. An error ends the loop and the names
    // found so far are returned; a missing folder gives an empty list.
    for (fs::directory_iterator it(dir, ec), end; !ec && it != end; it.increment(ec)) {
      std::string name = it->path().filename().string();
      if (suffix.empty() || name.ends_with(suffix)) out.push_back(std::move(name));
    }
    std::sort(out.begin(), out.end());
    return out;
  });
}

bool Storage::DeleteContents(const fs::path& dir) {
  return Guarded("empty", dir, false, [&] {
    if (memory_) {
      const std::string d = Memory::Key(dir);
      // A missing folder is a failure, while an existing empty one succeeds; the disk branch
      // answers the same.
      if (!memory_->HasDir(d)) return false;
      std::erase_if(memory_->files, [&](const auto& f) { return Memory::Inside(f.first, d); });
      std::erase_if(memory_->dirs, [&](const std::string& k) { return Memory::Inside(k, d); });
      return true;
    }
    std::error_code ec;
    bool ok = true;
    for (fs::directory_iterator it(dir, ec), end; !ec && it != end; it.increment(ec)) {
      // Kept apart from ec, which controls the loop: an entry that cannot be removed makes the
      // result false but does not stop the others from being deleted.
      std::error_code ec2;
      fs::remove_all(it->path(), ec2);
      ok = ok && !ec2;
    }
    return ok && !ec;
  });
}

}  // namespace engine
