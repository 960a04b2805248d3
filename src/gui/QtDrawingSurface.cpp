/*
 * Implements the core's drawing surface with QPainter on a QImage. Begin starts the main painter;
 * the set-up calls cache their state and skip changes that repeat it; lines are batched until
 * another kind of drawing comes or the pen changes; End flushes the lines and ends the painter.
 * SetClip swaps in a second painter on a sub-image that shares the main image's pixels, carrying
 * pen, brush and font across, and ClearClip swaps back. Every call that draws, or changes the
 * painter, flushes pending lines first, so the drawing order is kept.
 */
#include "QtDrawingSurface.h"

#include <QFontMetrics>
#include <QPolygon>
#include <algorithm>
#include <cmath>

#include "QtUserInterface.h"

// Red is the low byte, then green, then blue; for example, 0x00FF00 is pure green.
QColor ToQColor(TColor color) { return QColor(color & 0xFF, (color >> 8) & 0xFF, (color >> 16) & 0xFF); }

TColor FromQColor(const QColor& color) {
  return RGBColor(static_cast<std::uint8_t>(color.red()), static_cast<std::uint8_t>(color.green()),
                  static_cast<std::uint8_t>(color.blue()));
}

void TQtDrawingSurface::FlushLines() {
  if (lines_.empty()) return;
  painter_->drawLines(lines_.data(), static_cast<int>(lines_.size()));
  lines_.clear();
}

void TQtDrawingSurface::StartPainter(QPainter& painter, QImage& image, QPoint origin) {
  painter.begin(&image);
  painter.translate(-origin);
  // Switching to the clip painter copies the current painter's state; at Begin there is none to
  // copy.
  if (painter_) {  // carry pen, brush and font over
    painter.setPen(painter_->pen());
    painter.setBrush(painter_->brush());
    painter.setFont(painter_->font());
  }
  painter_ = &painter;
}

void TQtDrawingSurface::Begin(QImage& image, double ratio) {
  image.setDevicePixelRatio(1);  // drawn in device pixels; the caller sets the ratio for showing
  ratio_ = ratio;
  lines_.clear();
  // The caches are reset so that the first SetPen or SetBrush after Begin always reaches the new
  // painter.
  pen_.reset();
  brush_.reset();
  brushKnown_ = false;
  image_ = &image;
  width_ = image.width();
  height_ = image.height();
  painter_ = nullptr;
  StartPainter(main_, image, {});
}

void TQtDrawingSurface::End() {
  ClearClip();
  FlushLines();
  main_.end();
  painter_ = nullptr;
}

// Pens and brushes are set only when they change: a repaint sets them per shot.
void TQtDrawingSurface::SetPen(TColor color, int width, TPenStyle style) {
  TPenKey key{color, width, style};
  if (pen_ == key) return;
  FlushLines();
  pen_ = key;
  // The width is scaled and rounded, with a minimum of one pixel: width 1 at ratio 1.5 gives
  // lround(1.5) = 2, and width 0 gives 1.
  QPen pen(ToQColor(color), std::max(1L, std::lround(width * ratio_)), style == TPenStyle::Dotted ? Qt::DotLine : Qt::SolidLine);
  pen.setCosmetic(true);  // widths in pixels, whatever the transform
  painter_->setPen(pen);
}

void TQtDrawingSurface::SetBrush(TColor color) {
  // brushKnown_ tells "never set" apart from "cleared", since both leave brush_ empty.
  if (brushKnown_ && brush_ == std::optional<TColor>(color)) return;
  FlushLines();
  brushKnown_ = true;
  brush_ = color;
  painter_->setBrush(ToQColor(color));
}

void TQtDrawingSurface::ClearBrush() {
  if (brushKnown_ && !brush_) return;
  FlushLines();
  brushKnown_ = true;
  brush_.reset();
  painter_->setBrush(Qt::NoBrush);
}

void TQtDrawingSurface::SetFont(const std::string& face, double points, TColor color) {
  FlushLines();
  QFont font(FromCore(face));
  // The size is raised to at least one point before scaling: 0.5 pt at ratio 2 becomes 1 × 2 = 2.
  font.setPointSizeF(std::max(points, 1.0) * ratio_);
  painter_->setFont(font);
  textColor_ = ToQColor(color);
}

void TQtDrawingSurface::SetFontPixels(int pixels) {
  FlushLines();
  QFont font = painter_->font();
  font.setPixelSize(std::max(pixels, 1));
  painter_->setFont(font);
}

void TQtDrawingSurface::Line(TPixel from, TPixel to) { lines_.emplace_back(from.X, from.Y, to.X, to.Y); }

void TQtDrawingSurface::Polygon(std::span<const TPixel> points) {
  // The painter draws nothing for a polygon whose corners all fall on one
  // pixel; a zoomed-out cave has a great many of them, so skip the call.
  if (std::all_of(points.begin(), points.end(), [&](const TPixel& p) { return p == points.front(); })) return;
  FlushLines();
  QPoint corners[8];
  // A fixed eight-corner array avoids an allocation per polygon; count is the smaller of the point
  // count and eight.
  const std::size_t count = std::min(points.size(), std::size(corners));
  for (std::size_t i = 0; i < count; ++i) corners[i] = QPoint(points[i].X, points[i].Y);
  painter_->drawPolygon(corners, static_cast<int>(count));
}

// The bounds give a marker's centre and its size in screen pixels.
void TQtDrawingSurface::Ellipse(TPixelRect r) {
  FlushLines();
  const QPointF centre((r.Left + r.Right) / 2.0, (r.Top + r.Bottom) / 2.0);
  // The centre stays where the bounds put it, and only the radii are scaled: bounds 10 to 20 at
  // ratio 2 give centre 15 and radius 10.
  painter_->drawEllipse(centre, (r.Right - r.Left) / 2.0 * ratio_, (r.Bottom - r.Top) / 2.0 * ratio_);
}

void TQtDrawingSurface::Rectangle(TPixelRect r) {
  FlushLines();
  // Right and Bottom are exclusive, while QRect from two points is inclusive, hence the minus one.
  painter_->drawRect(QRect(QPoint(r.Left, r.Top), QPoint(r.Right - 1, r.Bottom - 1)));
}

void TQtDrawingSurface::Text(TPixel at, std::string_view text, TTextAnchor anchor) {
  FlushLines();
  QPen pen = painter_->pen();
  // Text uses the font's colour; the line pen is put back afterwards, so the cached pen_ still
  // matches the painter.
  painter_->setPen(textColor_);
  QFontMetrics metrics(painter_->font());
  // A TopLeft anchor moves the baseline down by the font's ascent; any other anchor takes Y as the
  // baseline.
  int baseline = anchor == TTextAnchor::TopLeft ? at.Y + metrics.ascent() : at.Y;
  painter_->drawText(at.X, baseline, FromCore(text));
  painter_->setPen(pen);
}

TPixel TQtDrawingSurface::TextExtent(std::string_view text) {
  QFontMetrics metrics(painter_->font());
  return {metrics.horizontalAdvance(FromCore(text)), metrics.height()};
}

void TQtDrawingSurface::SetClip(TPixelRect r) {
  ClearClip();
  QRect clip = QRect(QPoint(r.Left, r.Top), QPoint(r.Right, r.Bottom)).intersected(image_->rect());
  // The clip is clamped to the image; an empty result becomes 1×1 at the origin, so the painter
  // still has an image to draw on.
  if (clip.isEmpty()) clip = QRect(0, 0, 1, 1);
  // Points at the clip's first pixel. The sub-image keeps the full image's bytesPerLine, so its
  // rows step through the main image's rows; depth/8 is the bytes per pixel, 4 for RGB32.
  uchar* first = image_->bits() + clip.top() * image_->bytesPerLine() + clip.left() * (image_->depth() / 8);
  clipImage_ = QImage(first, clip.width(), clip.height(), image_->bytesPerLine(), image_->format());
  // The translation by the clip's top-left lets callers keep using full-image coordinates.
  StartPainter(clipped_, clipImage_, clip.topLeft());
}

void TQtDrawingSurface::ClearClip() {
  FlushLines();
  // Pending lines are flushed first, through the clip painter if one is active, before it ends;
  // without a clip there is nothing to swap.
  if (painter_ != &clipped_) return;
  // Pen, brush and font carry over; an ended painter no longer has them.
  main_.setPen(clipped_.pen());
  main_.setBrush(clipped_.brush());
  main_.setFont(clipped_.font());
  clipped_.end();
  painter_ = &main_;
}
