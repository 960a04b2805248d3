#include "SafeFile.h"

#include <fcntl.h>
#include <pthread.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <array>
#include <atomic>
#include <cerrno>
#include <csignal>
#include <cstring>
#include <filesystem>
#include <stdexcept>
#include <streambuf>

#include "UserInterface.h"

namespace {

// The temporary files being written, for the signal handler. This is the
// one process-wide table of the library: signals are process-wide.
constexpr std::size_t MaxOpenTemporaries = 16;
constexpr std::size_t MaxPathLength = 4096;
struct TTemporarySlot {
  std::atomic<bool> InUse{false};
  std::atomic<bool> Ready{false};
  char Path[MaxPathLength];
};
std::array<TTemporarySlot, MaxOpenTemporaries> Temporaries;

class TTemporaryRegistration {
public:
  explicit TTemporaryRegistration(const std::string& path) {
    if (path.empty() || path.size() >= MaxPathLength) return;
    for (TTemporarySlot& slot : Temporaries) {
      bool expected = false;
      if (!slot.InUse.compare_exchange_strong(expected, true)) continue;
      std::memcpy(slot.Path, path.c_str(), path.size() + 1);
      slot.Ready.store(true);
      slot_ = &slot;
      return;
    }
  }
  ~TTemporaryRegistration() {
    if (!slot_) return;
    slot_->Ready.store(false);
    slot_->InUse.store(false);
  }
  TTemporaryRegistration(const TTemporaryRegistration&) = delete;
  TTemporaryRegistration& operator=(const TTemporaryRegistration&) = delete;

private:
  TTemporarySlot* slot_ = nullptr;
};

extern "C" void RemoveTemporariesAndExit(int signal) {
  for (TTemporarySlot& slot : Temporaries)
    if (slot.Ready.load()) unlink(slot.Path);
  std::signal(signal, SIG_DFL);
  std::raise(signal);
}

// An output buffer over a file descriptor that reports failing writes.
class TDescriptorBuffer : public std::streambuf {
public:
  explicit TDescriptorBuffer(int fd) : fd_(fd) { setp(buffer_.data(), buffer_.data() + buffer_.size()); }
  // Writes what is buffered; the errno of a failure, or 0.
  int Drain() {
    for (const char* p = pbase(); p < pptr();) {
      ssize_t written = ::write(fd_, p, static_cast<std::size_t>(pptr() - p));
      if (written < 0) {
        if (errno == EINTR) continue;
        error_ = errno;
        break;
      }
      p += written;
    }
    setp(buffer_.data(), buffer_.data() + buffer_.size());
    return error_;
  }
  int Error() const { return error_; }

protected:
  int_type overflow(int_type c) override {
    if (Drain() != 0) return traits_type::eof();
    if (!traits_type::eq_int_type(c, traits_type::eof())) sputc(traits_type::to_char_type(c));
    return traits_type::not_eof(c);
  }
  int sync() override { return Drain() == 0 ? 0 : -1; }

private:
  int fd_;
  int error_ = 0;
  std::array<char, 1 << 16> buffer_;
};

// An advisory lock on a folder, held until it goes out of scope; where the
// file system has no locks the write goes on without.
class TFolderLock {
public:
  TFolderLock() = default;
  TFolderLock(const TFolderLock&) = delete;
  TFolderLock& operator=(const TFolderLock&) = delete;
  ~TFolderLock() {
    if (fd_ >= 0) close(fd_);  // which releases the lock
  }
  void Lock(const std::filesystem::path& folder) {
    fd_ = open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd_ < 0) return;
    while (flock(fd_, LOCK_EX) != 0 && errno == EINTR) {
    }
  }

private:
  int fd_ = -1;
};

// A write that failed, told with the file it was for.
class TCannotWrite : public std::runtime_error {
public:
  TCannotWrite(const std::string& path, const std::string& reason)
      : std::runtime_error("Cannot write \"" + path + "\": " + reason) {}
};


}  // namespace

std::string RefusedOutput(const std::string& path, const std::string& protectedFile) {
  if (path.empty()) return "no file name given";
  struct stat status {};
  if (stat(path.c_str(), &status) != 0) return {};  // a new file
  if (S_ISDIR(status.st_mode)) return "it is a folder";
  if (!S_ISREG(status.st_mode)) return "it is not a regular file";
  std::error_code error;
  if (!protectedFile.empty() && std::filesystem::equivalent(path, protectedFile, error))
    return "it is the input file";
  return {};
}

bool SamePath(const std::string& a, const std::string& b) {
  std::error_code error;
  if (std::filesystem::equivalent(a, b, error)) return true;
  const std::filesystem::path first = std::filesystem::weakly_canonical(std::filesystem::absolute(a, error), error);
  const std::filesystem::path second = std::filesystem::weakly_canonical(std::filesystem::absolute(b, error), error);
  return !error && first == second;
}

void WriteFileSafely(const std::string& path, const std::function<void(std::ostream&)>& write,
                     const std::function<void()>& beforeReplace) {
  if (std::string refused = RefusedOutput(path); !refused.empty()) throw TCannotWrite(path, refused);
  // Through a symbolic link the file it points to is written.
  std::error_code absent, resolved;
  const std::filesystem::path target =
      std::filesystem::is_symlink(std::filesystem::symlink_status(path, absent))
          ? std::filesystem::weakly_canonical(path, resolved)
          : std::filesystem::path(path);
  if (resolved) throw TCannotWrite(path, resolved.message());
  const std::filesystem::path folder = target.has_parent_path() ? target.parent_path() : ".";
  // A short name of its own, so that a long file name still has room.
  std::string temporary = (folder / ".quillmap-XXXXXX").string();
  // A signal between making the temporary and registering it would leave
  // it behind: the two happen with SIGINT and SIGTERM held back.
  sigset_t held, previous;
  sigemptyset(&held);
  sigaddset(&held, SIGINT);
  sigaddset(&held, SIGTERM);
  pthread_sigmask(SIG_BLOCK, &held, &previous);
  int fd = mkstemp(temporary.data());
  const int made = errno;
  TTemporaryRegistration registration(fd >= 0 ? temporary : std::string());
  pthread_sigmask(SIG_SETMASK, &previous, nullptr);
  if (fd < 0) throw TCannotWrite(path, std::strerror(made));
  TFolderLock lock;
  try {
    // A replaced file keeps its permissions; a new one gets the usual ones.
    struct stat old {};
    mode_t mode = 0666;
    if (stat(target.c_str(), &old) == 0) {
      mode = old.st_mode & 07777;
    } else {
      mode_t mask = umask(0);
      umask(mask);
      mode &= ~mask;
    }
    fchmod(fd, mode);
    TDescriptorBuffer buffer(fd);
    std::ostream stream(&buffer);
    stream.exceptions(std::ios::badbit);
    try {
      write(stream);
      stream.flush();
    } catch (const std::ios_base::failure&) {
      // The buffer knows what the system said.
    }
    if (int error = buffer.Error() ? buffer.Error() : buffer.Drain(); error != 0) throw TCannotWrite(path, std::strerror(error));
    if (fsync(fd) != 0) throw TCannotWrite(path, std::strerror(errno));
    int closed = close(fd);
    fd = -1;
    if (closed != 0) throw TCannotWrite(path, std::strerror(errno));
    // Runs on one file wait for each other from the backups to the rename,
    // so that no result and no backup is lost between them.
    lock.Lock(folder);
    if (beforeReplace) beforeReplace();
    if (std::rename(temporary.c_str(), target.c_str()) != 0) throw TCannotWrite(path, std::strerror(errno));
  } catch (const std::exception& error) {
    if (fd >= 0) close(fd);
    unlink(temporary.c_str());
    if (dynamic_cast<const TCancelled*>(&error) || dynamic_cast<const TCannotWrite*>(&error)) throw;
    throw TCannotWrite(path, error.what());
  }
}

void InstallTemporaryFileCleanup() {
  struct sigaction action {};
  action.sa_handler = RemoveTemporariesAndExit;
  sigemptyset(&action.sa_mask);
  sigaction(SIGINT, &action, nullptr);
  sigaction(SIGTERM, &action, nullptr);
}
