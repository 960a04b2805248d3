// The layers that show the survey itself and the map furniture: background,
// reference text, shot lines, station markers and labels, grid, scale bar,
// north arrow and frame.

#include "MapDecorations.h"
#include "QMExportRun.h"
#include "ShotIds.h"
#include "ShotWalk.h"
#include "support/NumberText.h"

namespace {

// The printable window as one closed path in the given style.
void WriteWindowPath(TSVGExport& run, std::string_view style) {
  // p1 is the window's top-left corner (the margin) and p2 its opposite corner (margin plus
  // window), both converted from paper inches to points.
  const TPlotParams& params = run.Info().PlotParams;
  T2DVector p1 = params.Margin * PointsPerInch, p2 = (params.PaperWindow + params.Margin) * PointsPerInch;
  // Move to p1, go across to p2.X, down to p2.Y and back to p1.X; the closing z draws the fourth
  // side, so three segments make the rectangle.
  std::string d = "M";
  AppendFixed(d, p1.X, 1);
  d += " , ";
  AppendFixed(d, p1.Y, 1);
  d += 'H';
  AppendFixed(d, p2.X, 1);
  d += 'V';
  AppendFixed(d, p2.Y, 1);
  d += 'H';
  AppendFixed(d, p1.X, 1);
  d += 'z';
  run.PutStyleAttribute(style);
  run.Xml().PutAttribute("d", d);
  run.Xml().XMLWriteClosedElementAttrib("path");
}

}  // namespace

// Background and frame share one outline and differ only in their style entity.
void WriteBackground(TSVGExport& run) { WriteWindowPath(run, "B_s"); }
void WriteFrame(TSVGExport& run) { WriteWindowPath(run, "F_s"); }

// The labels, the order and the decimals make up the line a merge parses, so they must change
// together with that reader. E.g. FrameDims (10, 5) feet with Feet2Meters 0.3048 gives "Frame:
// 3.048x1.524m".
std::string ReferenceText(const TRefInfo& ref, double feetToMeters) {
  std::string text = ref.Filename;
  text += ' ';
  text += ref.ViewAngle;
  text += ": ";
  AppendFixed(text, InvertRotation(ref.WriteYaw), 1);
  text += " Scale: 1:";
  AppendFixed(text, ref.ScaleRatio, 6);
  text += " Frame: ";
  AppendPair(text, ref.FrameDims * feetToMeters, 3, 'x');
  text += "m Center: ";
  AppendPair(text, ref.FrameCenter * feetToMeters, 3, ' ');
  text += " Pitch: ";
  AppendFixed(text, ref.WritePitch, 3);
  return text;
}

void WriteReference(TSVGExport& run) {
  run.PutStyleAttribute("T_s");
  T2DVector at = run.Info().TitlePos * PointsPerInch;
  // ReferenceText returns the raw line, and the plot file name in it may hold '&' or '<', so it is
  // escaped here.
  run.WriteSVGText(AddEscapeChars(ReferenceText(run.Info().RefInfo, run.Sources().Factors.Feet2Meters)), at.X, at.Y);
}

void WriteAllVectors(TSVGExport& run) {
  TExportSources& sources = run.Sources();
  TXMLWriter& xml = run.Xml();
  std::string id, d;
  WalkSurveyShots(run, [&](bool, int fromInx, int toInx, const T3DVector& v1, const T3DVector& v2,
                           const TSurveyID& survey) {
                     // The id is the two station names joined by '_', made unique with "_2",
                     // "_3"... so a repeated shot keeps its stations before the second '_'.
                     id.clear();
                     AppendShotIdName(id, sources.Plot.VectorArray[fromInx].Station);
                     id += '_';
                     AppendShotIdName(id, sources.Plot.VectorArray[toInx].Station);
                     run.MakeElementIdUnique(id);
                     // The path uses a relative 'l', so the end is start plus offset: p1 (10, 20)
                     // and end (13, 16) give "M10.00,20.00l3.00,-4.00".
                     T2DVector p1 = run.Transform(v1), offset = run.Transform(v2) - p1;
                     d.clear();
                     d += 'M';
                     AppendPair(d, p1, 2, ',');
                     d += 'l';
                     AppendPair(d, offset, 2, ',');
                     xml.PutAttribute("id", id);
                     // A shot is a splay when its survey's flags hold 'S'; splays get their own
                     // style and a 5,5 dash.
                     bool splay = survey.Flags.View().find('S') != std::string_view::npos;
                     run.PutStyleAttribute(splay ? "S_s" : "V_s");
                     if (splay) xml.PutAttribute("stroke-dasharray", "5,5");
                     xml.PutAttribute("d", d);
                     xml.XMLWriteClosedElementAttrib("path");
                     // The callback gets the id after the unique suffix and the same path data as
                     // the element.
                     if (sources.ShotWritten) sources.ShotWritten(id, d, splay);
                   });
}

void WriteAllMarkers(TSVGExport& run) {
  TXMLWriter& xml = run.Xml();
  std::string transform;
  for (const TSVGExport::TStationMark& mark : run.StationMarks()) {
    // matrix(s 0 0 -s x y) scales the symbol by MarkerScale, flips it vertically and moves it to
    // the station: a mark at (100, 50) gives "matrix(0.798 0 0 -0.798 100.000 50.000)".
    transform = "matrix(";
    AppendFixed(transform, MarkerScale, 3);
    transform += " 0 0 -";
    AppendFixed(transform, MarkerScale, 3);
    transform += ' ';
    AppendPair(transform, mark.At, 3, ' ');
    transform += ')';
    xml.PutAttribute("xlink:href", "#_m");
    xml.PutAttribute("width", "2");
    xml.PutAttribute("height", "2");
    // x and y of -1 with width and height 2 centre the 2 x 2 symbol on the origin before the
    // transform moves it.
    xml.PutAttribute("x", "-1");
    xml.PutAttribute("y", "-1");
    xml.PutAttribute("transform", transform);
    run.PutStyleAttribute("MarkerStyle");
    xml.XMLWriteClosedElementAttrib("use");
  }
}

// Each label is a layer of its own, named after its station.
void WriteAllLabels(TSVGExport& run) {
  TXMLWriter& xml = run.Xml();
  std::string name;
  for (const TSVGExport::TStationMark& mark : run.StationMarks()) {
    name.clear();
    // The escaped name serves as both layer name and text. The layer id may get a suffix, while
    // the text keeps the plain name.
    AppendEscaped(name, run.Sources().Plot.VectorArray[mark.Vector].Station);
    run.OpenSVGLayer(name);
    run.PutStyleAttribute("L_s");
    xml.PutAttribute("x", mark.At.X, 3);
    xml.PutAttribute("y", mark.At.Y, 3);
    xml.XMLWriteCompleteElementAttrib("text", name);
    run.CloseSVGLayer();
  }
}

// The grid runs right and down from the window's top-left corner.
void WriteGrid(TSVGExport& run) {
  TXMLWriter& xml = run.Xml();
  // DrawMajorGrid yields points in paper inches relative to the window, so each is scaled to
  // points and shifted by the margin.
  const T2DVector margin = run.Info().PlotParams.Margin * PointsPerInch;
  std::string d;
  TGridDrawn drawn = DrawMajorGrid(run.Info(), [&](bool horizontal, bool major, T2DVector v1, T2DVector v2, const TPlotParams&) {
    T2DVector p1 = v1 * PointsPerInch + margin, p2 = v2 * PointsPerInch + margin;
    d.clear();
    d += 'M';
    AppendPair(d, p1, 3, ' ');
    // A horizontal line ends with H and p2.X, a vertical one with V and p2.Y; the other coordinate
    // is the same at both ends.
    d += horizontal ? 'H' : 'V';
    AppendFixed(d, horizontal ? p2.X : p2.Y, 3);
    run.PutStyleAttribute(major ? "G_0" : "G_1");
    xml.PutAttribute("d", d);
    xml.XMLWriteClosedElementAttrib("path");
  });
  // A spacing of zero, less, or NaN means no grid was asked for, so only a positive spacing that
  // could not be fully drawn gives a warning.
  if (drawn == TGridDrawn::All || !(run.Info().GridParams.Spacing > 0)) return;
  run.Warning(drawn == TGridDrawn::MajorOnly
                        ? "Grid: the spacing is too fine for the sheet; only its major lines are drawn"
                        : "Grid: the spacing is too fine for the sheet; no grid is drawn");
}

void WriteScaleBar(TSVGExport& run) {
  DoScaleBar(
      run.Info(), run.Sources().Factors,
      [&](const std::string& text, bool doRect, bool filled, T2DVector p1, T2DVector p2) {
        if (doRect) {
          run.PutStyleAttribute(filled ? "ScalebarStyle1" : "ScalebarStyle2");
          // The two opposite corners p1 and p2 become four corners in walking order: p1, (p2.X,
          // p1.Y), p2, (p1.X, p2.Y).
          run.WriteSVGQuad(run.Transform2D(p1), run.Transform2D({p2.X, p1.Y}), run.Transform2D(p2),
                           run.Transform2D({p1.X, p2.Y}));
        } else {
          run.PutStyleAttribute("T_s");
          T2DVector at = run.Transform2D(p1);
          run.WriteSVGText(text, at.X, at.Y);
        }
      },
      FormatFixed, run.LegendAt());
}

void WriteNorthArrow(TSVGExport& run) {
  // A line uses only p1 and p2 as a two-point path; otherwise the three points make a triangle,
  // filled or outlined by its style.
  const auto draw = [&](bool line, bool filled, T2DVector p1, T2DVector p2, T2DVector p3) {
    if (line) {
      std::string d = "M";
      AppendPair(d, run.Transform2D(p1), 2, ',');
      d += 'L';
      AppendPair(d, run.Transform2D(p2), 2, ',');
      run.PutStyleAttribute("ScalebarStyle1");
      run.Xml().PutAttribute("d", d);
      run.Xml().XMLWriteClosedElementAttrib("path");
    } else {
      run.PutStyleAttribute(filled ? "ScalebarStyle1" : "ScalebarStyle2");
      run.WriteSVGTriangle(run.Transform2D(p1), run.Transform2D(p2), run.Transform2D(p3));
    }
  };
  // LegendAt is found once, so the arrow and the scale bar share one legend place.
  DoNorthArrow(run.Info(), draw, run.LegendAt());
}
