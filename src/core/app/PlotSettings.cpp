/*
 * Turns the settings model's values into the geometry and option records that drawing, export and
 * repair read. Paper lengths are stored in the user's paper units and divided by PaperFactor
 * before use. GetPlotParams is the base: GetSVGInfo builds on it, then adds the reference frame,
 * the title position and the grid from GetGridParams. MarginsRefusal and FitMarginsToSheet both
 * require each margin pair to leave at least MinPrintable of the sheet's length.
 */
#include "PlotSettings.h"

#include <algorithm>
#include <cmath>

#include "support/NumberText.h"

namespace {

using S = TSetting;

T2DVector Pair(const TSettingsModel& settings, TSetting x, TSetting y) {
  return {settings.Value(x), settings.Value(y)};
}

}  // namespace

// Only '/' counts as a separator; a path without one comes back whole.
std::string FileNameOnly(const std::string& path) {
  std::size_t slash = path.find_last_of('/');
  return slash == std::string::npos ? path : path.substr(slash + 1);
}

std::string FileNameWithoutExtension(const std::string& path) {
  std::string name = FileNameOnly(path);
  // With no dot, rfind gives npos and the whole name is kept; "a.b.plt" gives "a.b".
  return name.substr(0, name.rfind('.'));
}

namespace {

// The margins, each with the sheet's length it is taken from.
constexpr struct {
  TSetting Paper, Margin;
  const char* Way;
} MarginWays[] = {{S::PaperX, S::MarginX, "width"}, {S::PaperY, S::MarginY, "height"}};

// The largest margin that leaves MinPrintable of the sheet's length.
double MostMargin(const TSettingsModel& settings, TSetting paper) {
  // This is clamped at zero when the sheet itself is shorter than MinPrintable.
  return std::max(0.0, (settings.Value(paper) - MinPrintable * settings.Units().PaperFactor) / 2);
}

}  // namespace

std::string MarginsRefusal(const TSettingsModel& settings) {
  const double paperFactor = settings.Units().PaperFactor;
  const std::string& units = settings.Units().PaperUnitsStr;
  for (const auto& way : MarginWays) {
    const double paper = settings.Value(way.Paper), margin = settings.Value(way.Margin);
    // The small tolerance lets a margin that sits exactly at the limit pass despite floating-point
    // rounding. Width is checked before height, and only the first failure is reported.
    if ((paper - 2 * margin) / paperFactor >= MinPrintable - 1e-9) continue;
    return "Margins of " + FormatFixed(margin, 2) + " " + units + " leave " +
           FormatFixed(std::max(0.0, paper - 2 * margin), 2) + " " + units + " of printable " + way.Way +
           ": at least " + FormatFixed(MinPrintable * paperFactor, 2) + " " + units + " must remain (margins of at most " +
           FormatFixed(MostMargin(settings, way.Paper), 2) + " " + units + " on this sheet)";
  }
  // An empty string means both directions leave enough printable length.
  return {};
}

std::string FitMarginsToSheet(TSettingsModel& settings) {
  // The refusal is worked out before clamping, so the message describes the margins as the user
  // set them.
  std::string refused = MarginsRefusal(settings);
  for (const auto& way : MarginWays)
    if (const double most = MostMargin(settings, way.Paper); settings.Value(way.Margin) > most)
      settings.Set(way.Margin, std::floor(most * 100) / 100);
  return refused;
}

TPlotParams GetPlotParams(const TSettingsModel& settings, const TProjection& projection) {
  const double paperFactor = settings.Units().PaperFactor;
  TPlotParams params;
  params.Scale = settings.Value(S::ScaleFactor);
  params.PaperSize = Pair(settings, S::PaperX, S::PaperY) / paperFactor;
  params.Margin = Pair(settings, S::MarginX, S::MarginY) / paperFactor;
  // The window is the sheet minus a margin on each side: 11 wide with margins of 1 gives 9.
  params.PaperWindow = params.PaperSize - params.Margin * 2;
  // Margins that take the whole sheet leave a window that no scale fits.
  params.PaperWindow.X = std::max(params.PaperWindow.X, MinPaperWindow);
  params.PaperWindow.Y = std::max(params.PaperWindow.Y, MinPaperWindow);
  // The offset is measured relative to the projection's StationOrigin.
  params.PaperOffset = Pair(settings, S::PaperOffsetX, S::PaperOffsetY) / paperFactor - projection.StationOrigin;
  params.CaveOffset = {settings.Value(S::CaveOffsetX), settings.Value(S::CaveOffsetY), settings.Value(S::CaveOffsetZ)};
  // View choice 0 is plan; any other choice is profile.
  params.Plan = settings.Choice(S::View) == 0;
  params.YawAngle = settings.Value(S::Yaw);
  params.PitchAngle = settings.Value(S::Pitch);
  params.Selective = settings.Checked(S::ExcludeSections);
  return params;
}

void GetGridParams(TSVGInfo& info, const TSettingsModel& settings, const TProjection& projection) {
  const TPlotParams& params = info.PlotParams;
  // The spacing is converted from cave units by CaveFactor and then scaled by the projection's
  // BaseScale.
  info.GridParams.Spacing = settings.Value(S::GridSpacing) / settings.Units().CaveFactor * projection.BaseScale;
  info.GridParams.StartPos = params.Margin;
  info.GridParams.StopPos = params.PaperWindow + params.Margin;
}

TSVGInfo GetSVGInfo(const TSettingsModel& settings, const TProjection& projection, const std::string& plotFile) {
  TSVGInfo info;
  info.AI10Compatible = settings.Checked(S::AI10Compatible);
  info.AddInkscape = settings.Choice(S::InkscapeTags) == 0;
  info.AddIllustrator = settings.Choice(S::IllustratorTags) == 0;
  info.RemovePGFBinary = settings.Checked(S::RemoveBinaryData);
  info.Title = "File: " + FileNameOnly(plotFile);
  info.PlotParams = GetPlotParams(settings, projection);
  const TPlotParams& params = info.PlotParams;
  info.TitlePos = T2DVector{0, params.PaperWindow.Y} + params.Margin;
  TRefInfo& ref = info.RefInfo;
  ref.Filename = FileNameWithoutExtension(plotFile);
  ref.ViewAngle = params.Plan ? "Plan" : "Profile";
  ref.WriteYaw = params.YawAngle;
  ref.WritePitch = params.PitchAngle;
  ref.ScaleRatio = settings.Value(S::Ratio);
  // Subtracting the mapped origin makes FrameDims a size, independent of where the window is
  // placed.
  ref.FrameDims = projection.PaperToCave(params.PaperWindow, params) - projection.PaperToCave({0, 0}, params);
  // The sheet centre is shifted by the margin into window coordinates before it is mapped to the
  // cave.
  ref.FrameCenter = projection.PaperToCave(params.PaperSize / 2 - params.Margin, params);
  info.Feet = !settings.Metric();
  info.UnitScale = settings.Value(S::FeetPerInch);
  info.ModuloBar = settings.Choice(S::ScaleBarType) == 0;
  GetGridParams(info, settings, projection);
  return info;
}

void SetPassageParameters(const TSettingsModel& settings, TPassageParameters& passage) {
  // A diameter of zero turns off the substitution of missing LRUDs.
  passage.MinPassageSize = settings.Checked(S::SubstituteMissingLRUDs) ? settings.Value(S::SubstituteDiameter) : 0;
  passage.DivideThreshold = settings.Value(S::CornerThreshold);
  passage.DivideDepth = settings.Choice(S::RoundingDepth);
  passage.DoVertical = settings.Checked(S::VerticalPrisms);
  passage.VertThreshold = settings.Value(S::VerticalThreshold);
  passage.ExpandPassages = settings.Checked(S::ExpandPassages);
  passage.SealEnds = settings.Checked(S::SealPassageEnds);
  int shape = settings.Choice(S::PassageShape);
  // A shape choice outside psSquare to psOctagon leaves the passage's current shape unchanged.
  if (shape >= psSquare && shape <= psOctagon) passage.PassageShape = static_cast<TPassageShape>(shape);
  passage.MergePassageEnds = settings.Checked(S::MergePassages);
}
