#pragma once
// INI files as other programs of the suite keep them: "[Section]" headers
// and "Key=Value" lines, names compared without regard to letter case.
// The file is kept line by line and our writes are edits of single lines,
// so that every other line (comments, keys before the first section, lines
// without "=", sections that are not well formed) stays byte for byte; and
// it is saved only when a value changed. Numbers use "." whatever the locale.

#include <optional>
#include <string>
#include <string_view>
#include <vector>

class TIniFile {
public:
  // Reads the file; a missing or unreadable one reads as empty.
  explicit TIniFile(std::string path);

  const std::string& Path() const { return path_; }
  std::optional<std::string> Read(std::string_view section, std::string_view key) const;
  std::string ReadString(std::string_view section, std::string_view key, const std::string& fallback) const;
  // The fallback when the key is missing or its value no number.
  int ReadInteger(std::string_view section, std::string_view key, int fallback) const;
  double ReadFloat(std::string_view section, std::string_view key, double fallback) const;
  // True for any integer other than 0.
  bool ReadBool(std::string_view section, std::string_view key, bool fallback) const;

  void Write(std::string_view section, std::string_view key, std::string_view value);
  void WriteInteger(std::string_view section, std::string_view key, int value);
  // General format, up to 15 significant digits.
  void WriteFloat(std::string_view section, std::string_view key, double value);
  void WriteBool(std::string_view section, std::string_view key, bool value);
  void EraseKey(std::string_view section, std::string_view key);
  void EraseSection(std::string_view section);
  bool Changed() const { return changed_; }

  // When a value changed: writes the file beside its place and renames it
  // there, its folders made when missing; throws naming the file.
  void Save() const;

private:
  // The lines of the section's header and of its last key (or the header),
  // or none; the line of the key in it.
  struct TPlace {
    std::optional<std::size_t> Header, End, Key;
  };
  TPlace Find(std::string_view section, std::string_view key) const;

  std::string path_;
  std::vector<std::string> lines_;  // as read, each with its "\r" when it had one
  bool endsWithNewline_ = true;
  std::string newline_ = "\r";     // what the file's lines end with before "\n"
  bool changed_ = false;
};
