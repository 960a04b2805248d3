/*
 * Checks how the plot window maps survey coordinates to pixels and what it draws. It uses a fake
 * surface that records lines, polygons and rectangles and reports a fixed 30 by 10 text extent.
 * SetScale must run before RealToPixel or PixelToReal give a mapping; the tests then trace points
 * through that mapping and compare the recorded geometry. The last test renders the golden cave
 * twice through DisplayCave, without and with the grid, keeping only the vertical lines the grid
 * added, to show that dense grids are thinned.
 */
#include "preview/Plotwind.h"

#include <gtest/gtest.h>

#include <set>

#include "app/AppContext.h"
#include "preview/QMDisplay.h"
#include "support/TestSupport.h"

namespace {

// A surface that remembers the lines it was asked to draw.
class TFakeSurface : public TDrawingSurface {
public:
  TFakeSurface(int width, int height) : width_(width), height_(height) {}
  int Width() const override { return width_; }
  int Height() const override { return height_; }
  void SetPen(TColor, int, TPenStyle) override {}
  void SetBrush(TColor) override {}
  void ClearBrush() override {}
  void SetFont(const std::string&, double, TColor) override {}
  void SetFontPixels(int) override {}
  void Line(TPixel from, TPixel to) override { lines.emplace_back(from, to); }
  void Polygon(std::span<const TPixel> points) override { polygons.emplace_back(points.begin(), points.end()); }
  void Ellipse(TPixelRect) override {}
  void Rectangle(TPixelRect r) override { rectangles.push_back(r); }
  void Text(TPixel, std::string_view, TTextAnchor) override {}
  // A fixed extent makes BoxText's rectangle predictable: the text is always 30 pixels wide.
  TPixel TextExtent(std::string_view) override { return {30, 10}; }
  void SetClip(TPixelRect) override {}
  void ClearClip() override {}

  // Public so tests can read what was drawn, in drawing order.
  std::vector<std::pair<TPixel, TPixel>> lines;
  std::vector<std::vector<TPixel>> polygons;
  std::vector<TPixelRect> rectangles;

private:
  int width_, height_;
};

TEST(PlotWindow, FitsTheLimitingDimensionAndCentresTheOther) {
  struct Case {
    int width, height;
    double boxX, boxY;
    bool widthLimits;
  } cases[] = {{200, 400, 100, 10, true}, {400, 200, 10, 100, false}, {300, 300, 50, 50, true}};
  // The box fills 95% of the limiting side. For 200x400 with a 100x10 box, the width allows 0.95 x
  // 200 / 100 = 1.9 and the height 38, so the width limits. The other side is centred, so the
  // box's top and bottom rows sum to about the height.
  for (const Case& c : cases) {
    TFakeSurface surface(c.width, c.height);
    TPlotWindow window(surface);
    window.SetScale(true, 0, c.boxX, 0, c.boxY, 0, 0);
    TPixel low = window.RealToPixel(0, 0, 0), high = window.RealToPixel(c.boxX, c.boxY, 0);
    // Pixel Y grows downwards, so the vertical span is low minus high.
    int spanX = high.X - low.X, spanY = low.Y - high.Y;
    if (c.widthLimits) {
      EXPECT_NEAR(spanX, 0.95 * c.width, 1) << c.width << "x" << c.height;
      EXPECT_NEAR(low.Y + high.Y, c.height, 2);  // centred vertically
    } else {
      EXPECT_NEAR(spanY, 0.95 * c.height, 1) << c.width << "x" << c.height;
      EXPECT_NEAR(low.X + high.X, c.width, 2);
    }
  }
}

TEST(PlotWindow, PutsTheLowestRowAtTheBottomOfTheBox) {
  TFakeSurface surface(400, 300);
  TPlotWindow window(surface);
  window.SetScale(true, 0, 10, 0, 10, 0, 0);  // height limits: scale 28.5, Scale x MinY = 0 is whole
  const int height = 300;
  // The box takes 10 x 28.5 = 285 of 300 rows. That leaves (300 - 285) / 2 = 7 above and below, so
  // real Y 0 lands on row 300 - 1 - 7 = 292.
  EXPECT_EQ(window.RealToPixel(0, 0, 0).Y, height - 1 - (height - static_cast<int>(10 * window.Scale())) / 2);
}

TEST(PlotWindow, MapsPixelsBackWithinAPixel) {
  TFakeSurface surface(640, 480);
  TPlotWindow window(surface);
  EXPECT_EQ(window.PixelToReal(10, 10), (T3DVector{}));  // no mapping yet
  // Plan maps X and Y and profile maps X and Z; the unmapped axis comes back as 0. A round trip is
  // off by at most one pixel, which is 1 / Scale in real units.
  for (bool plan : {true, false}) {
    window.SetScale(plan, -5, 20, 0, 15, -3, 8);
    T3DVector real{7.3, plan ? 4.1 : 0, plan ? 0 : 2.6};
    TPixel pixel = window.RealToPixel(real);
    T3DVector back = window.PixelToReal(pixel.X, pixel.Y);
    EXPECT_NEAR(back.X, real.X, 1 / window.Scale());
    EXPECT_NEAR(plan ? back.Y : back.Z, plan ? real.Y : real.Z, 1 / window.Scale());
    EXPECT_EQ(plan ? back.Z : back.Y, 0);
  }
}

TEST(PlotWindow, DrawsOnlyForMoveAndDraw) {
  TFakeSurface surface(100, 100);
  TPlotWindow window(surface);
  window.SetScale(true, 0, 10, 0, 10, 0, 0);
  window.Plotline('M', {0, 0, 0});
  window.Plotline('X', {5, 5, 0});  // ignored: the pen stays
  window.Plotline('D', {10, 0, 0});
  // Only the D draws, starting from the M point; had the X moved the pen, the line would start at
  // 5,5.
  ASSERT_EQ(surface.lines.size(), 1u);
  EXPECT_EQ(surface.lines[0].first, window.RealToPixel(0, 0, 0));
  window.PlotRect({0, 10, 10}, {10, 0, 0});
  // The polygon's second corner takes X from the second point and Y and Z from the first: (10, 10,
  // 10).
  EXPECT_EQ(surface.polygons.back()[1], window.RealToPixel(10, 10, 10));
}

TEST(PlotWindow, FramesInsideTheBorder) {
  TFakeSurface surface(200, 100);
  TPlotWindow window(surface);
  // Nothing is drawn while DrawFrame is off.
  window.PaintFrame();
  EXPECT_TRUE(surface.rectangles.empty());
  window.DrawFrame = true;
  window.BorderPercent = 10;
  window.PaintFrame();
  ASSERT_EQ(surface.rectangles.size(), 1u);
  // A 10% border on a 200x100 surface is 20 pixels in from each side and 10 from the top and
  // bottom.
  EXPECT_EQ(surface.rectangles[0].Left, 20);
  EXPECT_EQ(surface.rectangles[0].Top, 10);
  EXPECT_EQ(surface.rectangles[0].Right, 180);
  EXPECT_EQ(surface.rectangles[0].Bottom, 90);
  // A box of text hangs left of and below the point for haRight, vaTop.
  window.SetScale(true, 0, 10, 0, 10, 0, 0);
  window.BoxText("Water", {5, 5, 0}, haRight, vaTop);
  TPixel at = window.RealToPixel(5, 5, 0);
  // The box is the 30-pixel text extent plus 3. It ends at the point's column and starts at its
  // row.
  EXPECT_EQ(surface.rectangles[1].Left, at.X - 33);
  EXPECT_EQ(surface.rectangles[1].Top, at.Y);
}

}  // namespace

namespace {

// The columns of the vertical lines the preview draws for the grid alone, at
// a grid spacing (feet) on a small surface, in order.
std::vector<int> GridColumns(double spacing) {
  // Each call builds its own context and loads the golden plot, so one spacing's settings never
  // carry into the next.
  TRecordingUserInterface ui;
  TAppContext app(ui);
  EXPECT_TRUE(app.LoadPlotFile(std::string(QUILLMAP_TEST_DATA_DIR) + "/golden/golden.plt").Loaded);
  app.Settings.Set(TSetting::GridSpacing, spacing);
  // Indexed by the grid flag, these hold the columns of vertical lines (same X, different Y) from
  // each render. Duplicates count, because several features can share a column.
  std::multiset<int> drawn[2];
  for (bool grid : {false, true}) {
    TFakeSurface surface(400, 300);
    TPlotWindow window(surface);
    TDisplayOptions options;
    options.ShowGrid = grid;
    DisplayCave(window, app.SVGInfo(), app.DrawingSources(), options, [](double v, int) { return std::to_string(v); });
    for (const auto& [from, to] : surface.lines)
      if (from.X == to.X && from.Y != to.Y) drawn[grid].insert(from.X);
  }
  // Each column drawn without the grid removes one equal column from the grid render. What is left
  // is the grid's own lines, in ascending order.
  for (int other : drawn[0]) drawn[1].erase(drawn[1].find(other));
  return {drawn[1].begin(), drawn[1].end()};
}

int SmallestGap(const std::vector<int>& columns) {
  // With fewer than two columns no gap is measured and the large start value comes back, which
  // passes any minimum-gap check.
  int gap = 1 << 30;
  for (std::size_t i = 1; i < columns.size(); ++i) gap = std::min(gap, columns[i] - columns[i - 1]);
  return gap;
}

}  // namespace

// Grid lines closer than a few pixels on screen are a grey moire: the
// minor ones go first, then all; far enough apart, all are drawn.
TEST(Preview, ThinsAGridTooDenseToSee) {
  // Spacing 10 draws every line, 2 draws only the majors and 0.5 draws none. Wherever lines are
  // drawn, neighbours stay at least 4 pixels apart.
  const std::vector<int> all = GridColumns(10), majors = GridColumns(2), none = GridColumns(0.5);
  ASSERT_GT(all.size(), 20u);
  EXPECT_GE(SmallestGap(all), 4);
  EXPECT_GE(SmallestGap(majors), 4);
  EXPECT_FALSE(majors.empty());
  EXPECT_TRUE(none.empty());
}
