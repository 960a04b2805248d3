/*
 * Paints a preview of the cave plot into a plot window. The paper comes first; then, clipped to
 * the paper, come the grid, passage walls, target shots, LRUD bars, shots, legend, centre mark and
 * features, each layer over the earlier ones. TPreviewPainter holds references to the window, its
 * surface and the plot's settings and sources. Each Draw step sets its own pen, brush or font,
 * because all steps draw in turn on one surface. The shot walks hand 3D end points to callbacks
 * that draw lines, labels and feature symbols and count what they drew.
 */
#include "QMDisplay.h"

#include <algorithm>

#include "export/FeatureValues.h"
#include "export/PassageWalks.h"
#include "export/ShotWalk.h"

namespace {

constexpr TColor Black = RGBColor(0, 0, 0), White = RGBColor(255, 255, 255), Yellow = RGBColor(255, 255, 0),
                 Red = RGBColor(255, 0, 0);
// Greys for the margin, which shows round the coloured paper box.
constexpr TColor SheetOutline = RGBColor(128, 128, 128), SheetFill = RGBColor(230, 230, 230);
const std::string LabelFont = "Sans Serif";
constexpr double LabelPoints = 9;
constexpr double MinGridPixels = 4;  // closer grid lines are not drawn

T3DVector Lift(T2DVector v) { return Vector2DToVector3DZ(v); }

class TPreviewPainter {
public:
  TPreviewPainter(TPlotWindow& window, const TSVGInfo& info, const TDrawingSources& sources,
                  const TDisplayOptions& options)
      : window_(window), surface_(window.Surface()), info_(info), sources_(sources), options_(options) {}

  // The margin box runs from minus the margin to the paper size plus the margin, and the paper box
  // drawn over it leaves only the margin grey. It is drawn before the clip is set, so the margin
  // is not cut away.
  void DrawPaperBox() {
    const TPlotParams& params = info_.PlotParams;
    surface_.SetPen(SheetOutline, 1, TPenStyle::Solid);
    surface_.SetBrush(SheetFill);
    window_.PlotRect(Lift(params.Margin * -1), Lift(params.PaperWindow + params.Margin));
    surface_.SetPen(sources_.Colors.FrameColor, 1, TPenStyle::Solid);
    surface_.SetBrush(sources_.Colors.BackColor);
    window_.PlotRect(Lift({0, 0}), Lift(params.PaperWindow));
  }

  void DrawGrid() {
    TColor major = sources_.Colors.GridColor, minor = LightenColor(major);
    // Lines a few pixels apart on screen are a grey moire, not a grid: the
    // minor lines go first, then all.
    const double majorPixels = info_.GridParams.Spacing * info_.PlotParams.Scale * window_.Scale();
    // Spacing 10, plot scale 0.1 and window scale 8 give 8 pixels: major lines only, since 8/5 =
    // 1.6 is under 4. A NaN scale also fails this test and draws nothing.
    if (!(majorPixels >= MinGridPixels)) return;
    const bool minorShown = majorPixels / 5 >= MinGridPixels;
    // The grid runs down from the window's top edge, as the export draws it.
    const double top = info_.PlotParams.PaperWindow.Y;
    // Y is flipped against the paper's top edge.
    DrawMajorGrid(info_, [&](bool, bool isMajor, T2DVector v1, T2DVector v2, const TPlotParams&) {
      if (!isMajor && !minorShown) return;
      surface_.SetPen(isMajor ? major : minor, 1, TPenStyle::Solid);
      window_.Plotline('M', Lift({v1.X, top - v1.Y}));
      window_.Plotline('D', Lift({v2.X, top - v2.Y}));
    });
  }

  // Each quad drawn adds one to RectCnt; triangles are not counted.
  void DrawPassages(TPreviewCounters& counters) {
    surface_.SetPen(sources_.Colors.PassWallColor, 1, TPenStyle::Solid);
    surface_.SetBrush(sources_.Colors.PassFillColor);
    PlotPassages(
        sources_.Projection, sources_.Plot, sources_.Tree, sources_.Passage, info_,
        [&](const T3DVector& p1, const T3DVector& p2, const T3DVector& p3) { window_.PlotTriangle(p1, p2, p3); },
        // The corners come round the face; filled as they come (not P1 P2 P4
        // P3, which would cross the face into a bow tie).
        [&](const T3DVector& p1, const T3DVector& p2, const T3DVector& p3, const T3DVector& p4) {
          window_.PlotQuad(p1, p2, p3, p4);
          ++counters.RectCnt;
        },
        true);
  }

  void DrawLRUDs() {
    PlotLRUDs(sources_.Projection, sources_.Plot, sources_.Tree, sources_.Passage, info_,
              [&](int, const T3DVector& p1, const T3DVector& p2, const T3DLRUDVector& from, const T3DLRUDVector& to,
                  const TPlotParams&) {
                Cross(p1, from, sources_.Colors.FromLRUDColor);
                Cross(p2, to, sources_.Colors.ToLRUDColor);
              });
  }

  void DrawShots(TPreviewCounters& counters) {
    surface_.SetFont(LabelFont, 8, Black);
    surface_.ClearBrush();
    PlotPassageShots(sources_.Projection, sources_.Plot, sources_.Tree, info_,
                     [&](bool start, int from, int to, const T3DVector& v1, const T3DVector& v2, const TSVGInfo&,
                         const TSurveyID& survey) {
                       if (survey.SurveyType != stSurvey) return;
                       // A shot whose flags hold 'S' is a splay, drawn dotted in its own colour.
                       bool splay = survey.Flags.View().find('S') != std::string_view::npos;
                       surface_.SetPen(splay ? sources_.Colors.SplayColor : sources_.Colors.LineColor, 1,
                                       splay ? TPenStyle::Dotted : TPenStyle::Solid);
                       window_.Plotline('M', v1);
                       window_.Plotline('D', v2);
                       if (options_.LabelStations) {
                         // The from station gets a label only when the walk marks the shot as a
                         // start; the to station always does.
                         if (start) PlotStation(from, v1, {});
                         PlotStation(to, v2, {});
                       }
                       ++counters.PlottedShots;
                     });
  }

  void DrawLegend(const TNumberFormatter& format) {
    // The scale bar and the north arrow are placed from the same corner.
    const T2DVector at = LegendCorner(info_, sources_);
    surface_.SetPen(Black, 1, TPenStyle::Solid);
    DoScaleBar(
        info_, sources_.Factors,
        [&](const std::string& text, bool, bool filled, T2DVector p1, T2DVector p2) {
          // The callback gives either a label, drawn 0.25 high at p1, or a bar box filled black or
          // white as flagged.
          if (!text.empty()) {
            surface_.SetPen(Black, 1, TPenStyle::Solid);
            surface_.ClearBrush();
            window_.PlotTextHeight(text, 0.25, Lift(p1));
          } else {
            surface_.SetPen(Black, 1, TPenStyle::Solid);
            surface_.SetBrush(filled ? Black : White);
            window_.PlotRect(Lift(p1), Lift(p2));
          }
        },
        format, at);
    // Draws a line from p1 to p2, or a filled or open triangle.
    const auto drawArrow = [&](bool line, bool filled, T2DVector p1, T2DVector p2, T2DVector p3) {
      surface_.SetPen(Black, 1, TPenStyle::Solid);
      if (line) {
        window_.Plotline('M', Lift(p1));
        window_.Plotline('D', Lift(p2));
      } else {
        surface_.SetBrush(filled ? Black : White);
        window_.PlotTriangle(Lift(p1), Lift(p2), Lift(p3));
      }
    };
    DoNorthArrow(info_, drawArrow, at);
  }

  void MarkPaperCenter() {
    // Works in pixels so the mark keeps its size at any zoom: a 6-pixel dot and a 12-pixel cross
    // at the integer midpoint of the paper's corners.
    TPixel a = window_.RealToPixel(Lift({0, 0})), b = window_.RealToPixel(Lift(info_.PlotParams.PaperWindow));
    TPixel center{(a.X + b.X) / 2, (a.Y + b.Y) / 2};
    surface_.SetPen(Red, 1, TPenStyle::Solid);
    surface_.SetBrush(Red);
    surface_.Ellipse({center.X - 3, center.Y - 3, center.X + 3, center.Y + 3});
    surface_.Line({center.X - 6, center.Y}, {center.X + 6, center.Y});
    surface_.Line({center.X, center.Y - 6}, {center.X, center.Y + 6});
  }

  void DrawFeatures() {
    PlotPassageShots(sources_.Projection, sources_.Plot, sources_.Tree, info_,
                     [&](bool start, int from, int to, const T3DVector& v1, const T3DVector& v2, const TSVGInfo&,
                         const TSurveyID& survey) { PlotFeature(start, from, to, v1, v2, survey); });
  }

private:
  void Cross(const T3DVector& center, const T3DLRUDVector& lrud, TColor color) {
    surface_.SetPen(color, 1, TPenStyle::Solid);
    // Draws one line from the station to each of the four wall points.
    for (const T3DVector* wall : {&lrud.Left, &lrud.Right, &lrud.Up, &lrud.Down}) {
      window_.Plotline('M', center);
      window_.Plotline('D', *wall);
    }
  }

  void PlotStation(int vector, const T3DVector& at, TPixel offset) {
    surface_.SetFont(LabelFont, LabelPoints, Black);
    window_.PlotText(sources_.Plot.VectorArray[vector].Station, at, offset);
    window_.PlotPoint(at, 2, Yellow);
  }

  void PlotFeatureName(std::string_view name, const T3DVector& at) {
    surface_.SetFont(LabelFont, LabelPoints, Black);
    surface_.SetPen(Black, 1, TPenStyle::Solid);
    surface_.SetBrush(White);
    window_.BoxText(name, at, haRight, vaTop);
  }

  void PlotFeature(bool start, int from, int to, const T3DVector& v1, const T3DVector& v2, const TSurveyID& survey) {
    // DrawShots handles survey shots; only other kinds are drawn here.
    if (survey.SurveyType == stSurvey) return;
    const TFeatureInfo& feature = survey.Attributes.FeatureInfo;
    const TPlotVector& point = sources_.Plot.VectorArray[to];
    surface_.ClearBrush();
    TPixel offset{};
    // Text goes at v1, and offset becomes its width, so station labels drawn after it sit clear of
    // it.
    auto plotText = [&](const std::string& text, const std::string& face, double points, TColor color) {
      surface_.SetFont(face, points, color);
      window_.PlotText(text, v1);
      offset = {surface_.TextExtent(text).X, 0};
    };
    const std::string symbol(1, static_cast<char>(feature.Symbol));
    // The to point's command picks the drawing. D draws a 3-wide line in the feature's colour and
    // resets the pen to black. L draws the symbol at SizeLow. V draws the symbol sized by
    // FeatureSymbolSize in symbol mode, otherwise the value text in the label font.
    switch (point.Command) {
      case 'D':
        surface_.SetPen(feature.LineColor, 3, TPenStyle::Solid);
        window_.Plotline('M', v1);
        window_.Plotline('D', v2);
        surface_.SetPen(Black, 1, TPenStyle::Solid);
        break;
      case 'L': plotText(symbol, feature.FontFace.Str(), feature.SizeLow, feature.FontColor); break;
      case 'V':
        if (feature.NumberMode == nmSymbol)
          plotText(symbol, feature.FontFace.Str(), FeatureSymbolSize(point, feature), feature.FontColor);
        else
          plotText(FeatureValueText(point.Right, feature) + " ", LabelFont, LabelPoints, Black);
        break;
      default: break;
    }
    if (options_.LabelStations) {
      if (start) PlotStation(from, v1, offset);
      PlotStation(to, v2, offset);
    }
    if (feature.LabelFeatures) {
      if (start) PlotFeatureName(survey.Name, v1);
      PlotFeatureName(survey.Name, v2);
    }
  }

  TPlotWindow& window_;
  TDrawingSurface& surface_;
  const TSVGInfo& info_;
  const TDrawingSources& sources_;
  const TDisplayOptions& options_;
};

// SVG points back to paper inches: the export's last step undone.
void DrawTargetShots(TPlotWindow& window, std::span<const T2DLine> shots, const TPlotParams& params) {
  window.Surface().SetPen(TargetShotColor, 2, TPenStyle::Solid);
  // X is divided by PointsPerInch, less the margin; Y is flipped from the paper top plus the
  // margin. An X of Margin.X * PointsPerInch gives 0, the paper's left edge.
  const double top = params.PaperWindow.Y + params.Margin.Y;
  auto paper = [&](T2DVector svg) {
    return T3DVector{svg.X / PointsPerInch - params.Margin.X, top - svg.Y / PointsPerInch, top - svg.Y / PointsPerInch};
  };
  for (const T2DLine& shot : shots) {
    window.Plotline('M', paper(shot.P1));
    window.Plotline('D', paper(shot.P2));
  }
}

}  // namespace

TColor LightenColor(TColor color) {
  // Each byte is multiplied by 1.2 and capped at 255: 200 becomes 240, 250 becomes 255. The byte
  // at shift 0 goes back as RGBColor's first argument.
  auto lighten = [&](int shift) { return static_cast<std::uint8_t>(std::min(255.0, ((color >> shift) & 0xFF) * 1.2)); };
  return RGBColor(lighten(0), lighten(8), lighten(16));
}

TPreviewCounters DisplayCave(TPlotWindow& window, const TSVGInfo& info, const TDrawingSources& sources,
                             const TDisplayOptions& options, const TNumberFormatter& format) {
  TPreviewCounters counters;
  // Without a loaded plot nothing is drawn, and the counters come back as constructed.
  if (!sources.Plot.FileLoaded) return counters;
  const TPlotParams& params = info.PlotParams;
  TDrawingSurface& surface = window.Surface();
  surface.SetPen(Black, 1, TPenStyle::Solid);
  surface.SetFont(LabelFont, LabelPoints, Black);
  // The window's scale is set from the paper window before anything is plotted.
  window.SetScale(params.Plan, 0, params.PaperWindow.X, 0, params.PaperWindow.Y, 0, params.PaperWindow.Y);
  TPreviewPainter painter(window, info, sources, options);
  painter.DrawPaperBox();
  window.SetRealClipWindow({0, 0}, params.PaperWindow);
  // Clears the clip on every way out, exceptions included, so later drawing on the window is not
  // cut to the paper.
  struct TClipGuard {
    TPlotWindow& window;
    ~TClipGuard() { window.ClearClipWindow(); }
  } clip{window};
  if (options.ShowGrid) painter.DrawGrid();
  if (options.ShowPassageWalls) painter.DrawPassages(counters);
  if (!options.TargetShots.empty()) DrawTargetShots(window, options.TargetShots, params);
  if (options.ShowLRUDBars) painter.DrawLRUDs();
  // Shots and the legend are drawn whatever the options; each other layer has its own switch.
  painter.DrawShots(counters);
  painter.DrawLegend(format);
  if (options.ShowCenterPoint) painter.MarkPaperCenter();
  if (options.ShowFeatures) painter.DrawFeatures();
  return counters;
}
