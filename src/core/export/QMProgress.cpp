/*
 * TProgressDisplay maps each phase's 0..100 position onto the phase's share (low_..high_) of the
 * bar, and passes status lines, element counts and the bar to the user interface. Status-1,
 * element-count, progress and Pump calls also check for a cancel request. TProgressPhase narrows
 * that share while it lives and restores the outer one when it ends. The display's destructor
 * clears the step name and element count only when Done was never called.
 */
#include "QMProgress.h"

#include <algorithm>

#include "QMColors.h"

TProgressDisplay::~TProgressDisplay() {
  if (done_) return;
  if (stepShown_) ui_.Status(2, "", clLime);
  if (countShown_) ui_.ElementProgress(0, 0);
}

void TProgressDisplay::DisplayStatus1(std::string_view message, TColor color) {
  ui_.Status(1, message, color);
  CheckCancel();
}

void TProgressDisplay::DisplayStatus2(std::string_view message, TColor color) {
  ui_.Status(2, message, color);
  stepShown_ = false;
}

void TProgressDisplay::HandleElementProgress(long n, long total) {
  ui_.ElementProgress(n, total);
  countShown_ = true;
  CheckCancel();
}

void TProgressDisplay::SetProgress(int value) {
  position_ = std::clamp(value, 0, 100);
  // The phase position is scaled into the phase's share: with low_ 20, high_ 60 and position 50
  // the bar shows 20 + 40 * 50 / 100 = 40.
  ui_.Progress(low_ + (high_ - low_) * position_ / 100);
  CheckCancel();
}

void TProgressDisplay::AdvanceProgress(int delta, std::string_view name) {
  ui_.Status(2, name, clLime);
  stepShown_ = true;
  SetProgress(position_ + delta);
}

void TProgressDisplay::Pump() {
  ui_.ProcessEvents();
  CheckCancel();
}

void TProgressDisplay::Done(std::string_view line1, std::string_view line2, TColor color2) {
  low_ = 0;
  high_ = 100;
  position_ = 100;
  ui_.Progress(100);
  ui_.Status(2, line2, color2);
  ui_.Status(1, line1, clLime);
  if (countShown_) ui_.ElementProgress(0, 0);
  done_ = true;
}

void TProgressDisplay::CheckCancel() const {
  if (ui_.CancelRequested()) throw TCancelled();
}

TProgressPhase::TProgressPhase(TProgressDisplay& display, int from, int to)
    : display_(display), low_(display.low_), high_(display.high_), to_(to) {
  const int span = high_ - low_;
  // Nested shares compose: inside an enclosing 20..60, a phase from 50 to 100 gets 40..60, and its
  // position starts again at 0.
  display.low_ = low_ + span * from / 100;
  display.high_ = low_ + span * to / 100;
  display.position_ = 0;
}

TProgressPhase::~TProgressPhase() {
  display_.low_ = low_;
  display_.high_ = high_;
  // The restored position is `to`, in the enclosing phase's 0..100, so the bar stands at the
  // phase's end even if its steps fell short.
  display_.position_ = to_;
}
