#pragma once
// Status lines and the 0..100 progress bar of a long operation. The parts of
// a longer operation run in phases, each moving the bar across its own share;
// every step asks whether the person cancelled (then TCancelled is thrown).
// A display that ends without Done clears what its steps left behind.

#include <string_view>

#include "support/UserInterface.h"

class TProgressDisplay {
public:
  explicit TProgressDisplay(TUserInterface& ui) : ui_(ui) {}
  ~TProgressDisplay();
  TProgressDisplay(const TProgressDisplay&) = delete;
  TProgressDisplay& operator=(const TProgressDisplay&) = delete;

  void DisplayStatus1(std::string_view message, TColor color);
  void DisplayStatus2(std::string_view message, TColor color);
  void HandleElementProgress(long n, long total);
  // 0..100 of the current phase.
  void SetProgress(int value);
  int Position() const { return position_; }
  // The step for an operation of the given number of steps: 100 div steps + 1.
  void SetProgressDelta(int steps) { delta_ = 100 / steps + 1; }
  int ProgressDelta() const { return delta_; }
  // Advances the phase's progress and names the step on the second line.
  void AdvanceProgress(int delta, std::string_view name);
  // Keeps the window painted; throws TCancelled when the person cancelled.
  void Pump();
  // The command's last word: a full bar, the two lines, no element count.
  void Done(std::string_view line1, std::string_view line2, TColor color2);
  TUserInterface& UI() { return ui_; }

private:
  friend class TProgressPhase;
  void CheckCancel() const;

  TUserInterface& ui_;
  int low_ = 0, high_ = 100;  // the current phase's part of the bar
  int position_ = 0;          // within the phase
  int delta_ = 0;
  bool stepShown_ = false, countShown_ = false, done_ = false;
};

// While it lives, the display's 0..100 moves the bar from `from` to `to`
// percent of the enclosing phase; at its end the bar stands at `to`.
class TProgressPhase {
public:
  TProgressPhase(TProgressDisplay& display, int from, int to);
  ~TProgressPhase();
  TProgressPhase(const TProgressPhase&) = delete;
  TProgressPhase& operator=(const TProgressPhase&) = delete;

private:
  TProgressDisplay& display_;
  int low_, high_, to_;
};
