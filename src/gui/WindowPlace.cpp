/*
 * Stores the main window's size, maximised state and settings-side width under the ini file's
 * Window section.
 */
#include "WindowPlace.h"

#include <algorithm>

namespace {

constexpr const char* Section = "Window";
constexpr int Smallest = 200;  // less is a damaged value, not a window

}  // namespace

std::optional<TWindowPlace> ReadWindowPlace(const TIniFile& file) {
  TWindowPlace place;
  place.Width = file.ReadInteger(Section, "Width", 0);
  place.Height = file.ReadInteger(Section, "Height", 0);
  // A missing width or height reads as 0, so it is refused too; 1280 by 150 gives no place at all,
  // not a partial one.
  if (place.Width < Smallest || place.Height < Smallest) return std::nullopt;
  // A missing key keeps the struct's default of 440; a negative stored width becomes 0, the
  // collapsed side.
  place.SettingsWidth = std::max(0, file.ReadInteger(Section, "SettingsWidth", place.SettingsWidth));
  place.Maximized = file.ReadBool(Section, "Maximized", false);
  return place;
}

void WriteWindowPlace(TIniFile& file, const TWindowPlace& place) {
  file.WriteInteger(Section, "Width", place.Width);
  file.WriteInteger(Section, "Height", place.Height);
  file.WriteInteger(Section, "SettingsWidth", place.SettingsWidth);
  file.WriteBool(Section, "Maximized", place.Maximized);
}
