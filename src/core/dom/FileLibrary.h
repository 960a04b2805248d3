#pragma once
// Numbered backups of a file that is about to be replaced.

#include <string>

// Keeps the file under its name with the new extension too, replacing an
// old file of that name; the file itself stays where it is (through a
// symbolic link, the file it points to is kept). Nothing when the file does
// not exist. Fails with "Cannot Back Up File: reason" or "Cannot Rename File".
void BackupFile(const std::string& fileName, std::string extension);
// "x.bak3" becomes "x.bak4", ..., "x.bak1" becomes "x.bak2", and the file
// is kept as "x.bak1"; the oldest level goes. Every step is one rename, so
// a stop at any point loses nothing but the oldest level.
void MultiLevelBackup(const std::string& fileName, std::string extension, int levels);
