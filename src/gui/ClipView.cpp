/*
 * Draws the plot's vectors in plan or profile into an offscreen image, then overlays green lines
 * at the exclude tool's clip-box limits, which the user drags with the mouse. paintEvent sets the
 * scale of window_, which PixelOf and OverLine then use to map limits to pixels. A press over a
 * line records which limit is moving, each later move reports that limit's new real coordinate
 * through the dragged callback, and a release ends the drag.
 */
#include "ClipView.h"

#include <QMouseEvent>
#include <QPainter>
#include <array>
#include <cmath>

TClipView::TClipView(TAppContext& app, const TExcludeTool& tool, bool plan, std::function<void(TLimit, double)> dragged)
    : app_(app), tool_(tool), plan_(plan), dragged_(std::move(dragged)) {
  setMouseTracking(true);
  setMinimumSize(200, 120);
  setObjectName(plan ? "PlanWindow" : "ProfWindow");
}

// In the widget's pixels; the image has the screen's device pixels.
int TClipView::PixelOf(TLimit limit) const {
  const TClipBox& box = tool_.Box;
  // window_ works in device pixels, so they are divided by the ratio: at ratio 2, device pixel 301
  // becomes lround(150.5) = 151.
  auto logical = [this](int device) { return static_cast<int>(std::lround(device / devicePixelRatioF())); };
  switch (limit) {
    case West: return logical(window_.RealToPixel(box.West, 0, 0).X);
    case East: return logical(window_.RealToPixel(box.East, 0, 0).X);
    // The value fills both the north and vertical places, so one call serves the plan and the
    // profile scale.
    case South: return logical(window_.RealToPixel(0, box.South, box.South).Y);
    case North: return logical(window_.RealToPixel(0, box.North, box.North).Y);
    case Bottom: return logical(window_.RealToPixel(0, box.Bottom, box.Bottom).Y);
    case Top: return logical(window_.RealToPixel(0, box.Top, box.Top).Y);
  }
  return 0;
}

std::optional<TClipView::TLimit> TClipView::OverLine(QPoint at) const {
  // Plan shows North and South, profile Top and Bottom; columns are tested first, so where lines
  // cross, West or East wins.
  const TLimit order[] = {West, East, plan_ ? North : Top, plan_ ? South : Bottom};
  for (TLimit limit : order) {
    const bool column = limit == West || limit == East;
    // A line at pixel 100 is hit from 99 to 101.
    if (std::abs((column ? at.x() : at.y()) - PixelOf(limit)) <= 1) return limit;
  }
  return std::nullopt;
}

void TClipView::paintEvent(QPaintEvent*) {
  const double ratio = devicePixelRatioF();
  // The image is remade only when the widget size or the pixel ratio changes.
  if (image_.size() != size() * ratio) image_ = QImage(size() * ratio, QImage::Format_RGB32);
  image_.fill(Qt::black);
  surface_.Begin(image_, ratio);
  const TPlotState& plot = app_.Plot;
  if (plot.FileLoaded && plot.VectorArray.Count() > 0) {
    const TBoundBox& box = plot.CaveBox;
    window_.SetScale(plan_, box.Min.East, box.Max.East, box.Min.North, box.Max.North, box.Min.Vert, box.Max.Vert);
    surface_.SetPen(plan_ ? clRed : RGBColor(0, 0, 0xFF), 1, TPenStyle::Solid);
    for (long i = 0; i < plot.VectorArray.Count(); ++i) {
      const TPlotVector& v = plot.VectorArray[i];
      T3DVector at = v.Location.Vector();
      if (!plan_ && tool_.Criteria.SubtractPlane) at.Z -= tool_.GetPlaneOffset(plot, at.X, at.Y);
      // Every command other than 'D' is drawn as a move, so it starts a new run of lines.
      window_.Plotline(v.Command == 'D' ? 'D' : 'M', at);
    }
  }
  surface_.End();
  image_.setDevicePixelRatio(ratio);
  QPainter painter(this);
  painter.drawImage(0, 0, image_);
  // With no scale set there is no mapping for the limits, so no lines are drawn.
  if (window_.Scale() == 0) return;
  painter.setPen(QColor(0, 128, 0));
  for (TLimit limit : {West, East}) painter.drawLine(PixelOf(limit), 0, PixelOf(limit), height());
  for (TLimit limit : plan_ ? std::array{North, South} : std::array{Top, Bottom})
    painter.drawLine(0, PixelOf(limit), width(), PixelOf(limit));
}

void TClipView::mousePressEvent(QMouseEvent* event) { moving_ = OverLine(event->position().toPoint()); }

void TClipView::mouseReleaseEvent(QMouseEvent*) { moving_.reset(); }

void TClipView::mouseMoveEvent(QMouseEvent* event) {
  const QPoint at = event->position().toPoint();
  if (!moving_) {
    const std::optional<TLimit> over = OverLine(at);
    setCursor(!over ? Qt::ArrowCursor : *over == West || *over == East ? Qt::SplitHCursor : Qt::SplitVCursor);
    return;
  }
  // PixelToReal expects device pixels, the reverse of PixelOf's division.
  const QPoint device = (event->position() * devicePixelRatioF()).toPoint();
  const T3DVector real = window_.PixelToReal(device.x(), device.y());
  const bool column = *moving_ == West || *moving_ == East;
  // A column reports the real X; a row reports Y in plan and Z in profile.
  dragged_(*moving_, column ? real.X : plan_ ? real.Y : real.Z);
}
