/*
 * Builds the repair dialog and runs one repair each time Convert is clicked. Convert is enabled
 * only while both path fields hold text, and the save dialog records the name it chose, so Convert
 * asks about overwriting only for names typed by hand. During a repair the window's interface is
 * held busy, status and progress go to the dialog's own label and bar through a forwarding
 * interface, and Close turns into a cancel request until the repair ends.
 */
#include "RepairDialog.h"

#include <QFileDialog>
#include <QFileInfo>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QToolButton>
#include <QVBoxLayout>

#include "CompatibilityDialog.h"
#include "QtDrawingSurface.h"
#include "QtUserInterface.h"
#include "export/QMColors.h"

namespace {

// The repair's status and progress in the dialog; messages as the window's.
class TDialogUserInterface : public TForwardingUserInterface {
public:
  TDialogUserInterface(TUserInterface& window, QLabel& status, QProgressBar& gauge)
      : TForwardingUserInterface(window), status_(status), gauge_(gauge) {}
  // The line number is ignored because the dialog has a single status label. Each call also
  // restyles that label in the given color on black.
  void Status(int, std::string_view text, TColor color) override {
    status_.setText(" " + FromCore(text));
    status_.setStyleSheet("color: " + ToQColor(color).name() + "; background: black; font-weight: bold;");
    // repaint paints at once instead of queueing an update, so the text shows while the repair is
    // still running in Convert on this thread.
    status_.repaint();
  }
  void Progress(int percent) override {
    gauge_.setValue(percent);
    gauge_.repaint();
  }
  // Element counts are dropped, since the dialog has no counter for them.
  void ElementProgress(long, long) override {}

private:
  QLabel& status_;
  QProgressBar& gauge_;
};

}  // namespace

TRepairDialog::TRepairDialog(TAppContext& app, TSettingWidgets& bindings, TQtUserInterface& ui, QWidget* parent)
    : QDialog(parent), app_(app), bindings_(bindings), ui_(ui) {
  setWindowTitle("Repair/Covert SVG Files");
  resize(396, 175);
  input_ = new QLineEdit;
  input_->setObjectName("InputEdit");
  output_ = new QLineEdit;
  output_->setObjectName("OutputEdit");
  auto* openInput = new QToolButton;
  openInput->setText("...");
  auto* openOutput = new QToolButton;
  openOutput->setText("...");
  convert_ = new QPushButton("Convert");
  convert_->setObjectName("ConvertBtn");
  convert_->setEnabled(false);
  auto* close = new QPushButton("Close");
  close->setObjectName("CloseBtn");
  // Registered as a cancel button so it still takes clicks while a repair holds the window. Its
  // click goes to reject, which cancels instead of closing.
  ui_.AddCancelButton(close);
  status_ = new QLabel;
  status_->setObjectName("StatusDis1");
  status_->setStyleSheet("color: lime; background: black; font-weight: bold;");
  gauge_ = new QProgressBar;
  gauge_->setObjectName("ProgressGauge");
  gauge_->setRange(0, 100);

  auto* grid = new QGridLayout;
  grid->addWidget(new QLabel("Input SVG File"), 0, 0);
  grid->addWidget(input_, 1, 0);
  grid->addWidget(openInput, 1, 1);
  grid->addWidget(new QLabel("Output SVG File"), 2, 0);
  grid->addWidget(output_, 3, 0);
  grid->addWidget(openOutput, 3, 1);
  auto* buttons = new QHBoxLayout;
  buttons->addStretch();
  buttons->addWidget(convert_);
  buttons->addWidget(close);
  auto* status = new QHBoxLayout;
  status->addWidget(new QLabel(" Status:"));
  status->addWidget(status_, 1);
  auto* layout = new QVBoxLayout(this);
  layout->addLayout(grid);
  layout->addLayout(buttons);
  layout->addLayout(status);
  layout->addWidget(gauge_);

  // Runs on every edit of either field, so Convert follows the fields as they are typed, pasted or
  // chosen.
  auto enable = [this] { convert_->setEnabled(!input_->text().isEmpty() && !output_->text().isEmpty()); };
  connect(input_, &QLineEdit::textChanged, this, enable);
  connect(output_, &QLineEdit::textChanged, this, enable);
  connect(openInput, &QToolButton::clicked, this, [this] {
    QFileDialog dialog(this, "Open", QDir::currentPath(), "SVG Files (*.svg);;All Files (*.*)");
    dialog.setDefaultSuffix("svg");
    dialog.setFileMode(QFileDialog::ExistingFile);
    // value(0) yields an empty string if nothing was selected, and an empty field keeps Convert
    // disabled.
    if (dialog.exec() == QDialog::Accepted) input_->setText(dialog.selectedFiles().value(0));
  });
  connect(openOutput, &QToolButton::clicked, this, [this] {
    QFileDialog dialog(this, "Save As", QDir::currentPath(), "SVG Files (*.svg);;All Files (*.*)");
    dialog.setAcceptMode(QFileDialog::AcceptSave);  // asks before overwriting
    dialog.setDefaultSuffix("svg");
    dialog.selectFile("Convert.svg");
    if (dialog.exec() == QDialog::Accepted) {
      output_->setText(dialog.selectedFiles().value(0));
      // Only a name the save dialog confirmed is stored here. Editing the field afterwards changes
      // output_ but not this value, so Convert asks again.
      confirmedOutput_ = output_->text();
    }
  });
  connect(convert_, &QPushButton::clicked, this, [this] { Convert(); });
  connect(close, &QPushButton::clicked, this, &QDialog::reject);
}

bool TRepairDialog::Convert() {
  // The compatibility dialog runs modally before every repair, and its result is not checked.
  TCompatibilityDialog(bindings_, this).exec();
  const QString output = output_->text();
  // A name typed rather than chosen in the save dialog was never asked about.
  if (QFileInfo::exists(output) && output != confirmedOutput_ &&
      !ui_.Question(ToCore("Replace the existing file " + output + "?")))
    return false;
  // The repair reports through this wrapper, so its status and progress stay in the dialog.
  TDialogUserInterface ui(ui_, *status_, *gauge_);
  TBusyGuard busy(ui_);
  try {
    app_.RepairSVGFile(ToCore(input_->text()), ToCore(output), ui);
  } catch (const std::exception& error) {
    // The dialog ends with the outcome, not at the step that failed.
    const bool cancelled = dynamic_cast<const TCancelled*>(&error);
    ui.Status(1, cancelled ? "Cancelled: nothing was written" : "Not converted: nothing was written", cancelled ? clLime : clRed);
    // The gauge drops back to empty so it does not show the point where the repair stopped.
    ui.Progress(0);
    ui_.Failed(error);
    return false;
  }
  return true;
}

void TRepairDialog::reject() {
  // Close and Esc both land here. While busy, the dialog stays open and the running repair is
  // asked to stop.
  if (ui_.Busy()) ui_.RequestCancel();
  else QDialog::reject();
}
