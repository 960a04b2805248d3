#pragma once
// How the main window was left: its size, whether maximised, and the width
// of its settings side, kept in the user defaults so that it opens that way.

#include <optional>

#include "support/IniFile.h"

struct TWindowPlace {
  int Width = 1280, Height = 800;
  int SettingsWidth = 440;  // 0: the settings side collapsed
  bool Maximized = false;
};

// None when the file holds no place, or one too small to be a window's.
std::optional<TWindowPlace> ReadWindowPlace(const TIniFile& file);
void WriteWindowPlace(TIniFile& file, const TWindowPlace& place);
