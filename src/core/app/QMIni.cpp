/*
 * Finds the configuration files, reads and writes the user's default settings, and keeps the
 * recent-file list. GetUserDefaults lays down the factory defaults and lets each key of
 * DefaultKeys override them, and SaveUserDefaults writes the same keys back, so the table alone
 * ties an INI key to a setting and its read type. TRecentFiles holds at most Limit paths, the
 * latest Put at the top, and stores them as Count and PathN keys under RecentSection.
 */
#include "QMIni.h"

#include <cstdlib>
#include <filesystem>

namespace {

using S = TSetting;

enum class TKeyType { Integer, Real, Boolean };

struct TDefaultKey {
  const char* Section;
  const char* Key;
  TKeyType Type;
  TSetting Setting;
};

// The table's order is the order of reading, so Units is set before the margins are read.
constexpr TDefaultKey DefaultKeys[] = {
    {"Settings", "Units", TKeyType::Integer, S::Units},
    {"Paper", "XMargin", TKeyType::Real, S::MarginX},
    {"Paper", "YMargin", TKeyType::Real, S::MarginY},
    {"Settings", "InkscapeMode", TKeyType::Integer, S::InkscapeTags},
    {"Settings", "IllustratorMode", TKeyType::Integer, S::IllustratorTags},
    {"Settings", "A10Mode", TKeyType::Boolean, S::AI10Compatible},
    {"Settings", "RemoveBinary", TKeyType::Boolean, S::RemoveBinaryData},
    {"Settings", "CompatibilityWarning", TKeyType::Boolean, S::ShowCompatibilityOptions},
    {"Settings", "Generator", TKeyType::Integer, S::Generator},
};

constexpr const char* RecentSection = "Export3D";
// The most entries of the list that are read or tidied, whatever its count says.
constexpr int MaxListed = 100;

}  // namespace

TConfigFiles ConfigFiles() {
  std::filesystem::path folder;
  // XDG_CONFIG_HOME counts only when it holds an absolute path; otherwise HOME/.config is used,
  // and with no HOME a .config folder relative to the working directory.
  if (const char* config = std::getenv("XDG_CONFIG_HOME"); config && *config == '/') folder = config;
  else if (const char* home = std::getenv("HOME"); home && *home) folder = std::filesystem::path(home) / ".config";
  else folder = ".config";
  return {(folder / "quillmap" / "Quillmap.ini").string(), (folder / "vandral" / "Lumbra32.ini").string(),
          (folder / "vandral" / "Vandral32.ini").string()};
}

void GetFactoryDefaults(TSettingsModel& settings) {
  settings.SetWithoutReaction(S::PaperSize, 0);
  settings.Set(S::Units, 0);
  settings.Set(S::MarginX, 0.5);
  settings.Set(S::MarginY, 0.5);
}

void GetUserDefaults(TSettingsModel& settings, const TIniFile& file) {
  GetFactoryDefaults(settings);
  for (const TDefaultKey& key : DefaultKeys) {
    const double current = settings.Value(key.Setting);
    double value = current;
    switch (key.Type) {
      // Each read gets the current value as its default, so a key missing from the file leaves the
      // setting as the factory defaults left it.
      case TKeyType::Integer: value = file.ReadInteger(key.Section, key.Key, static_cast<int>(current)); break;
      case TKeyType::Real: value = file.ReadFloat(key.Section, key.Key, current); break;
      case TKeyType::Boolean: value = file.ReadBool(key.Section, key.Key, current != 0); break;
    }
    if (value != current) settings.Set(key.Setting, value);  // the model keeps values within their ranges
  }
}

void SaveUserDefaults(const TSettingsModel& settings, TIniFile& file) {
  for (const TDefaultKey& key : DefaultKeys) {
    const double value = settings.Value(key.Setting);
    switch (key.Type) {
      // The cast truncates an integer setting, and a boolean is written true for any nonzero
      // value.
      case TKeyType::Integer: file.WriteInteger(key.Section, key.Key, static_cast<int>(value)); break;
      case TKeyType::Real: file.WriteFloat(key.Section, key.Key, value); break;
      case TKeyType::Boolean: file.WriteBool(key.Section, key.Key, value != 0); break;
    }
  }
  file.Save();
}

// A units file without the key counts as the international foot.
bool InternationalFoot(const TIniFile& suiteUnits) { return suiteUnits.ReadBool("Units", "InternationalFoot", true); }

bool SuiteSurveyFoot() { return !InternationalFoot(TIniFile(ConfigFiles().SuiteUnits)); }

void TRecentFiles::Put(const std::string& path) {
  // An equal path already listed is removed first, so Put of b on a, b, c gives b, a, c with no
  // duplicate.
  std::erase(paths_, path);
  paths_.insert(paths_.begin(), path);
  if (paths_.size() > Limit) paths_.resize(Limit);
}

void TRecentFiles::Add(const std::string& path) {
  std::error_code error;
  // A missing path, or one whose check fails, is ignored; the error code keeps the check from
  // throwing.
  if (std::filesystem::exists(path, error)) Put(path);
}

std::string TRecentFiles::Caption(std::size_t index) const {
  // index must be below the list's size; index 0 gives "&1 " followed by the file name without its
  // folder.
  return "&" + std::to_string(index + 1) + " " + std::filesystem::path(paths_[index]).filename().string();
}

void TRecentFiles::Load(const TIniFile& file) {
  // A negative or missing count leaves the list empty, as the loop then runs no times; an absent
  // or empty PathN is skipped.
  paths_.clear();
  // A count beyond any list (2147483647) reads no more than there can be.
  const int count = std::min(file.ReadInteger(RecentSection, "Count", 0), MaxListed);
  // Each path goes to the bottom, one already listed moving there; what
  // goes beyond the limit falls off the bottom.
  for (int i = 0; i < count; ++i)
    if (const auto path = file.Read(RecentSection, "Path" + std::to_string(i)); path && !path->empty()) {
      std::erase(paths_, *path);
      paths_.push_back(*path);
      if (paths_.size() > Limit) paths_.resize(Limit);
    }
}

void TRecentFiles::Save(TIniFile& file) const {
  // Edits in place: a list as it was leaves the shared file untouched.
  const int listed = std::min(file.ReadInteger(RecentSection, "Count", 0), MaxListed);
  // The old count is read before this write so that stale keys can be erased: five listed before
  // and three now erases Path3 and Path4.
  file.WriteInteger(RecentSection, "Count", static_cast<int>(paths_.size()));
  for (std::size_t i = 0; i < paths_.size(); ++i) file.Write(RecentSection, "Path" + std::to_string(i), paths_[i]);
  for (int i = static_cast<int>(paths_.size()); i < listed; ++i) file.EraseKey(RecentSection, "Path" + std::to_string(i));
  file.Save();
}
