#pragma once
// The one way the core talks to a person: warnings, questions, status lines,
// progress and the processing log. The window, the command line and the tests
// each supply their own implementation.

#include <stdexcept>
#include <string_view>

#include "Color.h"

enum class TAnswer { Yes, No, Cancel };

// A command stopped because the person asked it to: what it wrote is undone,
// and it is no failure to report.
class TCancelled : public std::runtime_error {
public:
  TCancelled() : std::runtime_error("Cancelled") {}
};

class TUserInterface {
public:
  virtual ~TUserInterface() = default;

  virtual void Warning(std::string_view text) = 0;           // modal, OK
  virtual bool Question(std::string_view text) = 0;          // modal, Yes/No
  // Modal, Yes/No/Cancel; where nothing can be cancelled, the Yes/No question.
  virtual TAnswer YesNoCancel(std::string_view text) { return Question(text) ? TAnswer::Yes : TAnswer::No; }
  virtual void Error(std::string_view text) = 0;             // a command's failure
  // A command that ended by an exception: its message as an error. A window
  // tells one the person cancelled (TCancelled) apart: no failure to report.
  virtual void Failed(const std::exception& error) { Error(error.what()); }
  virtual void Status(int line, std::string_view text, TColor color) = 0;  // line 1 or 2
  virtual void Progress(int percent) = 0;                    // 0..100
  virtual void ElementProgress(long done, long total) = 0;
  virtual void ProcessEvents() = 0;                          // keep a window painted
  // Whether the person has asked the running command to stop (Cancel, Esc);
  // long work asks at its progress steps and then throws TCancelled.
  virtual bool CancelRequested() { return false; }
  virtual void Log(std::string_view line) = 0;               // processing log
  virtual void SetBusy(bool busy) = 0;                       // busy cursor
};

// Says nothing and answers No: for batch work, and a base for interfaces
// that show only some of what they are told.
class TSilentUserInterface : public TUserInterface {
public:
  void Warning(std::string_view) override {}
  bool Question(std::string_view) override { return false; }
  void Error(std::string_view) override {}
  void Status(int, std::string_view, TColor) override {}
  void Progress(int) override {}
  void ElementProgress(long, long) override {}
  void ProcessEvents() override {}
  void Log(std::string_view) override {}
  void SetBusy(bool) override {}
};

// Passes everything on to another interface: a base for interfaces that
// change only a part of what it does.
class TForwardingUserInterface : public TUserInterface {
public:
  explicit TForwardingUserInterface(TUserInterface& to) : to_(to) {}
  void Warning(std::string_view text) override { to_.Warning(text); }
  bool Question(std::string_view text) override { return to_.Question(text); }
  TAnswer YesNoCancel(std::string_view text) override { return to_.YesNoCancel(text); }
  void Error(std::string_view text) override { to_.Error(text); }
  void Failed(const std::exception& error) override { to_.Failed(error); }
  void Status(int line, std::string_view text, TColor color) override { to_.Status(line, text, color); }
  void Progress(int percent) override { to_.Progress(percent); }
  void ElementProgress(long done, long total) override { to_.ElementProgress(done, total); }
  void ProcessEvents() override { to_.ProcessEvents(); }
  bool CancelRequested() override { return to_.CancelRequested(); }
  void Log(std::string_view line) override { to_.Log(line); }
  void SetBusy(bool busy) override { to_.SetBusy(busy); }

private:
  TUserInterface& to_;
};

// All but the warnings: for work done again, whose warnings were shown the first time.
class TUnwarnedUserInterface : public TForwardingUserInterface {
public:
  using TForwardingUserInterface::TForwardingUserInterface;
  void Warning(std::string_view) override {}
};

// A command run inside a longer one: its bar 0..100 moves the longer one's
// from `from` to `to` percent, so that the bar goes once across the whole.
class TProgressShareUserInterface : public TForwardingUserInterface {
public:
  TProgressShareUserInterface(TUserInterface& to, int from, int until)
      : TForwardingUserInterface(to), from_(from), until_(until) {}
  void Progress(int percent) override { TForwardingUserInterface::Progress(from_ + (until_ - from_) * percent / 100); }

private:
  int from_, until_;
};

// Shows the busy state for the life of the guard, also when leaving by exception.
class TBusyGuard {
public:
  explicit TBusyGuard(TUserInterface& ui) : ui_(ui) { ui_.SetBusy(true); }
  ~TBusyGuard() { ui_.SetBusy(false); }
  TBusyGuard(const TBusyGuard&) = delete;
  TBusyGuard& operator=(const TBusyGuard&) = delete;

private:
  TUserInterface& ui_;
};
