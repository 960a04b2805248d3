/*
 * Drives modal dialogs from inside their event loops. Each helper starts a 5 ms QTimer that polls
 * for the active modal widget, acts on it once it shows, and then deletes itself. TUrlCatcher
 * routes desktop URL opening to its own slot.
 */
#include "GuiTestSupport.h"

#include <QApplication>
#include <QDesktopServices>
#include <QFileDialog>
#include <QTest>
#include <QTimer>
#include <QWindow>

void CloseNextModal() {
  // The timer keeps firing until a modal appears, because it deletes itself only after closing
  // one.
  auto* timer = new QTimer;
  QObject::connect(timer, &QTimer::timeout, [timer] {
    if (QWidget* modal = QApplication::activeModalWidget()) {
      modal->close();
      timer->deleteLater();
    }
  });
  timer->start(5);
}

void ClickThroughWindow(QWidget* widget) {
  QWidget* window = widget->window();
  QTest::mouseClick(window->windowHandle(), Qt::LeftButton, {}, widget->mapTo(window, widget->rect().center()));
}

void AnswerNextFileDialog(const QString& file) {
  auto* timer = new QTimer;
  QObject::connect(timer, &QTimer::timeout, [timer, file] {
    if (auto* dialog = qobject_cast<QFileDialog*>(QApplication::activeModalWidget())) {
      dialog->setOption(QFileDialog::DontConfirmOverwrite);  // as if the person said yes
      dialog->selectFile(file);
      static_cast<QDialog*>(dialog)->accept();  // QFileDialog's own, as its Open or Save button
      // If accepting leaves the dialog shown, the timer stays alive and tries again on the next
      // tick.
      if (!dialog->isVisible()) timer->deleteLater();
    }
  });
  timer->start(5);
}

TUrlCatcher::TUrlCatcher() {
  // While this object lives, QDesktopServices::openUrl for these schemes calls this object's Open
  // slot instead of opening anything.
  for (const char* scheme : {"file", "http", "https"}) QDesktopServices::setUrlHandler(scheme, this, "Open");
}

TUrlCatcher::~TUrlCatcher() {
  for (const char* scheme : {"file", "http", "https"}) QDesktopServices::unsetUrlHandler(scheme);
}
