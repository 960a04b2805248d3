#include "NumberText.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <cstring>
#include <stdexcept>
#include <limits>

namespace {

// Splits an optional leading sign off; from_chars itself takes no "+".
bool SplitSign(std::string_view& text) {
  bool negative = !text.empty() && text.front() == '-';
  if (!text.empty() && (text.front() == '-' || text.front() == '+')) text.remove_prefix(1);
  return negative;
}

template <typename T>
bool ParseWhole(std::string_view text, T& value) {
  auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
  return !text.empty() && error == std::errc() && end == text.data() + text.size();
}

// The whole text as a short decimal, or none.
std::optional<double> ParseShortDecimal(std::string_view text) {
  const std::optional<TShortDecimal> read = ReadShortDecimal(text);
  if (!read || read->Length != text.size()) return std::nullopt;
  return read->Value;
}

template <typename T, typename... Format>
std::string FormatWith(T value, Format... format) {
  char buffer[400];  // room for any double in fixed notation
  const auto result = std::to_chars(buffer, buffer + sizeof buffer, value, format...);
  if (result.ec != std::errc()) throw std::domain_error("a number does not fit its text");
  return std::string(buffer, result.ptr);
}

}  // namespace

std::optional<TShortDecimal> ReadShortDecimal(std::string_view text, bool fraction) {
  constexpr int MostDigits = 15;
  static constexpr double PowersOfTen[MostDigits + 1] = {1e0, 1e1, 1e2,  1e3,  1e4,  1e5,  1e6,  1e7,
                                                         1e8, 1e9, 1e10, 1e11, 1e12, 1e13, 1e14, 1e15};
  std::uint64_t digits = 0;
  int count = 0, decimals = 0;
  std::size_t end = 0;
  for (; end < text.size(); ++end) {
    const unsigned digit = static_cast<unsigned char>(text[end]) - unsigned{'0'};
    if (digit <= 9 && count < MostDigits) {
      digits = digits * 10 + digit;
      ++count;
      decimals += fraction;
    } else if (text[end] == '.' && !fraction) {
      fraction = true;
    } else {
      break;
    }
  }
  const bool goesOn = end < text.size() && ((text[end] >= '0' && text[end] <= '9') || text[end] == 'e' || text[end] == 'E');
  if (count == 0 || goesOn) return std::nullopt;
  // Both the digits and the power of ten are exact: one division rounds correctly.
  return TShortDecimal{static_cast<double>(digits) / PowersOfTen[decimals], end};
}

std::optional<double> ParseReal(std::string_view text) {
  bool negative = SplitSign(text);
  // A digit or "." must lead, which also refuses from_chars's inf and nan.
  if (text.empty() || !((text.front() >= '0' && text.front() <= '9') || text.front() == '.'))
    return std::nullopt;
  std::optional<double> value = ParseShortDecimal(text);
  if (!value) {
    double parsed = 0;
    if (!ParseWhole(text, parsed)) return std::nullopt;
    value = parsed;
  }
  return negative ? -*value : *value;
}

std::optional<std::int32_t> ParseInt32(std::string_view text) {
  bool negative = SplitSign(text);
  if (!text.empty() && text.front() == '-') return std::nullopt;
  std::int64_t value = 0;
  if (!ParseWhole(text, value)) return std::nullopt;
  value = negative ? -value : value;
  if (value < std::numeric_limits<std::int32_t>::min() || value > std::numeric_limits<std::int32_t>::max())
    return std::nullopt;
  return static_cast<std::int32_t>(value);
}

namespace {

constexpr int FastDecimals = 9;
constexpr double PowersOfTen[FastDecimals + 1] = {1, 1e1, 1e2, 1e3, 1e4, 1e5, 1e6, 1e7, 1e8, 1e9};
constexpr std::uint64_t WholePowersOfTen[FastDecimals + 1] = {1,      10,      100,      1000,      10000,
                                                              100000, 1000000, 10000000, 100000000, 1000000000};
constexpr char DigitPairs[] =
    "00010203040506070809101112131415161718192021222324252627282930313233343536373839"
    "40414243444546474849505152535455565758596061626364656667686970717273747576777879"
    "8081828384858687888990919293949596979899";

// The decimal digits of value, at least width of them (zeros before),
// written backwards to end at p, two at a time; the first written.
char* DigitsBefore(char* p, std::uint64_t value, int width) {
  while (value >= 100) {
    p -= 2;
    std::memcpy(p, DigitPairs + 2 * (value % 100), 2);
    value /= 100;
    width -= 2;
  }
  if (value >= 10) {
    p -= 2;
    std::memcpy(p, DigitPairs + 2 * value, 2);
    width -= 2;
  } else {
    *--p = static_cast<char>('0' + value);
    width -= 1;
  }
  for (; width > 0; --width) *--p = '0';
  return p;
}

// The digits of value, rounded to decimals, through one product and integer
// arithmetic: the files' numbers are millions, and this is several times
// quicker than the general conversion. False, with nothing written, where
// the product might round otherwise than the exact value (within a few
// units of the last place of a half) or out of the integers a double holds;
// the caller then converts in general.
bool AppendFixedFast(std::string& out, double value, int decimals) {
  if (decimals < 0 || decimals > FastDecimals) return false;
  const double magnitude = std::abs(value) * PowersOfTen[decimals];  // one rounding: relative error 2^-53
  if (!(magnitude < 0x1p52)) return false;
  const double whole = std::floor(magnitude), fraction = magnitude - whole;  // both exact
  if (std::abs(fraction - 0.5) <= magnitude * 0x1p-51 + 0x1p-60) return false;  // too near a tie to tell
  const std::uint64_t digits = static_cast<std::uint64_t>(whole) + (fraction > 0.5);
  char buffer[32];
  char* const end = buffer + sizeof buffer;
  char* p = end;
  if (decimals > 0) {
    p = DigitsBefore(p, digits % WholePowersOfTen[decimals], decimals);
    *--p = '.';
  }
  p = DigitsBefore(p, digits / WholePowersOfTen[decimals], 1);
  if (value < 0 && digits != 0) *--p = '-';  // "-0.00" says nothing that "0.00" does not
  out.append(p, end);
  return true;
}

}  // namespace

void AppendFixed(std::string& out, double value, int decimals) {
  // Every number of every file passes here: none may say NaN or infinity.
  if (!std::isfinite(value)) throw std::domain_error("a number to be written is not finite (" + FormatShortest(value) + ")");
  if (AppendFixedFast(out, value, decimals)) return;
  char buffer[400];  // room for any double in fixed notation, with the decimals a file can want
  const auto [end, error] = std::to_chars(buffer, buffer + sizeof buffer, value, std::chars_format::fixed, decimals);
  if (error != std::errc() || decimals < 0)
    throw std::domain_error("a number does not fit its text (" + std::to_string(decimals) + " decimals)");
  const char *begin = buffer, *last = end;
  // "-0.00" says nothing that "0.00" does not.
  if (*begin == '-' && std::none_of(begin + 1, last, [](char c) { return c >= '1' && c <= '9'; })) ++begin;
  out.append(begin, last);
}

std::string FormatFixed(double value, int decimals) {
  std::string text;
  AppendFixed(text, value, decimals);
  return text;
}

std::string FormatShortest(double value) { return FormatWith(value); }
std::string FormatShortest(float value) { return FormatWith(value); }

std::string FormatGeneral(double value, int digits) {
  if (!std::isfinite(value)) throw std::domain_error("not a finite number");
  char buffer[64];
  const auto result = std::to_chars(buffer, buffer + sizeof buffer, value, std::chars_format::general, digits);
  if (result.ec != std::errc()) throw std::domain_error("a number does not fit its text");
  return std::string(buffer, result.ptr);
}
