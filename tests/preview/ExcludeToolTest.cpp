/*
 * Exercises the exclusion tool against a two-survey plot. The fixture loads the plot into an
 * application context and presets the tool's box from it. Each test then sets the tool's criteria,
 * box or dates and reads back which tree nodes were ticked. Other tests round-trip azimuth and dip
 * through a plane equation and through the dial conversions, check the regression fit with and
 * without a box that holds stations, and look stations up by row, by wildcard pattern and by
 * direction.
 */
#include "preview/QMExcludeTool.h"

#include <gtest/gtest.h>

#include <cmath>
#include <numbers>

#include "app/AppContext.h"
#include "app/QMStationOffset.h"
#include "support/TestSupport.h"

namespace {

using S = TSetting;

// Two surveys of different days; a shot A2-A3 that runs far north (plot
// records give north, east, vertical).
const std::string Plot = Lines({"Z 0 50 0 95 -10 0", "SCave", "NA D 5 17 2001 C", "M 0 0 0 SA1 P 1 1 1 1 I 0",
                                "D 0 10 -10 SA2 P 1 1 1 1 I 14", "D 50 10 -10 SA3 P 1 1 1 1 I 50",
                                "X 0 50 0 10 -10 0", "NB D 6 20 2003 C", "M 0 10 -10 SA2 P 1 1 1 1 I 0",
                                "D 5 20 0 SXA21 P 1 1 1 1 I 14", "X 0 5 10 20 -10 0"});

// Loading must come before PresetComplex, which takes its box from the loaded plot; EXPECT rather
// than ASSERT lets construction finish even if the load fails.
struct TToolFixture : ::testing::Test {
  TToolFixture() {
    EXPECT_TRUE(app.LoadPlotFile(WriteScratchFile("tool.plt", Plot)).Loaded);
    tool.PresetComplex(app.Plot);
  }
  // Collects the text of every checked node in tree order, so each expected list must follow the
  // tree's order of shots or surveys.
  std::vector<std::string> Ticked() {
    std::vector<std::string> ticked;
    for (int node = 0; node < app.Tree.NodeCount(); ++node)
      if (app.Tree.Checked(node)) ticked.push_back(app.Tree.Text(node));
    return ticked;
  }
  // Declared before app because app is built from it, and members are constructed in declaration
  // order.
  TRecordingUserInterface ui;
  TAppContext app{ui};
  TExcludeTool tool;
};

using TNames = std::vector<std::string>;

TEST_F(TToolFixture, TicksShotsWithBothEndsInTheBox) {
  EXPECT_DOUBLE_EQ(tool.Box.North, 50.1);  // the cave box widened by 0.1
  const TNames all = {"A1 - A2", "A2 - A3", "A2 - XA21"};
  const struct {
    TClipCriteria criteria;
    TClipBox box;
    TNames ticked;
  } cases[] = {
      {{}, {1, 2, 3, 4, 5, 6}, all},                                  // no criterion: every shot
      {{true, true, true, false}, tool.Box, all},                     // the preset box holds the cave
      {{false, true, false, false}, {-1, 10, 0, 0, 0, 0}, {"A1 - A2", "A2 - A3"}},     // inclusive at 10
      {{false, false, true, false}, {0, 0, 0, 10, 0, 0}, {"A1 - A2", "A2 - XA21"}},    // A3 lies north
      {{true, false, false, false}, {0, 0, 0, 0, -10, -5}, {"A2 - A3"}},
  };
  // The criteria flags pick which pairs of the box apply. The second flag with the first pair [-1,
  // 10] keeps shots whose ends lie at east 0 or 10 (A1, A2, A3) and drops A2 - XA21, since XA21
  // lies at 20. The third flag with the second pair [0, 10] drops A2 - A3, since A3 lies 50 north.
  // The first flag with the third pair [-10, -5] keeps only A2 - A3, whose ends are both at -10.
  for (const auto& c : cases) {
    tool.Criteria = c.criteria;
    tool.Box = c.box;
    // SetByExtents also clears ticks: the third case ticks fewer shots than the second, so no tick
    // is left over from an earlier case.
    tool.SetByExtents(app.Plot, app.Tree);
    EXPECT_EQ(Ticked(), c.ticked);
  }
}

TEST_F(TToolFixture, TicksPlainSurveysInTheDateRange) {
  const struct {
    TCaveDate from, to;
    TNames ticked;
  } cases[] = {
      {{17, 5, 2001}, {20, 6, 2003}, {"A", "B"}},
      {{17, 5, 2001}, {17, 5, 2001}, {"A"}},  // one day
      {{18, 5, 2001}, {20, 6, 2003}, {"B"}},
      {{20, 6, 2003}, {17, 5, 2001}, {}},     // start after end
  };
  // Survey A is dated 17 May 2001 and survey B 20 June 2003; the plot writes the month first and
  // TCaveDate takes the day first. Both ends of the range are inclusive.
  for (const auto& c : cases) {
    tool.From = c.from;
    tool.To = c.to;
    tool.SetByDate(app.Plot, app.Tree);
    EXPECT_EQ(Ticked(), c.ticked);
  }
}

TEST(Plane, AnglesAndPlaneAreInverse) {
  const struct {
    double azimuth, dip, reportedAzimuth, reportedDip;
  } cases[] = {{180, -10, 180, -10}, {180, 10, 0, -10}, {0, -10, 0, -10}, {45, -30, 45, -30}, {300, -5, 300, -5},
               {0, 0, 0, 0}};
  // A positive dip rises towards the azimuth, but the reported dip is zero or negative. So a plane
  // rising 10 degrees towards 180 comes back as falling 10 degrees towards 0, which is the same
  // surface.
  for (const auto& c : cases) {
    TPlane plane;
    plane.SetPlane(c.azimuth, c.dip);
    plane.SetEquation(plane.Normal());
    double azimuth = 0, dip = 0;
    plane.GetAzmDip(azimuth, dip);
    EXPECT_NEAR(azimuth, c.reportedAzimuth, 1e-9) << c.azimuth << " " << c.dip;
    EXPECT_NEAR(dip, c.reportedDip, 1e-9) << c.azimuth << " " << c.dip;
  }
  // A plane rising 10 degrees towards the north is higher to the north.
  TPlane north;
  north.SetPlane(0, 10);
  // The second argument runs north, so 100 units north of the origin the plane is 100 x tan(10
  // degrees), about 17.63, higher.
  EXPECT_NEAR(north.GetPlaneZ(0, 100), 100 * std::tan(10 * std::numbers::pi / 180), 1e-9);
  double yaw, pitch, azimuth, dip;
  // TiltToDial and DialToTilt are inverses: azimuth 200 and dip -10 survive the trip to yaw and
  // pitch and back exactly.
  TiltToDial(200, -10, yaw, pitch);
  DialToTilt(yaw, pitch, azimuth, dip);
  EXPECT_DOUBLE_EQ(azimuth, 200);
  EXPECT_DOUBLE_EQ(dip, -10);
}

TEST_F(TToolFixture, FitsThePlaneOrSaysItCannot) {
  ASSERT_TRUE(tool.Regression(app.Plot, false));
  double azimuth, dip;
  tool.Plane.GetAzmDip(azimuth, dip);
  EXPECT_LT(dip, 0);
  tool.Box = {1000, 1001, 1000, 1001, 1000, 1001};  // holds no station
  const T3DVector before = tool.Plane.Normal();
  // A box far from every station gives the fit nothing to work on. It reports failure and must
  // leave the previous plane as it was; the normal's X is compared as a sample.
  EXPECT_FALSE(tool.Regression(app.Plot, true));
  EXPECT_EQ(tool.Plane.Normal().X, before.X);
}

TEST_F(TToolFixture, TiesInAStationAndFindsStations) {
  // Rows are 0 A1, 1 A2, 2 A3, 3 A2 again as the second survey's start, and 4 XA21. The call
  // copies that station's east, north and vertical into the cave offset settings, so A3 gives 10,
  // 50, -10.
  TieInStation(app.Plot, app.Settings, 0);
  EXPECT_EQ(app.Settings.Value(S::CaveOffsetX), 0);
  TieInStation(app.Plot, app.Settings, 2);  // A3
  EXPECT_EQ(app.Settings.Value(S::CaveOffsetX), 10);
  EXPECT_EQ(app.Settings.Value(S::CaveOffsetY), 50);
  EXPECT_EQ(app.Settings.Value(S::CaveOffsetZ), -10);
  TieInStation(app.Plot, app.Settings, 99);  // no such row: nothing changes
  EXPECT_EQ(app.Settings.Value(S::CaveOffsetX), 10);
  // FindStation searches from the row beyond the start in the given direction, so a start of -1
  // begins at the top and the start row itself is never matched. The pattern ignores case, lets ?
  // stand for a character and may match inside a name, which is how a?1 finds XA21. Running off
  // either end, or using an empty pattern, gives nullopt.
  EXPECT_EQ(FindStation(app.Plot, "a?1", -1, true), 4);  // XA21
  EXPECT_EQ(FindStation(app.Plot, "A2", 1, true), 3);
  EXPECT_EQ(FindStation(app.Plot, "A2", 3, false), 1);
  EXPECT_EQ(FindStation(app.Plot, "A1", 0, false), std::nullopt);
  EXPECT_EQ(FindStation(app.Plot, "XA21", 4, true), std::nullopt);
  EXPECT_EQ(FindStation(app.Plot, "", -1, true), std::nullopt);
  EXPECT_EQ(StationNamed(app.Plot, "A3"), 2);
}

}  // namespace
