/*
 * Gives read and write access to one INI file kept in memory as its lines, split at "\n" with any
 * "\r" left on each line. Find is the single scan behind every read, write and erase: it returns
 * the lines of the section's header, of its last "=" line and of the key. Writes change, insert or
 * remove whole lines and set changed_. Save writes the file back only once something changed, and
 * ends the last line with "\n" only when the file read did.
 */
#include "IniFile.h"

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <iterator>

#include "MappedFile.h"
#include "NumberText.h"
#include "SafeFile.h"
#include "TextMatch.h"

namespace {

// Strips spaces and tabs at the front, and spaces, tabs and "\r" at the back, so a CRLF line's
// "\r" never reaches a name or a value.
std::string_view Trimmed(std::string_view text) {
  while (!text.empty() && (text.front() == ' ' || text.front() == '\t')) text.remove_prefix(1);
  while (!text.empty() && (text.back() == ' ' || text.back() == '\t' || text.back() == '\r')) text.remove_suffix(1);
  return text;
}

}  // namespace

// A section header: "[Name]" alone on its line.
std::optional<std::string_view> HeaderName(std::string_view line) {
  const std::string_view text = Trimmed(line);
  // "  [Main]\r" gives "Main"; "[Main] ;x" gives none because its last character is not "]",
  // though BeginsSection still counts it as a section start.
  if (text.size() >= 2 && text.front() == '[' && text.back() == ']') return text.substr(1, text.size() - 2);
  return std::nullopt;
}

// A line that begins a section, well formed or not: what follows it is not
// the section before.
bool BeginsSection(std::string_view line) { return Trimmed(line).starts_with('['); }

TIniFile::TIniFile(std::string path) : path_(std::move(path)) {
  // A pipe or a device in the place of the file would never end: no file.
  if (!RefusedInput(path_).empty()) return;
  std::ifstream in(path_, std::ios::binary);
  if (!in) return;
  const std::string text((std::istreambuf_iterator<char>(in)), {});
  // A refused, missing or empty file leaves no lines, endsWithNewline_ true and newline_ at its
  // default "\r", so a file made from scratch gets CRLF lines.
  if (text.empty()) return;
  // "a\r\nb" splits into "a\r" and "b"; "a\n" gives only "a", because start then equals the size
  // and the loop stops without an empty last line.
  for (std::size_t start = 0; start < text.size();) {
    const std::size_t end = text.find('\n', start);
    lines_.push_back(text.substr(start, end == std::string::npos ? std::string::npos : end - start));
    start = end == std::string::npos ? text.size() : end + 1;
  }
  // text is not empty here, so back() is valid.
  endsWithNewline_ = text.back() == '\n';
  // The first line decides the line ending for every line added later: "\r" if it ended with one,
  // otherwise none.
  newline_ = !lines_.empty() && lines_.front().ends_with('\r') ? "\r" : "";
}

TIniFile::TPlace TIniFile::Find(std::string_view section, std::string_view key) const {
  TPlace place;
  bool inside = false;
  for (std::size_t i = 0; i < lines_.size(); ++i) {
    if (BeginsSection(lines_[i])) {
      // Any later section of the same name is ignored, for reads and for writes alike.
      if (place.Header) break;  // the section ends; the first of its name counts
      const std::optional<std::string_view> name = HeaderName(lines_[i]);
      inside = name && SameIgnoringCase(*name, section);
      if (inside) place.Header = place.End = i;
      continue;
    }
    if (!inside) continue;
    const std::string_view text = Trimmed(lines_[i]);
    const std::size_t equals = text.find('=');
    if (equals == std::string_view::npos) continue;
    // End moves to every "=" line in the section, keys of other names too, so new keys go after
    // the section's last key and ahead of trailing comments or blank lines.
    place.End = i;
    // Only the first matching key counts, and names compare without regard to case.
    if (!place.Key && SameIgnoringCase(Trimmed(text.substr(0, equals)), key)) place.Key = i;
  }
  return place;
}

std::optional<std::string> TIniFile::Read(std::string_view section, std::string_view key) const {
  const TPlace place = Find(section, key);
  if (!place.Key) return std::nullopt;
  const std::string_view text = Trimmed(lines_[*place.Key]);
  // The value runs from the first "=" to the end of the line, trimmed: " Width = 12 \r" reads as
  // "12".
  return std::string(Trimmed(text.substr(text.find('=') + 1)));
}

std::string TIniFile::ReadString(std::string_view section, std::string_view key, const std::string& fallback) const {
  return Read(section, key).value_or(fallback);
}

int TIniFile::ReadInteger(std::string_view section, std::string_view key, int fallback) const {
  const std::optional<std::string> text = Read(section, key);
  const std::optional<std::int32_t> value = text ? ParseInt32(*text) : std::nullopt;
  return value.value_or(fallback);
}

double TIniFile::ReadFloat(std::string_view section, std::string_view key, double fallback) const {
  const std::optional<std::string> text = Read(section, key);
  const std::optional<double> value = text ? ParseReal(*text) : std::nullopt;
  return value.value_or(fallback);
}

bool TIniFile::ReadBool(std::string_view section, std::string_view key, bool fallback) const {
  // Only integers count, so "true" or "yes" yields the fallback.
  return ReadInteger(section, key, fallback ? 1 : 0) != 0;
}

void TIniFile::Write(std::string_view section, std::string_view key, std::string_view value) {
  const TPlace place = Find(section, key);
  if (place.Key) {
    std::string& line = lines_[*place.Key];
    const std::string_view text = Trimmed(line);
    // An unchanged value leaves changed_ alone, so Save writes nothing.
    if (Trimmed(text.substr(text.find('=') + 1)) == value) return;
    // The key keeps its spelling, its place and its line's end; only its value changes.
    const bool carriageReturn = line.ends_with('\r');
    line = std::string(Trimmed(text.substr(0, text.find('=')))) + "=" + std::string(value) + (carriageReturn ? "\r" : "");
  } else if (place.Header) {
    const std::size_t at = *place.End + 1;
    // "[A]\nx=1" without a final newline: End is 1 and at is 2, the size. "x=1" gets newline_, and
    // endsWithNewline_ becomes true so Save adds "\n" after it and after the new line.
    if (at == lines_.size() && !endsWithNewline_) {
      if (!lines_.back().ends_with('\r')) lines_.back() += newline_;
      endsWithNewline_ = true;
    }
    lines_.insert(lines_.begin() + static_cast<std::ptrdiff_t>(at), std::string(key) + "=" + std::string(value) + newline_);
  } else {
    if (!endsWithNewline_ && !lines_.empty()) lines_.back() += newline_;
    // A blank line separates the new section from a last line that is not blank.
    if (!lines_.empty() && !Trimmed(lines_.back()).empty()) lines_.push_back(newline_);
    lines_.push_back("[" + std::string(section) + "]" + newline_);
    lines_.push_back(std::string(key) + "=" + std::string(value) + newline_);
    endsWithNewline_ = true;
  }
  changed_ = true;
}

void TIniFile::WriteInteger(std::string_view section, std::string_view key, int value) {
  Write(section, key, std::to_string(value));
}

void TIniFile::WriteFloat(std::string_view section, std::string_view key, double value) {
  Write(section, key, FormatGeneral(value, 15));
}

void TIniFile::WriteBool(std::string_view section, std::string_view key, bool value) {
  Write(section, key, value ? "1" : "0");
}

void TIniFile::EraseKey(std::string_view section, std::string_view key) {
  if (const TPlace place = Find(section, key); place.Key) {
    lines_.erase(lines_.begin() + static_cast<std::ptrdiff_t>(*place.Key));
    changed_ = true;
  }
}

void TIniFile::EraseSection(std::string_view section) {
  // Only Header is used; EraseSection ignores the key.
  const TPlace place = Find(section, {});
  if (!place.Header) return;
  // Everything from the header up to the next line that begins a section goes, comments and blank
  // lines included.
  std::size_t end = *place.Header + 1;
  while (end < lines_.size() && !BeginsSection(lines_[end])) ++end;
  lines_.erase(lines_.begin() + static_cast<std::ptrdiff_t>(*place.Header), lines_.begin() + static_cast<std::ptrdiff_t>(end));
  changed_ = true;
}

void TIniFile::Save() const {
  if (!changed_) return;
  const std::filesystem::path folder = std::filesystem::path(path_).parent_path();
  std::error_code error;
  // A folder that cannot be made is ignored here; WriteFileSafely then fails and reports it.
  if (!folder.empty()) std::filesystem::create_directories(folder, error);
  WriteFileSafely(path_, [&](std::ostream& out) {
    for (std::size_t i = 0; i < lines_.size(); ++i) {
      out << lines_[i];
      // The "\n" taken off each line at reading is put back; the last line gets one only if the
      // file ended with one.
      if (i + 1 < lines_.size() || endsWithNewline_) out << '\n';
    }
  });
}
