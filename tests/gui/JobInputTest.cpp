// What reaches the window while a long command works, sent as the window
// system sends it (to the native window first): the questions the command
// asks take their answers, and Cancel and Esc stop every command at every
// phase with nothing written.

#include <gtest/gtest.h>

#include <QApplication>
#include <QLineEdit>
#include <QMessageBox>
#include <QProgressBar>
#include <QPushButton>
#include <QTest>
#include <QTimer>
#include <filesystem>
#include <functional>

#include "GisDialog.h"
#include "GuiTestSupport.h"
#include "MainWindow.h"
#include "MergePanel.h"
#include "RepairDialog.h"
#include "support/TestSupport.h"

namespace {

namespace fs = std::filesystem;
using S = TSetting;

const QString Sample = QString(QUILLMAP_EXAMPLES_DIR) + "/blue-spring.plt";

// The sample exported at other settings than the window's defaults (the
// merge asks "Match Target first?"), and at the defaults (it asks nothing).
std::string SampleDrawing(bool otherSettings) {
  TRecordingUserInterface quiet;
  TAppContext exporter(quiet);
  exporter.LoadPlotFile(Sample.toStdString());
  if (otherSettings) exporter.Settings.Set(S::Ratio, 750);
  const std::string path = WriteScratchFile(otherSettings ? "asks.svg" : "same.svg", "");
  exporter.ExportSVG(path);
  return path;
}

// A name in the scratch folder, with no file.
std::string ScratchPath(const std::string& name) {
  const fs::path path = fs::path(WriteScratchFile(name, "")).string();
  fs::remove(path);
  return path.string();
}

// The files of a folder, to tell that a command left nothing behind.
std::vector<std::string> FilesIn(const fs::path& folder) {
  std::vector<std::string> names;
  for (const auto& entry : fs::directory_iterator(folder)) names.push_back(entry.path().filename().string());
  std::sort(names.begin(), names.end());
  return names;
}

// A message box's answer, given once it shows: a click on a button or a key.
struct TAnswerBox {
  const char* how;
  QMessageBox::StandardButton button;  // clicked; NoButton: the key is pressed
  Qt::Key key;
};

// A box the answer did not reach is closed a second later, and said so.
void AnswerNextBox(const TAnswerBox& answer, QString* text, bool* unanswered) {
  auto* timer = new QTimer;
  QObject::connect(timer, &QTimer::timeout, [timer, answer, text, unanswered] {
    auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
    if (!box || !box->isVisible()) return;
    timer->stop();
    timer->deleteLater();
    *text = box->text();
    QTimer::singleShot(1000, box, [box, unanswered] {
      *unanswered = box->isVisible();
      box->done(QMessageBox::Cancel);
    });
    if (answer.button != QMessageBox::NoButton) ClickThroughWindow(box->button(answer.button));
    else QTest::keyClick(box->windowHandle(), answer.key);
  });
  timer->start(5);
}

struct TMergeFixture : ::testing::Test {
  TMergeFixture() {
    window.show();
    window.LoadPlotFile(Sample);
    window.App().Settings.Set(S::ShowCompatibilityOptions, 0);
  }
  void LoadTarget(const std::string& drawing) { window.MergePanel().LoadAnalizeMergeTarget(QString::fromStdString(drawing)); }
  void Merge(const std::string& output) {
    AnswerNextFileDialog(QString::fromStdString(output));
    QTest::mouseClick(window.findChild<QPushButton*>("MergeBtn"), Qt::LeftButton);
  }
  TQtUserInterface ui;
  TMainWindow window{ui};
};

TEST_F(TMergeFixture, AQuestionDuringAMergeTakesItsAnswerByClickAndByKey) {
  const std::string drawing = SampleDrawing(true);
  const struct {
    TAnswerBox answer;
    bool written, matched;
  } cases[] = {
      {{"click Yes", QMessageBox::Yes, Qt::Key_unknown}, true, true},
      {{"click No", QMessageBox::No, Qt::Key_unknown}, true, false},
      {{"click Cancel", QMessageBox::Cancel, Qt::Key_unknown}, false, false},
      {{"Enter (Yes, the default)", QMessageBox::NoButton, Qt::Key_Return}, true, true},
      {{"Esc (Cancel)", QMessageBox::NoButton, Qt::Key_Escape}, false, false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.answer.how);
    window.App().Settings.Set(S::Ratio, 1800);
    LoadTarget(drawing);
    const std::string output = ScratchPath("answered_Mrg.svg");
    fs::remove(output);
    QString asked;
    bool unanswered = false;
    AnswerNextBox(c.answer, &asked, &unanswered);
    Merge(output);
    EXPECT_TRUE(asked.contains("Match Target first?")) << asked.toStdString();
    EXPECT_FALSE(unanswered);
    EXPECT_EQ(fs::exists(output), c.written);
    EXPECT_EQ(window.App().Settings.Value(S::Ratio) == 750, c.matched);
    EXPECT_FALSE(ui.CancelRequested());  // Esc went to the box, not past it to the merge
    EXPECT_FALSE(ui.Busy());
  }
}

// Clicks a Cancel button through the window system the first time the
// command's bar stands at or past a mark, as the command asks whether it
// was cancelled.
class TCancellingUserInterface : public TQtUserInterface {
public:
  bool CancelRequested() override {
    if (!clicked && gauge && gauge->value() >= mark) {
      clicked = true;
      if (cancel) ClickThroughWindow(cancel);
      else QTest::keyClick(gauge->window()->windowHandle(), Qt::Key_Escape);
    }
    return TQtUserInterface::CancelRequested();
  }
  QProgressBar* gauge = nullptr;
  QPushButton* cancel = nullptr;  // none: Esc
  int mark = 0;
  bool clicked = false;
};

struct TCancelFixture : ::testing::Test {
  TCancelFixture() {
    window.show();
    window.LoadPlotFile(Sample);
    window.App().Settings.Set(S::ShowCompatibilityOptions, 0);
    fs::remove_all(folder);
    fs::create_directories(folder);
  }
  // Runs the command with Cancel (or Esc) at each mark of its bar: each
  // time it stops, and the folder it wrote to holds what it held before.
  void CancelAt(std::initializer_list<int> marks, QProgressBar* gauge, QPushButton* cancel,
                const std::function<void()>& command) {
    for (int mark : marks) {
      SCOPED_TRACE("at " + std::to_string(mark) + " %");
      const std::vector<std::string> before = FilesIn(folder);
      ui.gauge = gauge;
      ui.cancel = cancel;
      ui.mark = mark;
      ui.clicked = false;
      command();
      EXPECT_TRUE(ui.clicked) << "the command ended before its bar reached the mark";
      EXPECT_EQ(FilesIn(folder), before);
      EXPECT_FALSE(ui.Busy());
    }
  }
  QProgressBar* Gauge() { return window.findChild<QProgressBar*>("Gauge"); }
  QPushButton* CancelButton() { return window.findChild<QPushButton*>("CancelBtn"); }

  fs::path folder = ScratchPath("cancelled");
  TCancellingUserInterface ui;
  TMainWindow window{ui};
};

TEST_F(TCancelFixture, CancelStopsAMergeAtEveryPhase) {
  const std::string drawing = SampleDrawing(false);
  window.MergePanel().LoadAnalizeMergeTarget(QString::fromStdString(drawing));
  const std::string output = (folder / "cancelled_Mrg.svg").string();
  const auto merge = [&] {
    AnswerNextFileDialog(QString::fromStdString(output));
    QTest::mouseClick(window.findChild<QPushButton*>("MergeBtn"), Qt::LeftButton);
    EXPECT_EQ(window.findChild<QLabel*>("StatusDis1")->text(), " Cancelled: nothing was written");
  };
  // Reading the drawing, the survey, the fit, the morph, the merge, the save.
  CancelAt({0, 12, 31, 50, 70, 85}, Gauge(), CancelButton(), merge);
  CancelAt({40}, Gauge(), nullptr, merge);  // Esc
}

TEST_F(TCancelFixture, CancelStopsAnExportAGisExportAndARepair) {
  const auto exportSvg = [&] {
    AnswerNextFileDialog(QString::fromStdString((folder / "cancelled.svg").string()));
    window.ExportSVG();
  };
  CancelAt({0, 30, 60, 90}, Gauge(), CancelButton(), exportSvg);

  TGisDialog& gis = window.GisDialog();
  gis.findChild<QLineEdit*>("GisOutput")->setText(QString::fromStdString((folder / "cancelled.gpkg").string()));
  gis.findChild<QLineEdit*>("GisDrawing")->setText(QString::fromStdString(SampleDrawing(false)));
  gis.show();
  QPushButton* gisCancel = nullptr;
  for (QPushButton* button : gis.findChildren<QPushButton*>())
    if (button->text() == "Cancel") gisCancel = button;
  ASSERT_NE(gisCancel, nullptr);
  // Late in the writing too, where the features go into the file.
  CancelAt({0, 50, 75, 95}, Gauge(), gisCancel, [&] { EXPECT_FALSE(gis.Export()); });
  CancelAt({80}, Gauge(), nullptr, [&] { EXPECT_FALSE(gis.Export()); });  // Esc
  EXPECT_TRUE(gis.isVisible());  // Cancel stopped the export, not the dialog
  gis.hide();

  TRepairDialog& repair = window.RepairDialog();
  repair.InputEdit().setText(QString(QUILLMAP_TEST_DATA_DIR) + "/illustrator/golden-illustrator.svg");
  repair.OutputEdit().setText(QString::fromStdString((folder / "repaired.svg").string()));
  repair.show();
  const auto convert = [&] {
    CloseNextModal();  // the compatibility options
    EXPECT_FALSE(repair.Convert());
    EXPECT_EQ(repair.findChild<QLabel*>("StatusDis1")->text(), " Cancelled: nothing was written");
  };
  CancelAt({0, 33, 66, 100}, repair.findChild<QProgressBar*>("ProgressGauge"), repair.findChild<QPushButton*>("CloseBtn"),
           convert);
  EXPECT_TRUE(repair.isVisible());
}

}  // namespace
