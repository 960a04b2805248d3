#pragma once
// The user interface of the window: message boxes for warnings, questions
// and errors; the status bar's two green lines, gauge, element counter and
// the Cancel button, which (like Esc) stops the running command.

#include <QElapsedTimer>
#include <QLabel>
#include <QProgressBar>
#include <QPushButton>
#include <QWidget>
#include <memory>
#include <vector>

#include "support/UserInterface.h"

class TQtUserInterface : public TUserInterface {
public:
  struct TStatusBar {
    QLabel* Line1 = nullptr;
    QLabel* Line2 = nullptr;
    QLabel* Elements = nullptr;
    QProgressBar* Gauge = nullptr;
    QPushButton* Cancel = nullptr;  // enabled while a command works
  };

  TQtUserInterface();
  ~TQtUserInterface() override;

  // Without a person to answer (a screenshot run), messages go to stderr.
  void SetUnattended(bool unattended) { unattended_ = unattended; }

  void Attach(QWidget* window, TStatusBar statusBar);

  void Warning(std::string_view text) override;
  bool Question(std::string_view text) override;
  TAnswer YesNoCancel(std::string_view text) override;
  void Error(std::string_view text) override;
  void Failed(const std::exception& error) override;
  void Status(int line, std::string_view text, TColor color) override;
  void Progress(int percent) override;
  void ElementProgress(long done, long total) override;
  void ProcessEvents() override;
  bool CancelRequested() override { return cancelRequested_; }
  void RequestCancel();
  // A button of a dialog a command runs from that cancels it (as the status
  // bar's does): it takes clicks while the command works.
  void AddCancelButton(QPushButton* button);
  bool IsCancelButton(const QWidget* widget) const;
  void Log(std::string_view) override {}  // the log window reads the processing log itself
  void SetBusy(bool busy) override;
  // While a command works: the window paints but takes no input, and what
  // would read the command's data waits.
  bool Busy() const { return busy_ > 0; }

private:
  class TInputGate;
  bool Unattended(std::string_view text);
  bool PumpDue() const;
  void ClearStatus();

  static constexpr int PumpIntervalMs = 50;

  QWidget* window_ = nullptr;
  bool unattended_ = false;
  QElapsedTimer sincePump_;
  int busy_ = 0;
  bool cancelRequested_ = false;
  TStatusBar statusBar_;
  std::unique_ptr<TInputGate> gate_;
  std::vector<QPushButton*> cancelButtons_;
};

// Latin-1 text of the core as Qt text, and back.
QString FromCore(std::string_view text);
std::string ToCore(const QString& text);
