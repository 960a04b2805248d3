/*
 * Draws the preview through the core's DisplayCave on a plot window backed by a Qt drawing
 * surface. It draws into the widget's own buffered image on each paint, or into a caller's image
 * through RenderPreview. Both paths share Paint: clear to sky blue, begin the surface, gather the
 * context's SVG info, drawing sources and display options plus any target shots, draw, frame, end.
 * The widget repaints on each plot update and on new target shots. It turns pointer positions into
 * three read-out texts using the scale its plot window kept from the last paint.
 */
#include "PlotWindowWidget.h"

#include <QLocale>
#include <QMouseEvent>
#include <QPainter>

#include "QtUserInterface.h"

namespace {

using S = TSetting;

TPreviewCounters Paint(TAppContext& app, TPlotWindow& window, TQtDrawingSurface& surface, QImage& image,
                       std::span<const T2DLine> targetShots, double ratio) {
  image.fill(ToQColor(clSkyBlue));
  surface.Begin(image, ratio);
  // The border is set on every paint, so either path draws with a 10 percent border.
  window.BorderPercent = 10;
  TSVGInfo info = app.SVGInfo();
  TDrawingSources sources = app.DrawingSources();
  QLocale locale;
  TDisplayOptions options = DisplayOptionsOf(app.Settings);
  options.TargetShots = targetShots;
  TPreviewCounters counters = DisplayCave(window, info, sources, options,
                                          [&](double value, int decimals) {
                                            return ToCore(locale.toString(value, 'f', decimals));
                                          });
  window.PaintFrame();
  surface.End();
  // The surface drew at ratio 1 in device pixels. Setting the ratio after End makes QPainter show
  // the image at logical size.
  image.setDevicePixelRatio(ratio);
  return counters;
}

}  // namespace

TDisplayOptions DisplayOptionsOf(const TSettingsModel& settings) {
  // The values follow the order of TDisplayOptions' fields; the trailing {} leaves the target
  // shots empty for Paint to fill.
  return {settings.Checked(S::LabelStations),   settings.Checked(S::ShowPassageWalls), settings.Checked(S::ShowLRUDBars),
          settings.Checked(S::ShowFeatures),    settings.Checked(S::ShowGrid),         settings.Checked(S::ShowCenterPoint), {}};
}

TPreviewCounters RenderPreview(TAppContext& app, QImage& image, std::span<const T2DLine> targetShots, double ratio) {
  // A fresh surface and window serve each call; the widget keeps its own across paints.
  TQtDrawingSurface surface;
  TPlotWindow window(surface);
  return Paint(app, window, surface, image, targetShots, ratio);
}

TPlotWindowWidget::TPlotWindowWidget(TAppContext& app, QWidget* parent) : QWidget(parent), app_(app) {
  setMouseTracking(true);
  setObjectName("PlotWindow");
  app_.OnUpdatePlot([this] { update(); });
}

void TPlotWindowWidget::SetTargetShots(std::vector<T2DLine> shots) {
  targetShots_ = std::move(shots);
  update();
}

// Drawn into an image of the screen's device pixels first, then shown at once.
void TPlotWindowWidget::paintEvent(QPaintEvent*) {
  const double ratio = devicePixelRatioF();
  const QSize pixels = size() * ratio;
  // The buffer is reallocated only when the device size changes; for example, 400×300 at ratio 1.5
  // needs 600×450.
  if (buffer_.size() != pixels) buffer_ = QImage(pixels, QImage::Format_RGB32);
  counters_ = Paint(app_, window_, surface_, buffer_, targetShots_, ratio);
  QPainter(this).drawImage(0, 0, buffer_);
  if (OnPainted) OnPainted(counters_);
}

void TPlotWindowWidget::mouseMoveEvent(QMouseEvent* event) {
  // No read-out without a listener or before a paint has given the window a scale.
  if (!OnReadOut || window_.Scale() == 0) return;
  QPoint at = event->position().toPoint();
  // PixelToReal works in the surface's device pixels, so the position is scaled; the mouse text
  // stays in logical pixels.
  const QPoint device = (event->position() * devicePixelRatioF()).toPoint();
  const TSettingsModel& settings = app_.Settings;
  TSVGInfo info = app_.SVGInfo();
  const TPlotParams& params = info.PlotParams;
  T2DVector paper = Vector3Dto2DZ(window_.PixelToReal(device.x(), device.y()), params.Plan);
  // Adding the margin gives the distance from the sheet's edge, which is then converted to paper
  // units.
  T2DVector fromEdge = (paper + params.Margin) * settings.Units().PaperFactor;
  T2DVector cave = app_.Projection.PaperToCave(paper, params);
  // Relative coordinates are measured from the first station, when there is one.
  if (settings.Checked(S::RelativeCoordinates) && app_.Plot.VectorArray.Count() > 0)
    cave = cave - Vector3Dto2DZ(app_.Plot.VectorArray[0].Location.Vector(), params.Plan);
  cave = cave * settings.Units().CaveFactor;
  QLocale locale;
  QString paperUnit = FromCore(settings.Units().PaperUnitsStr), caveUnit = FromCore(settings.Units().CaveUnitsStr);
  OnReadOut(QString("%1, %2").arg(at.x()).arg(at.y()),
            QString("%1, %2 %3").arg(locale.toString(fromEdge.X, 'f', 2), locale.toString(fromEdge.Y, 'f', 2), paperUnit),
            QString("%1, %2 %3").arg(locale.toString(cave.X, 'f', 1), locale.toString(cave.Y, 'f', 1), caveUnit));
}
