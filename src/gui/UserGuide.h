#pragma once
// The user guide, opened in the system's browser at a section; where no
// browser can be started, the guide's place is shown instead.

#include <QString>

#include "support/UserInterface.h"

void OpenUserGuide(TUserInterface& ui, const QString& section = {});
