/*
 * Gives a file's bytes as one read-only view. A regular, non-empty file is mapped with mmap;
 * anything else is read through read() into a string. RefusedInput rejects folders and files that
 * are not regular before opening. The destructor unmaps only what was mapped.
 */
#include "MappedFile.h"

#include <fcntl.h>
#include <sys/mman.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <stdexcept>

namespace {

std::runtime_error CannotOpen(const std::string& fileName, int error) {
  return std::runtime_error("Cannot open \"" + fileName + "\": " + std::strerror(error));
}

}  // namespace

std::string RefusedInput(const std::string& path) {
  struct stat status {};
  // A path stat cannot see is not refused here; the open that follows reports why.
  if (stat(path.c_str(), &status) != 0) return {};
  if (S_ISDIR(status.st_mode)) return std::strerror(EISDIR);
  if (!S_ISREG(status.st_mode)) return "it is not a regular file";
  return {};
}

TMappedFile::TMappedFile(const std::string& fileName) {
  if (std::string refused = RefusedInput(fileName); !refused.empty())
    throw std::runtime_error("Cannot open \"" + fileName + "\": " + refused);
  // O_NONBLOCK stops the open itself from waiting if a pipe takes the place of the file after the
  // check.
  const int fd = open(fileName.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK);
  if (fd < 0) throw CannotOpen(fileName, errno);
  struct stat status {};
  if (fstat(fd, &status) != 0 || S_ISDIR(status.st_mode)) {
    // If fstat failed, status is still zeroed, so S_ISDIR is false and errno gives the reason.
    const int error = S_ISDIR(status.st_mode) ? EISDIR : errno;
    close(fd);
    throw CannotOpen(fileName, error);
  }
  if (S_ISREG(status.st_mode) && status.st_size > 0) {
    void* data = mmap(nullptr, static_cast<std::size_t>(status.st_size), PROT_READ, MAP_PRIVATE, fd, 0);
    if (data != MAP_FAILED) {
      madvise(data, static_cast<std::size_t>(status.st_size), MADV_SEQUENTIAL);
      data_ = static_cast<const char*>(data);
      size_ = static_cast<std::size_t>(status.st_size);
      mapped_ = true;
      // The mapping outlives the descriptor, so the descriptor is closed at once.
      close(fd);
      return;
    }
  }
  // Reached by empty files, failed mappings and files that are not regular; each read is retried
  // on EINTR.
  char buffer[1 << 16];
  for (ssize_t count; (count = read(fd, buffer, sizeof buffer)) != 0;) {
    if (count < 0) {
      if (errno == EINTR) continue;
      const int error = errno;
      close(fd);
      throw std::runtime_error("Cannot read \"" + fileName + "\": " + std::strerror(error));
    }
    copy_.append(buffer, static_cast<std::size_t>(count));
  }
  close(fd);
  data_ = copy_.data();
  size_ = copy_.size();
}

TMappedFile::~TMappedFile() {
  // A copy_ buffer is freed by its own destructor.
  if (mapped_) munmap(const_cast<char*>(data_), size_);
}
