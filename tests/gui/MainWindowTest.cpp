// The window's widgets driven as a person would, offscreen.

#include <gtest/gtest.h>

#include <filesystem>

#include <QApplication>
#include <QComboBox>
#include <QDoubleSpinBox>
#include <QGroupBox>
#include <QLabel>
#include <QPlainTextEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QRadioButton>
#include <QScrollArea>
#include <QWheelEvent>
#include <QScrollBar>
#include <QTest>

#include "GuiTestSupport.h"
#include "MainWindow.h"
#include "PlotWindowWidget.h"
#include "ProcessLogDialog.h"
#include "WindowPlace.h"
#include "app/QMIni.h"
#include "support/TestSupport.h"

namespace {

using S = TSetting;

// Each test builds a fresh window over a recording user interface. Members start in the order
// declared, so `ui` exists before `window` and `window` before the `settings` reference into its
// context.
struct TWindowFixture : ::testing::Test {
  template <typename Widget>
  Widget* Find(const char* name) {
    // A missing widget fails the test through `EXPECT_NE`, since `ASSERT_NE` cannot be used in a
    // function that returns a value, and the caller still receives null.
    auto* widget = window.findChild<Widget*>(name);
    EXPECT_NE(widget, nullptr) << name;
    return widget;
  }
  void Type(QDoubleSpinBox* spin, const QString& text) {
    // Selecting everything first makes the typed text replace the current value instead of being
    // inserted into it.
    spin->selectAll();
    QTest::keyClicks(spin, text);
    // Enter commits the text, so the spin box reports the new value as a person's finished edit
    // would.
    QTest::keyClick(spin, Qt::Key_Enter);
  }
  void LoadGolden() { window.LoadPlotFile(QString(QUILLMAP_TEST_DATA_DIR) + "/golden/golden.plt"); }
  // The golden plot's map shown at the magnification; the area it scrolls in.
  QScrollArea* ShowMagnified(double magnification) {
    LoadGolden();
    // The window is sized and shown so that the preview is laid out in a real viewport and its
    // scroll bars have a range.
    window.resize(1280, 800);
    window.show();
    window.App().Settings.Set(S::Magnification, magnification);
    // Pending events run here so that the magnification change has reached the preview and the
    // scroll area before the area is returned.
    QApplication::processEvents();
    return Find<QScrollArea>("PreviewArea");
  }

  TRecordingQtUserInterface ui;
  TMainWindow window{ui};
  TSettingsModel& settings = window.App().Settings;
};

// The log opens at the start of its lines, long as they are.
TEST(ProcessLogWindow, OpensAtTheStartOfItsLines) {
  TProcessLog log;
  // Each line is about 408 characters, far wider than the dialog, so a horizontal scroll bar
  // exists and its starting value means something.
  for (int i = 0; i < 40; ++i) log.LogText("Line " + std::to_string(i) + ": " + std::string(400, 'x'));
  TProcessLogDialog dialog(log, nullptr);
  dialog.show();
  QApplication::processEvents();
  auto* text = dialog.findChild<QPlainTextEdit*>("LogMemo");
  ASSERT_NE(text, nullptr);
  EXPECT_EQ(text->horizontalScrollBar()->value(), 0);
  EXPECT_EQ(text->textCursor().positionInBlock(), 0);
}

// Margins that leave no sheet are refused with the limit, and set to it.
TEST_F(TWindowFixture, RefusesMarginsThatLeaveNoSheet) {
  // Two margins of 5.6 take 11.2 inches of the sheet. The limit 5.00 leaves 11 - 2 × 5 = 1 inch,
  // the least the message names.
  window.App().Settings.Set(S::MarginX, 5.6);  // an 11-inch sheet
  QApplication::processEvents();
  EXPECT_EQ(window.App().Settings.Value(S::MarginX), 5.0);
  ASSERT_EQ(ui.messages.size(), 1u);
  EXPECT_NE(ui.messages[0].find("at least 1.00 In must remain (margins of at most 5.00 In"), std::string::npos) << ui.messages[0];
  // A margin of 4.5 leaves 2 inches, so it is kept as set and no second message appears.
  window.App().Settings.Set(S::MarginX, 4.5);
  QApplication::processEvents();
  EXPECT_EQ(window.App().Settings.Value(S::MarginX), 4.5);
  EXPECT_EQ(ui.messages.size(), 1u);
}

// Ctrl+wheel zooms the preview about the pointer: the point under it stays
// there; Ctrl+0 shows the whole sheet again.
TEST_F(TWindowFixture, ZoomsAboutThePointer) {
  QScrollArea* area = ShowMagnified(100);
  TPlotWindowWidget& preview = window.Preview();
  const QPoint at(150, 110);  // in the viewport
  // The viewport point's position within the whole preview, as a fraction of its width and height.
  // Zooming about the pointer must leave this fraction unchanged.
  auto fraction = [&] {
    return QPointF((area->horizontalScrollBar()->value() + at.x()) / double(preview.width()),
                   (area->verticalScrollBar()->value() + at.y()) / double(preview.height()));
  };
  // Scrolling away from the origin makes the check cover nonzero scroll offsets.
  area->horizontalScrollBar()->setValue(200);
  area->verticalScrollBar()->setValue(120);
  const QPointF before = fraction();
  // The wheel event needs the point in the preview's own coordinates. An angle delta of 120 is one
  // notch forward, and the Ctrl modifier turns scrolling into zooming.
  const QPoint local = preview.mapFrom(area->viewport(), at);
  QWheelEvent wheel(local, preview.mapToGlobal(local), {}, {0, 120}, Qt::NoButton, Qt::ControlModifier, Qt::NoScrollPhase, false);
  QApplication::sendEvent(&preview, &wheel);
  QApplication::processEvents();
  EXPECT_GT(window.App().Settings.Value(S::Magnification), 100);
  // The title keeps the file's caption and gains more text while magnified, so only its start is
  // compared.
  EXPECT_TRUE(window.windowTitle().startsWith("Quillmap - golden.plt - ")) << window.windowTitle().toStdString();
  const QPointF after = fraction();
  // Scroll positions are whole pixels, so two pixels of the preview's size are allowed as error.
  EXPECT_NEAR(after.x(), before.x(), 2.0 / preview.width());
  EXPECT_NEAR(after.y(), before.y(), 2.0 / preview.height());
  QTest::keyClick(&window, Qt::Key_0, Qt::ControlModifier);
  EXPECT_EQ(window.App().Settings.Value(S::Magnification), 0);
}

// Space and a drag with the left button pan like the middle button.
TEST_F(TWindowFixture, PansWithSpaceAndDrag) {
  QScrollArea* area = ShowMagnified(200);
  area->horizontalScrollBar()->setValue(100);
  TPlotWindowWidget& preview = window.Preview();
  QTest::keyPress(&preview, Qt::Key_Space);
  QTest::mousePress(&preview, Qt::LeftButton, {}, QPoint(300, 200));
  // The move is built by hand so that it carries the left button as held during the drag.
  QMouseEvent move(QEvent::MouseMove, QPointF(260, 200), preview.mapToGlobal(QPointF(260, 200)), Qt::NoButton,
                   Qt::LeftButton, Qt::NoModifier);
  QApplication::sendEvent(&preview, &move);
  QTest::mouseRelease(&preview, Qt::LeftButton, {}, QPoint(260, 200));
  QTest::keyRelease(&preview, Qt::Key_Space);
  // The pointer moved from x 300 to 260, 40 pixels left, so the scroll value rises from 100 to
  // 140.
  EXPECT_EQ(area->horizontalScrollBar()->value(), 140);  // the sheet followed the pointer left
}

// The window opens as it was left, but never larger than the screen's room.
TEST(WindowPlace, KeptInTheUserDefaultsAndBoundedByTheScreen) {
  TRecordingQtUserInterface ui;
  {
    TMainWindow first(ui);
    first.RestorePlace({1920, 1080});
    first.show();
    QApplication::processEvents();  // fitted to the screen once shown
    first.resize(1100, 700);
    QApplication::processEvents();
    first.close();
  }
  // Reads the saved place from the same user-defaults file that the window wrote on closing.
  const std::optional<TWindowPlace> kept = ReadWindowPlace(TIniFile(ConfigFiles().UserDefaults));
  ASSERT_TRUE(kept);
  EXPECT_EQ(kept->Width, 1100);
  EXPECT_EQ(kept->Height, 700);
  TMainWindow again(ui), small(ui);
  // With 1920 by 1080 of room, the kept 1100 by 700 fits and is used as is.
  again.RestorePlace({1920, 1080});
  EXPECT_EQ(again.size(), QSize(1100, 700));
  // With only 1024 by 600 of room, both kept sides are larger, so each is cut down to the room.
  small.RestorePlace({1024, 600});
  EXPECT_EQ(small.size(), QSize(1024, 600));
  EXPECT_TRUE(ui.messages.empty());
}

// The window fits a small laptop screen: its minimum size is at most 1000 by 560.
TEST_F(TWindowFixture, FitsASmallScreen) {
  LoadGolden();
  // Takes, in each dimension, the larger of the layout's hint and any minimum set outright, which
  // is the least size the window can really take.
  const QSize least = window.minimumSizeHint().expandedTo(window.minimumSize());
  EXPECT_LE(least.width(), 1000) << least.width() << "x" << least.height();
  EXPECT_LE(least.height(), 560) << least.width() << "x" << least.height();
}

TEST_F(TWindowFixture, TypingFeetPerInchSetsScaleAndRatio) {
  LoadGolden();  // 0.1 inch per foot at scale 1
  // 50 feet to the inch is 0.02 inch per foot. Against the plot's 0.1 that is a scale of 0.2, and
  // 50 × 12 inches gives a ratio of 600.
  Type(Find<QDoubleSpinBox>("feet-per-inch"), "50");
  EXPECT_NEAR(settings.Value(S::ScaleFactor), 0.2, 1e-9);
  EXPECT_NEAR(Find<QDoubleSpinBox>("scale-factor")->value(), 0.2, 1e-9);
  EXPECT_NEAR(Find<QDoubleSpinBox>("ratio")->value(), 600, 1e-9);
}

TEST_F(TWindowFixture, CouplesYawAndPaperRotation) {
  // Yaw and paper rotation are kept summing to 360: a yaw of 30 gives a rotation of 330, and a
  // rotation of 90 gives a yaw of 270.
  Type(Find<QDoubleSpinBox>("yaw"), "30");
  EXPECT_EQ(Find<QDoubleSpinBox>("paper-rotation")->value(), 330);
  Type(Find<QDoubleSpinBox>("paper-rotation"), "90");
  EXPECT_EQ(Find<QDoubleSpinBox>("yaw")->value(), 270);
}

TEST_F(TWindowFixture, TakesAStandardSizeInLandscape) {
  auto* combo = Find<QComboBox>("paper");
  ASSERT_EQ(combo->count(), 68);
  // Setting the index by code does not emit `activated`, so the signal is emitted by hand to run
  // the handler a person's choice runs.
  combo->setCurrentIndex(24);
  emit combo->activated(24);  // as a person's choice does
  // The sheet comes out in landscape, with the longer side 11.69 as x and the shorter 8.27 as y.
  EXPECT_NEAR(Find<QDoubleSpinBox>("paper-x")->value(), 11.69, 1e-9);
  EXPECT_NEAR(Find<QDoubleSpinBox>("paper-y")->value(), 8.27, 1e-9);
}

TEST_F(TWindowFixture, SwitchesUnitsWithTheirSuffixes) {
  auto* units = Find<QGroupBox>("units");
  auto radios = units->findChildren<QRadioButton*>();
  ASSERT_EQ(radios.size(), 2);
  // In millimetres, the 11-inch width becomes 11 × 25.4 = 279.4. Switching back gives exactly 11
  // again.
  radios[1]->click();
  auto* paperX = Find<QDoubleSpinBox>("paper-x");
  EXPECT_EQ(paperX->suffix(), " mm");
  EXPECT_NEAR(paperX->value(), 279.4, 1e-9);
  EXPECT_EQ(Find<QDoubleSpinBox>("grid")->suffix(), " M");
  radios[0]->click();
  EXPECT_NEAR(paperX->value(), 11, 1e-9);
  EXPECT_EQ(paperX->suffix(), " In");
}

TEST_F(TWindowFixture, LoadingShowsCaptionCountersAndTree) {
  window.LoadPlotFile(QString(QUILLMAP_EXAMPLES_DIR) + "/blue-spring.plt");
  EXPECT_EQ(window.windowTitle(), "Quillmap - blue-spring.plt");
  auto labels = window.TreePanel().findChildren<QLabel*>();
  // The counter label pairs the 5 surveys with the 24 shots reported in the load's log line.
  bool counters = std::any_of(labels.begin(), labels.end(), [](QLabel* l) { return l->text() == "5 / 24"; });
  EXPECT_TRUE(counters);
  // Two top-level rows, one for each of the file's 2 sections.
  EXPECT_EQ(window.TreePanel().Model()->rowCount({}), 2);
  EXPECT_EQ(Find<QLabel>("StatusDis1")->text(), " Loading Complete");
  ASSERT_FALSE(window.RecentFiles().Paths().empty());
  EXPECT_TRUE(window.RecentFiles().Paths().front().ends_with("/blue-spring.plt"));  // at the top
  EXPECT_TRUE(settings.Checked(S::ShowPassageWalls));  // under 5000 shots
  const std::vector<std::string>& log = window.App().Log.Lines();
  EXPECT_TRUE(std::any_of(log.begin(), log.end(), [](const std::string& line) {
    return line.starts_with("Loaded: ") && line.ends_with("/blue-spring.plt: 2 sections, 5 surveys, 24 shots");
  })) << (log.empty() ? "" : log.back());
}

// Cancel and Esc stop an export as the bar moves; the rest of the window
// takes no input meanwhile, and the Cancel button only works while busy.
TEST_F(TWindowFixture, CancelStopsAnExportAndWritesNothing) {
  window.LoadPlotFile(QString(QUILLMAP_EXAMPLES_DIR) + "/blue-spring.plt");
  settings.Set(S::ShowCompatibilityOptions, 0);
  auto* cancel = Find<QPushButton>("CancelBtn");
  auto* gauge = Find<QProgressBar>("Gauge");
  // Cancel is disabled while no command is running.
  EXPECT_FALSE(cancel->isEnabled());
  const QString file = QString::fromStdString(WriteScratchFile("cancelled.svg", ""));
  // Only the scratch path is wanted. The file is removed so that its later existence proves the
  // export wrote it.
  std::filesystem::remove(file.toStdString());
  // The first pass cancels with the Cancel button, the second with Esc.
  for (bool byKey : {false, true}) {
    settings.Set(S::Magnification, 50);
    const QMetaObject::Connection pressed = QObject::connect(gauge, &QProgressBar::valueChanged, [&](int value) {
      // Acts only once the bar has moved past 0 while Cancel is enabled, that is, during the
      // export itself.
      if (value == 0 || !cancel->isEnabled()) return;
      QTest::mouseClick(Find<QPushButton>("MagResetBtn"), Qt::LeftButton);  // swallowed: a command is running
      if (byKey) QTest::keyClick(&window, Qt::Key_Escape);
      else QTest::mouseClick(cancel, Qt::LeftButton);
    });
    // The file dialog's answer is queued before the command that opens it.
    AnswerNextFileDialog(file);
    window.ExportSVG();
    // Disconnected so that the final export after the loop runs to its end undisturbed.
    QObject::disconnect(pressed);
    EXPECT_FALSE(std::filesystem::exists(file.toStdString())) << byKey;
    EXPECT_EQ(Find<QLabel>("StatusDis1")->text(), " Cancelled: nothing was written") << byKey;
    EXPECT_TRUE(ui.messages.empty()) << ui.messages.front();
    EXPECT_EQ(settings.Value(S::Magnification), 50) << byKey;
    EXPECT_FALSE(cancel->isEnabled());
  }
  // An export that nobody cancels writes the file and fills the bar to 100.
  AnswerNextFileDialog(file);
  window.ExportSVG();
  EXPECT_TRUE(std::filesystem::exists(file.toStdString()));
  EXPECT_EQ(gauge->value(), 100);
  EXPECT_EQ(Find<QLabel>("StatusDis2")->text(), " Written to " + file);
}

TEST_F(TWindowFixture, GuardsCommandsWithoutAPlot) {
  window.ExportSVG();
  EXPECT_EQ(ui.messages, (std::vector<std::string>{"No Plot File Loaded."}));
}

TEST_F(TWindowFixture, TreeChecksReachTheModel) {
  LoadGolden();
  TSurveyTreeModel* model = window.TreePanel().Model();
  QModelIndex section = model->index(0, 0, {});
  ASSERT_TRUE(section.isValid());
  EXPECT_TRUE(model->setData(section, Qt::Checked, Qt::CheckStateRole));
  EXPECT_TRUE(window.App().Tree.Checked(model->NodeOf(section)));
  // The first child of the section's first child is a shot row, shown by its two stations.
  QModelIndex shot = model->index(0, 0, model->index(0, 0, section));
  EXPECT_EQ(model->data(shot, Qt::DisplayRole).toString(), "A1 - A2");
  // Unchecking everything also clears the section's own check state.
  window.TreePanel().CheckAll(false);
  EXPECT_EQ(model->data(section, Qt::CheckStateRole).toInt(), Qt::Unchecked);
}

}  // namespace

int main(int argc, char** argv) {
  // The platform must be chosen before `QApplication` is built, because the application picks it
  // when constructed.
  qputenv("QT_QPA_PLATFORM", "offscreen");
  // The window keeps its recent files and defaults here, not in the user's folder.
  const std::string config = (std::filesystem::path(WriteScratchFile("config", "")).parent_path() / "xdg").string();
  qputenv("XDG_CONFIG_HOME", config.c_str());
  QApplication application(argc, argv);
  ::testing::InitGoogleTest(&argc, argv);
  return RUN_ALL_TESTS();
}
