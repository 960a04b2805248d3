// The shot select tool and the station tie-in dialog, driven offscreen.

#include <gtest/gtest.h>

#include <QApplication>
#include <QPushButton>
#include <QTableView>
#include <QTest>

#include "GuiTestSupport.h"
#include "MainWindow.h"
#include "ShotSelectDialog.h"
#include "StationTieInDialog.h"
#include "GisDialog.h"
#include <QLineEdit>
#include <filesystem>
#include "support/TestSupport.h"

namespace {

using S = TSetting;

// The constructor body runs after the members are built, so window already exists when the example
// plot is loaded into it.
struct TToolsFixture : ::testing::Test {
  TToolsFixture() { window.LoadPlotFile(QString(QUILLMAP_EXAMPLES_DIR) + "/blue-spring.plt"); }
  // Adds up Tree.Checked over every node index from 0 to NodeCount minus 1.
  int Ticked() {
    int ticked = 0;
    for (int node = 0; node < window.App().Tree.NodeCount(); ++node) ticked += window.App().Tree.Checked(node);
    return ticked;
  }
  TRecordingQtUserInterface ui;
  TMainWindow window{ui};
};

// TUrlCatcher records each URL the help button opens. Exactly one is expected: guide.html with the
// fragment shot-select. The local file behind that URL must also contain the matching id.
TEST_F(TToolsFixture, HelpOpensTheGuideAtTheToolsSection) {
  TUrlCatcher browser;
  TShotSelectDialog& tool = window.ShotSelectDialog();
  tool.DoShotSelectDialog();
  QTest::mouseClick(tool.findChild<QPushButton*>("HelpBtn"), Qt::LeftButton);
  ASSERT_EQ(browser.urls.size(), 1u);
  EXPECT_EQ(browser.urls[0].fileName(), "guide.html");
  EXPECT_EQ(browser.urls[0].fragment(), "shot-select");
  EXPECT_NE(ReadBytes(browser.urls[0].toLocalFile().toStdString()).find("id=\"shot-select\""), std::string::npos);
}

// Drags the west limit line one third of the pane's width to the right, at mid-height. The west
// spin must then grow by more than 1, the tool's box must follow the spin within 0.06, and the
// line must be drawn within 2 pixels of where the mouse was released.
TEST_F(TToolsFixture, DraggingALimitLineMovesItsSpinAndSelectTicksTheShotsInside) {
  TShotSelectDialog& tool = window.ShotSelectDialog();
  tool.DoShotSelectDialog();
  // Pending events are handled and the view repainted before PixelOf is read.
  QApplication::processEvents();
  TClipView* plan = tool.PlanView();
  plan->repaint();
  const double west = tool.ClipSpin(TShotSelectDialog::West)->value();
  const int column = plan->PixelOf(TShotSelectDialog::West);
  QTest::mousePress(plan, Qt::LeftButton, {}, QPoint(column, plan->height() / 2));
  QTest::mouseMove(plan, QPoint(column + plan->width() / 3, plan->height() / 2));
  QTest::mouseRelease(plan, Qt::LeftButton, {}, QPoint(column + plan->width() / 3, plan->height() / 2));
  const double moved = tool.ClipSpin(TShotSelectDialog::West)->value();
  EXPECT_GT(moved, west + 1);
  EXPECT_NEAR(tool.Tool().Box.West, moved, 0.06);  // the line followed the spin
  EXPECT_NEAR(plan->PixelOf(TShotSelectDialog::West), column + plan->width() / 3, 2);

  // With every box ticked and the box as loaded, every shot is ticked;
  // with the west limit moved in, fewer.
  for (const char* check : {"ExDepthChk", "ExEastWestChk", "ExNorthSouthChk"})
    tool.findChild<QCheckBox*>(check)->setChecked(true);
  // The first SetByExtents uses the west limit as moved, giving part. After PresetComplex, the
  // second SetByExtents must tick exactly as many nodes as there are nodes of type itShot. part
  // must lie strictly between 0 and that total.
  tool.SetByExtents();
  const int part = Ticked();
  tool.PresetComplex();
  tool.SetByExtents();
  const int all = Ticked();
  int shots = 0;
  for (int node = 0; node < window.App().Tree.NodeCount(); ++node) shots += window.App().Tree.Info(node).ItemType == itShot;
  EXPECT_EQ(all, shots);
  EXPECT_GT(part, 0);
  EXPECT_LT(part, all);
  // Zoom In widens the views; Reset fits them to their panes again.
  const int width = plan->width();
  QTest::mouseClick(tool.findChild<QPushButton*>("ZoomInBtn"), Qt::LeftButton);
  EXPECT_GT(plan->width(), width);
  QTest::mouseClick(tool.findChild<QPushButton*>("ZoomResetBtn"), Qt::LeftButton);
  EXPECT_EQ(plan->width(), width);
  // The tilt of a real cave can be fitted; an empty box cannot.
  EXPECT_TRUE(tool.Regression());
  tool.findChild<QCheckBox*>("ExtentsTiltChk")->setChecked(true);
  tool.ClipSpin(TShotSelectDialog::East)->setValue(tool.ClipSpin(TShotSelectDialog::West)->minimum());
  EXPECT_FALSE(tool.Regression());
  EXPECT_EQ(ui.messages, std::vector<std::string>{"Insufficient Stations To Analyze Slope"});
}

// The grid must list at least 34 stations, and FindStation must select a row for "a?". TieIn then
// sets CaveOffsetX to the chosen station's X minus the first station's X, rounded to hundredths: a
// difference of 12.345 becomes round(1234.5) / 100 = 12.35.
TEST_F(TToolsFixture, TiesInTheChosenStationAndFindsStations) {
  TStationTieInDialog& tieIns = window.StationTieInDialog();
  QTableView* grid = tieIns.StationGrid();
  EXPECT_GE(grid->model()->rowCount(), 34);
  ASSERT_TRUE(tieIns.FindStation("a?", true));
  const int row = grid->currentIndex().row();
  const TPlotState& plot = window.App().Plot;
  tieIns.TieIn();
  const T3DVector expected = plot.VectorArray[row].Location.Vector() - plot.VectorArray[0].Location.Vector();
  EXPECT_EQ(window.App().Settings.Value(S::CaveOffsetX), std::round(expected.X * 100) / 100);
  EXPECT_FALSE(tieIns.FindStation("no such station", true));
  EXPECT_EQ(ui.messages.back(), "Survey Not Found: no such station");
  // With no current index, TieIn leaves CaveOffsetY unchanged.
  grid->setCurrentIndex({});  // no station chosen: nothing happens
  const double before = window.App().Settings.Value(S::CaveOffsetY);
  tieIns.TieIn();
  EXPECT_EQ(window.App().Settings.Value(S::CaveOffsetY), before);
}

// File > Export GIS: the survey with the drawing's artwork into a
// GeoPackage; a drawing that is no plan export is refused with its reason.
TEST_F(TToolsFixture, ExportsTheSurveyAndADrawingForAGis) {
  // The scratch folder comes from a scratch file's parent. The drawing and the output are removed
  // first, so the first export writes the output new and asks nothing.
  const std::string folder = std::filesystem::path(WriteScratchFile("gis-window.txt", "")).parent_path().string();
  const std::string drawing = folder + "/gis-window.svg", output = folder + "/gis-window.gpkg";
  std::filesystem::remove(drawing);
  std::filesystem::remove(output);
  window.App().ExportSVG(drawing);
  TGisDialog& dialog = window.GisDialog();
  dialog.findChild<QLineEdit*>("GisOutput")->setText(QString::fromStdString(output));
  dialog.findChild<QLineEdit*>("GisDrawing")->setText(QString::fromStdString(drawing));
  EXPECT_TRUE(dialog.Export());
  EXPECT_TRUE(std::filesystem::exists(output));
  EXPECT_TRUE(ui.messages.empty()) << ui.messages.front();
  // The second export uses a drawing that has no reference data. Its replace question is answered
  // Yes, yet the export must fail with a message containing "cannot be mapped".
  dialog.findChild<QLineEdit*>("GisDrawing")->setText(QString::fromStdString(WriteScratchFile("no-ref.svg", "<svg xmlns=\"http://www.w3.org/2000/svg\"/>")));
  ui.answer = true;  // replace the earlier file
  EXPECT_FALSE(dialog.Export());
  ASSERT_FALSE(ui.messages.empty());
  EXPECT_NE(ui.messages.back().find("cannot be mapped"), std::string::npos) << ui.messages.back();
}

}  // namespace
