/*
 * Checks how TAppContext fits a newly loaded plot to the sheet: the settings the load resets, the
 * base scale and centre taken from the stations' box or widened by the passage walls, and where
 * the transform then puts stations. It also checks when the centre is recomputed after check marks
 * change, and the warning given when a plot command runs with nothing loaded. Every test builds
 * its own context over a recording user interface that keeps status text, progress values and
 * warnings for the assertions.
 */
#include "app/AppContext.h"

#include <gtest/gtest.h>

#include "export/PassageWalks.h"
#include "support/TestSupport.h"

namespace {

using S = TSetting;

TEST(AppContext, LoadsAPlotAndFitsTheView) {
  TRecordingUserInterface ui;
  TAppContext app(ui);
  int updates = 0;
  app.OnUpdatePlot([&] { ++updates; });
  // Set before the load, so the later check shows the load turns it off.
  app.Settings.Set(S::ExcludeSections, 1);
  std::string file = WriteScratchFile("fit.plt", Lines({"SCave", "NA", "M 0 0 0 SA1", "D 0 100 0 SA2",
                                                         "D 50 100 10 SA3", "X 0 0 0 0 0 0"}));
  ASSERT_TRUE(app.LoadPlotFile(file).Loaded);
  EXPECT_FALSE(app.Settings.Checked(S::ExcludeSections));
  EXPECT_TRUE(app.Settings.Checked(S::ShowPassageWalls));
  EXPECT_EQ(app.Tree.ShotNodes().size(), 2u);
  EXPECT_NEAR(app.Projection.BaseScale, 0.095, 1e-12);  // 100 feet wide into 95 % of 10 inches
  // Feet per inch is the reciprocal of the base scale: 1 / 0.095 is about 10.53.
  EXPECT_NEAR(app.Settings.Value(S::FeetPerInch), 1 / 0.095, 1e-9);
  // The middle of the stations' box, from the three stations' coordinates.
  EXPECT_EQ(app.Projection.ObjectCenter, (T3DVector{50, 25, 5}));
  EXPECT_EQ(ui.status1, "Loading Complete");
  EXPECT_EQ(ui.progress.back(), 100);
  EXPECT_GT(updates, 0);

  // At scale 1 and offsets reset, the first station lies where the fit put it.
  TSVGInfo info = app.SVGInfo();
  T3DVector first{0, 0, 0};
  // No centre and no angles, so the transform below applies only the fit and its offsets.
  app.Projection.ConfigureRotation({}, 0, 0);
  app.Projection.DoFullTransform(first, info.PlotParams);
  // The 9.5 inches of survey sit centred in the 10-inch window: (10 − 100 × 0.095) / 2 = 0.25.
  EXPECT_NEAR(first.X, 0.25, 1e-12);
  // Likewise the 50-foot extent takes 4.75 of 7.5 inches, leaving 1.375 on each side.
  EXPECT_NEAR(first.Y, (7.5 - 50 * 0.095) / 2, 1e-12);

  // Centring puts the included survey mid-window, whatever the scale and yaw.
  app.Settings.Set(S::ScaleFactor, 2.5);
  app.Settings.Set(S::Yaw, 45);
  app.Settings.Center();
  info = app.SVGInfo();
  T3DVector centre = app.Projection.ObjectCenter;
  app.Projection.ConfigureRotation(BoxCenter(app.Plot.CaveBox), 45, 0);
  app.Projection.DoFullTransform(centre, info.PlotParams);
  // The window is 10 by 7.5 inches, so its middle is (5, 3.75).
  EXPECT_NEAR(centre.X, 5, 1e-9);
  EXPECT_NEAR(centre.Y, 3.75, 1e-9);
}

// Wide passages along the edges of the stations' box: at its fit their walls
// would leave the sheet, so the fit takes them in (and Reset does the same).
TEST(AppContext, FitsThePassageWallsInsideTheWindow) {
  TRecordingUserInterface ui;
  TAppContext app(ui);
  ASSERT_TRUE(app.LoadPlotFile(WriteScratchFile("wide.plt", Lines({"SCave", "NA", "M 0 0 0 SA1 P 30 30 30 30 I 0",
                                                                   "D 0 100 0 SA2 P 30 30 30 30 I 100",
                                                                   "D 70 100 0 SA3 P 30 30 30 30 I 70",
                                                                   "X 0 0 0 0 0 0"})))
                  .Loaded);
  ASSERT_TRUE(app.Settings.Checked(S::ShowPassageWalls));
  // Walls 30 feet out on every side enlarge the box the fit must hold, so the scale drops well
  // below the stations' 0.095.
  EXPECT_LT(app.Projection.BaseScale, 0.095 * 0.75);  // the stations alone would be 0.095
  // The box of every corner of every triangle and quad PlotPassages draws at the current settings.
  auto walls = [&] {
    TSVGInfo info = app.SVGInfo();
    TBoundBox box = TPlotState::EmptyCaveBox;
    auto grow = [&](const T3DVector& p) { box = Union(box, {{p.X, p.Y, p.Z}, {p.X, p.Y, p.Z}}); };
    PlotPassages(app.Projection, app.Plot, app.Tree, app.Passage, info,
                 [&](const T3DVector& a, const T3DVector& b, const T3DVector& c) { grow(a), grow(b), grow(c); },
                 [&](const T3DVector& a, const T3DVector& b, const T3DVector& c, const T3DVector& d) {
                   grow(a), grow(b), grow(c), grow(d);
                 },
                 false);
    return box;
  };
  // Once at the load's own fit, then after scaling by 3 and ResetScale, which must bring back the
  // same fit.
  for (bool reset : {false, true}) {
    if (reset) {
      app.Settings.Set(S::ScaleFactor, 3);
      app.Settings.ResetScale();
    }
    const TBoundBox box = walls();
    EXPECT_GE(box.Min.East, 0) << reset;
    EXPECT_GE(box.Min.North, 0) << reset;
    EXPECT_LE(box.Max.East, 10) << reset;  // the printable window of a Letter sheet, inches
    EXPECT_LE(box.Max.North, 7.5) << reset;
    EXPECT_LT(box.Max.North - box.Min.North, 7.5 * 0.96) << reset;  // and fills 95 % of its limit
    EXPECT_GT(box.Max.North - box.Min.North, 7.5 * 0.9) << reset;
  }
}

// Two sections far apart; centring follows a single check but not a bulk change.
TEST(AppContext, RecomputesTheCentreOnSingleChecksOnly) {
  TRecordingUserInterface ui;
  TAppContext app(ui);
  app.LoadPlotFile(WriteScratchFile("two.plt", Lines({"SOne", "NA", "M 0 0 0", "D 0 10 0", "X 0 0 0 0 0 0", "STwo",
                                                        "NB", "M 100 100 0", "D 100 120 0", "X 0 0 0 0 0 0"})));
  app.Settings.Set(S::ExcludeSections, 1);
  // Sections excluded and nothing checked, so the centre is the zero vector.
  EXPECT_EQ(app.Projection.ObjectCenter, (T3DVector{}));  // nothing checked
  app.Tree.ToggleCheck(app.Tree.SectionNodes()[1]);
  // Checking section Two alone moves the centre to the midpoint of its two stations.
  EXPECT_EQ(app.Projection.ObjectCenter, (T3DVector{110, 100, 0}));
  app.Tree.SetAllChecks(false);
  // Unchecking everything at once leaves the centre where the last single check put it.
  EXPECT_EQ(app.Projection.ObjectCenter, (T3DVector{110, 100, 0}));
}

TEST(AppContext, GuardsPlotCommands) {
  TRecordingUserInterface ui;
  TAppContext app(ui);
  // With nothing loaded the guard answers false and gives exactly one warning.
  EXPECT_FALSE(app.IsFileLoaded());
  EXPECT_EQ(ui.warnings, (std::vector<std::string>{"No Plot File Loaded."}));
}

}  // namespace
