/*
 * Opens the guide as a local file URL at the given section, and warns with the guide's path when
 * the system cannot open it.
 */
#include "UserGuide.h"

#include <QDesktopServices>
#include <QUrl>

#include "QtUserInterface.h"
#include "app/DataFiles.h"

void OpenUserGuide(TUserInterface& ui, const QString& section) {
  QUrl guide = QUrl::fromLocalFile(QString::fromStdString(UserGuidePath().string()));
  if (!section.isEmpty()) guide.setFragment(section);
  if (!QDesktopServices::openUrl(guide))
    ui.Warning("No browser could open the user guide. It is here:\r\n" + ToCore(guide.toLocalFile()) +
               (section.isEmpty() ? "" : ToCore(" (section \"" + section + "\")")));
}
