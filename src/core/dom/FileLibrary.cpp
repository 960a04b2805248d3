#include "FileLibrary.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdio>
#include <filesystem>
#include <stdexcept>

namespace {

std::string WithExtension(const std::string& fileName, const std::string& extension) {
  return std::filesystem::path(fileName).replace_extension(extension).string();
}

std::string Dotted(std::string extension) { return extension.starts_with(".") ? extension : "." + extension; }

// Read-only files are made writable first, as a backup must go.
void MakeWritable(const std::string& fileName) {
  struct stat status {};
  if (stat(fileName.c_str(), &status) == 0) chmod(fileName.c_str(), status.st_mode | S_IWUSR);
}

bool Exists(const std::string& fileName) {
  std::error_code error;
  return std::filesystem::exists(fileName, error);
}

}  // namespace

void BackupFile(const std::string& fileName, std::string extension) {
  extension = Dotted(std::move(extension));
  if (!Exists(fileName)) return;
  const std::string backup = WithExtension(fileName, extension);
  // The file stays where it is: the backup is a second name for it (a copy
  // where the file system has no such names), put in place by one rename.
  const std::string temporary = backup + ".new";
  std::remove(temporary.c_str());
  if (linkat(AT_FDCWD, fileName.c_str(), AT_FDCWD, temporary.c_str(), AT_SYMLINK_FOLLOW) != 0) {
    std::error_code error;
    if (!std::filesystem::copy_file(fileName, temporary, std::filesystem::copy_options::overwrite_existing, error))
      throw std::runtime_error("Cannot Back Up File: " + error.message());
  }
  if (Exists(backup)) MakeWritable(backup);
  if (std::rename(temporary.c_str(), backup.c_str()) != 0) {
    std::remove(temporary.c_str());
    throw std::runtime_error("Cannot Rename File");
  }
}

void MultiLevelBackup(const std::string& fileName, std::string extension, int levels) {
  extension = Dotted(std::move(extension));
  // Each older backup moves up one level in one rename, over the oldest.
  for (int level = levels; level >= 2; --level) {
    const std::string from = WithExtension(fileName, extension + std::to_string(level - 1));
    if (!Exists(from)) continue;
    const std::string to = WithExtension(fileName, extension + std::to_string(level));
    if (Exists(to)) MakeWritable(to);
    if (std::rename(from.c_str(), to.c_str()) != 0) throw std::runtime_error("Cannot Rename File");
  }
  BackupFile(fileName, extension + "1");
}
