#include "QtUserInterface.h"

#include <QApplication>
#include <QKeyEvent>
#include <QMessageBox>
#include <QPointer>
#include <QWindow>
#include <algorithm>
#include <iostream>

#include "export/QMColors.h"

QString FromCore(std::string_view text) { return QString::fromLatin1(text.data(), static_cast<qsizetype>(text.size())); }

std::string ToCore(const QString& text) { return text.toLatin1().toStdString(); }

namespace {

QString WithoutCR(std::string_view text) { return FromCore(text).remove(QLatin1Char('\r')); }

}  // namespace

// While a command works the window paints, but a click must not start a
// second command inside this one. Input reaches the Cancel buttons and every
// dialog opened after the command began (the questions it asks); Esc
// anywhere else cancels. Qt hands an event to the native window first and
// then to the widget under it or in focus: the window's part passes (but
// Esc), and the widget's part is judged.
class TQtUserInterface::TInputGate : public QObject {
public:
  explicit TInputGate(TQtUserInterface& ui) : ui_(ui) {}

  // The dialog the command was started from (its own, modal), or none.
  void Opened() { startedFrom_ = QApplication::activeModalWidget(); }

protected:
  bool eventFilter(QObject* watched, QEvent* event) override {
    switch (event->type()) {
      case QEvent::KeyPress:
      case QEvent::KeyRelease:
      case QEvent::ShortcutOverride:
      case QEvent::Shortcut:
      case QEvent::MouseButtonPress:
      case QEvent::MouseButtonRelease:
      case QEvent::MouseButtonDblClick:
      case QEvent::Wheel:
      case QEvent::ContextMenu:
      case QEvent::TouchBegin:
      case QEvent::TouchUpdate:
      case QEvent::TouchEnd:
        break;
      default: return false;
    }
    auto* window = qobject_cast<QWindow*>(watched);
    QWidget* widget = window ? WidgetOf(window) : qobject_cast<QWidget*>(watched);
    if (widget && AskedWhileBusy(widget->window())) return false;
    if (event->type() == QEvent::KeyPress && static_cast<QKeyEvent*>(event)->key() == Qt::Key_Escape) {
      ui_.RequestCancel();
      return true;
    }
    if (window) return false;
    return !ui_.IsCancelButton(widget);
  }

private:
  static QWidget* WidgetOf(QWindow* window) {
    for (QWidget* top : QApplication::topLevelWidgets())
      if (top->windowHandle() == window) return top;
    return nullptr;
  }
  // A modal dialog other than the one the command was started from: a
  // question, a warning or a file dialog the command shows.
  bool AskedWhileBusy(QWidget* window) const {
    return window && window != startedFrom_ && window->isModal() && window->isVisible();
  }

  TQtUserInterface& ui_;
  QPointer<QWidget> startedFrom_;
};

TQtUserInterface::TQtUserInterface() : gate_(std::make_unique<TInputGate>(*this)) {}

TQtUserInterface::~TQtUserInterface() {
  if (busy_ > 0 && qApp) qApp->removeEventFilter(gate_.get());
}

void TQtUserInterface::Attach(QWidget* window, TStatusBar statusBar) {
  window_ = window;
  statusBar_ = statusBar;
  if (QPushButton* cancel = statusBar_.Cancel) {
    cancel->setEnabled(false);
    QObject::connect(cancel, &QPushButton::clicked, cancel, [this] { RequestCancel(); });
  }
}

void TQtUserInterface::AddCancelButton(QPushButton* button) { cancelButtons_.push_back(button); }

bool TQtUserInterface::IsCancelButton(const QWidget* widget) const {
  return widget && (widget == statusBar_.Cancel ||
                    std::find(cancelButtons_.begin(), cancelButtons_.end(), widget) != cancelButtons_.end());
}

void TQtUserInterface::RequestCancel() {
  if (busy_ == 0 || cancelRequested_) return;
  cancelRequested_ = true;
  if (statusBar_.Line2) statusBar_.Line2->setText(" Cancelling...");
}

bool TQtUserInterface::Unattended(std::string_view text) {
  if (unattended_) std::cerr << "quillmap: " << ToCore(WithoutCR(text)) << '\n';
  return unattended_;
}

void TQtUserInterface::Warning(std::string_view text) {
  if (Unattended(text)) return;
  QMessageBox::warning(window_, QApplication::applicationName(), WithoutCR(text));
}

bool TQtUserInterface::Question(std::string_view text) {
  if (Unattended(text)) return false;
  return QMessageBox::question(window_, QApplication::applicationName(), WithoutCR(text)) == QMessageBox::Yes;
}

TAnswer TQtUserInterface::YesNoCancel(std::string_view text) {
  if (Unattended(text)) return TAnswer::Cancel;
  switch (QMessageBox::question(window_, QApplication::applicationName(), WithoutCR(text),
                                QMessageBox::Yes | QMessageBox::No | QMessageBox::Cancel)) {
    case QMessageBox::Yes: return TAnswer::Yes;
    case QMessageBox::No: return TAnswer::No;
    default: return TAnswer::Cancel;
  }
}

void TQtUserInterface::Failed(const std::exception& error) {
  if (!dynamic_cast<const TCancelled*>(&error)) return Error(error.what());
  // The command stopped as asked: no failure to report.
  if (statusBar_.Gauge) statusBar_.Gauge->setValue(0);
  Status(2, "", clLime);
  Status(1, "Cancelled: nothing was written", clLime);
}

void TQtUserInterface::Error(std::string_view text) {
  if (Unattended(text)) return;
  QMessageBox::critical(window_, QApplication::applicationName(), WithoutCR(text));
}

void TQtUserInterface::Status(int line, std::string_view text, TColor color) {
  QLabel* label = line == 1 ? statusBar_.Line1 : statusBar_.Line2;
  if (!label) return;
  label->setText(" " + FromCore(text));
  label->setStyleSheet(QString("color: rgb(%1,%2,%3);").arg(color & 0xFF).arg((color >> 8) & 0xFF).arg((color >> 16) & 0xFF));
  label->repaint();
  ProcessEvents();
}

void TQtUserInterface::Progress(int percent) {
  if (!statusBar_.Gauge) return;
  statusBar_.Gauge->setValue(std::clamp(percent, 0, 100));
  ProcessEvents();
}

// Called once per element of a merge: the counter is written only as often
// as the window is painted, and at the last element.
void TQtUserInterface::ElementProgress(long done, long total) {
  if (!statusBar_.Elements || (done != total && !PumpDue())) return;
  statusBar_.Elements->setText(total > 0 ? QString("%1/%2 ").arg(done).arg(total) : QString());
  ProcessEvents();
}

void TQtUserInterface::ClearStatus() {
  for (QLabel* label : {statusBar_.Line1, statusBar_.Line2, statusBar_.Elements})
    if (label) label->clear();
  if (statusBar_.Gauge) statusBar_.Gauge->setValue(0);
}

bool TQtUserInterface::PumpDue() const { return !sincePump_.isValid() || sincePump_.elapsed() >= PumpIntervalMs; }

// A long read or merge calls this thousands of times; painting some twenty
// times a second keeps the window alive without making the work wait for
// it. Input waits: a click must not start a second command inside this one.
void TQtUserInterface::ProcessEvents() {
  if (!PumpDue()) return;
  QApplication::processEvents(busy_ > 0 ? QEventLoop::AllEvents : QEventLoop::ExcludeUserInputEvents);
  sincePump_.start();
}

void TQtUserInterface::SetBusy(bool busy) {
  busy_ += busy ? 1 : -1;
  if (busy) QApplication::setOverrideCursor(Qt::WaitCursor);
  else QApplication::restoreOverrideCursor();
  if (busy && busy_ == 1) {
    cancelRequested_ = false;
    ClearStatus();  // what the previous command said is not this one's
    gate_->Opened();
    qApp->installEventFilter(gate_.get());
  } else if (!busy && busy_ == 0) {
    qApp->removeEventFilter(gate_.get());
  }
  if (statusBar_.Cancel) statusBar_.Cancel->setEnabled(busy_ > 0);
}
