/*
 * Formats feature values as fixed or scientific text, as the feature's number format asks, and
 * maps a point's value linearly onto a symbol size between the feature's two sizes.
 */
#include "FeatureValues.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <stdexcept>

#include "support/NumberText.h"

namespace {

std::string ScientificText(double value, int digits) {
  char buffer[64];
  // The precision counts digits after the point, so Digits counts significant digits, held to
  // between 1 and 17.
  const auto [end, error] =
      std::to_chars(buffer, buffer + sizeof buffer, value, std::chars_format::scientific, std::clamp(digits - 1, 0, 16));
  if (error != std::errc()) throw std::domain_error("a number does not fit its text (" + FormatShortest(value) + ")");
  std::string text(buffer, end);
  std::size_t e = text.find('e');
  std::string exponent = text.substr(e + 2);
  // Leading zeros of the exponent are dropped but one is kept: 12345 with 3 digits comes from
  // to_chars as "1.23e+04" and becomes "1.23E+4"; an exponent of 00 becomes "0".
  exponent.erase(0, std::min(exponent.find_first_not_of('0'), exponent.size() - 1));
  return text.substr(0, e) + "E" + text[e + 1] + exponent;
}

}  // namespace

std::string FeatureValueText(double value, const TFeatureInfo& feature) {
  if (feature.NumberFormat == nfScientific) {
    if (!std::isfinite(value)) return FormatFixed(value, 0);  // which refuses it
    return ScientificText(value, feature.Digits);
  }
  // Negative Digits count as 0 decimals.
  return FormatFixed(value, std::max(feature.Digits, 0));
}

int FeatureSymbolSize(const TPlotVector& point, const TFeatureInfo& feature) {
  double low = point.Down, range = point.Up - point.Down;
  if (range == 0) range = 1;
  const double sizeLow = feature.SizeLow, sizeHigh = feature.SizeHigh;  // no int arithmetic to overflow
  // Maps Right from [Down, Up] onto [SizeLow, SizeHigh]: Down 0, Up 10, Right 5 and sizes 2 and 12
  // give 10 × 5 / 10 + 2 = 7. A zero range divides by 1 instead, and an infinite or NaN size
  // becomes 0 before the clamp.
  double size = (sizeHigh - sizeLow) * (point.Right - low) / range + sizeLow;
  // Far-out values make no symbol larger than a sheet, and no size an int cannot hold.
  return static_cast<int>(std::clamp(std::isfinite(size) ? size : 0.0, -MaxSymbolSize, MaxSymbolSize));
}
