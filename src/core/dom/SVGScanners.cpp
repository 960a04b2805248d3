/*
 * Scanners that read numbers, flags, tags and vectors out of SVG attribute text, each advancing a
 * position the caller holds. Alongside them are helpers that read and write a node's coordinate
 * attributes. GetSVGDouble is the core: it skips to the first digit, tries ReadShortDecimal, and
 * otherwise copies the number's pieces into a compact text for ParseReal. The flag, boolean,
 * vector and line readers build on it.
 */
#include "SVGScanners.h"

#include <optional>
#include <stdexcept>
#include <string>

#include "support/NumberText.h"

namespace {

bool IsDigit(char c) { return c >= '0' && c <= '9'; }
bool IsLetter(char c) { return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z'); }

double Convert(const char* begin, const char* end) {
  const std::string_view text(begin, static_cast<std::size_t>(end - begin));
  if (const std::optional<double> value = ParseReal(text)) return *value;
  // ParseReal's failure becomes an exception naming the text, which reaches every caller of
  // GetSVGDouble.
  throw std::runtime_error("\"" + std::string(text) + "\" is not a valid floating point value");
}

}  // namespace

bool GetSVGChar(std::string_view text, std::size_t& position, char& c) {
  while (position < text.size()) {
    c = text[position++];
    // Bytes from 128 up count as unsigned and are returned; only codes below 32 are skipped.
    if (static_cast<unsigned char>(c) >= 32) return true;
  }
  return false;
}

bool GetSVGTag(std::string_view text, std::size_t& position, char& c) {
  do {
    if (!GetSVGChar(text, position, c)) return false;
  } while (c == ' ');
  // A non-letter is stepped back over so the next scanner reads it again, while c still holds it
  // and true is returned.
  if (!IsLetter(c)) --position;
  return true;
}

bool GetSVGDouble(std::string_view text, std::size_t& position, double& value) {
  // What was collected before the first digit: the sign and a point.
  bool negative = false, point = false;
  const std::size_t size = text.size();
  std::size_t p = position;
  for (;; ++p) {
    if (p == size) {
      // With no digit left, the whole rest is consumed and false is returned.
      position = p;
      return false;
    }
    const char c = text[p];
    if (IsDigit(c)) break;
    if (c == '-') {
      if (!point) negative = true;
    } else if (c == '.') {
      // Example: "-.5" gathers the sign and the point, so the digit 5 reads as -0.5; in "-.-.5"
      // the second point drops the sign, giving 0.5.
      negative = negative && !point;  // a second point starts over
      point = true;
    } else {
      // Any other character, such as a letter or a comma, drops what was collected.
      negative = point = false;
    }
  }
  // Most numbers take the short reading; the rest are put together for the
  // general one.
  if (const std::optional<TShortDecimal> read = ReadShortDecimal(text.substr(p), point)) {
    value = negative ? -read->Value : read->Value;
    // The short reading's Length counts from the first digit, so position lands just past the
    // number.
    position = p + read->Length;
    return true;
  }
  // The digits, one point (unless one came first), then an exponent.
  const bool leadingPoint = point;
  const std::size_t start = p;
  // A leading point allows no second one: ".5.5" stops the run after the first 5.
  while (p < size && (IsDigit(text[p]) || (text[p] == '.' && !point))) {
    if (text[p] == '.') point = true;
    ++p;
  }
  std::size_t mantissaEnd = p, exponentStart = p, exponentEnd = p;
  bool exponentNegative = false;
  if (p < size && (text[p] == 'e' || text[p] == 'E')) {
    std::size_t q = p + 1;
    // Any number of signs may follow the e; one "-" among them makes the exponent negative.
    while (q < size && (text[q] == '-' || text[q] == '+')) {
      if (text[q] == '-') exponentNegative = true;
      ++q;
    }
    // Without digits after them, the e and its signs are not consumed and p stays at the run's
    // end.
    if (q < size && IsDigit(text[q])) {
      exponentStart = q;
      while (q < size && IsDigit(text[q])) ++q;
      exponentEnd = q;
      p = q;
    }
  }
  // Put the pieces together: sign, a leading point, the run, the exponent.
  char buffer[128];
  std::string spill;
  const std::size_t runLength = mantissaEnd - start, exponentLength = exponentEnd - exponentStart;
  // An upper bound: sign and point, the run, and e with its sign; "1.5e-3" needs at most 8 bytes,
  // and a longer text moves to spill.
  const std::size_t length = 2 + runLength + (exponentLength ? exponentLength + 2 : 0);
  char* out = buffer;
  if (length > sizeof buffer) {
    spill.resize(length);
    out = spill.data();
  }
  char* w = out;
  if (negative) *w++ = '-';
  if (leadingPoint) *w++ = '.';
  for (std::size_t i = start; i < mantissaEnd; ++i) *w++ = text[i];
  if (exponentLength) {
    *w++ = 'e';
    if (exponentNegative) *w++ = '-';
    for (std::size_t i = exponentStart; i < exponentEnd; ++i) *w++ = text[i];
  }
  value = Convert(out, w);
  position = p;
  return true;
}

bool GetSVGBoolean(std::string_view text, std::size_t& position, bool& flag) {
  double value = 0;
  if (!GetSVGDouble(text, position, value)) return false;
  // Any nonzero number reads as true, so "0.0" is false and "2" is true.
  flag = value != 0;
  return true;
}

bool GetSVGFlag(std::string_view text, std::size_t& position, bool& flag) {
  std::size_t p = position;
  auto skipBlanks = [&] {
    while (p < text.size() && (text[p] == ' ' || text[p] == '\t' || text[p] == '\r' || text[p] == '\n')) ++p;
  };
  skipBlanks();
  if (p < text.size() && text[p] == ',') {
    ++p;
    skipBlanks();
  }
  // Only one character is read, so "0150" gives 0, then 1, and leaves 50 for the next number; on
  // failure position is unchanged.
  if (p >= text.size() || (text[p] != '0' && text[p] != '1')) return false;
  flag = text[p] == '1';
  position = p + 1;
  return true;
}

bool GetSVGVector2D(std::string_view text, std::size_t& position, T2DVector& point) {
  // If Y fails, X has already been written and the position already moved.
  return GetSVGDouble(text, position, point.X) && GetSVGDouble(text, position, point.Y);
}

bool GetSVGLine2D(std::string_view text, std::size_t& position, T2DLine& line) {
  return GetSVGVector2D(text, position, line.P1) && GetSVGVector2D(text, position, line.P2);
}

double NumberAttribute(TXMLNode node, std::string_view name) {
  const std::string text = node.Attribute(name);
  std::size_t position = 0;
  double value = 0;
  // A value with no digit gives 0; a number beyond a double still throws.
  return GetSVGDouble(text, position, value) ? value : 0;
}

bool GetNodePosition(TXMLNode node, std::string_view xName, std::string_view yName, T2DVector& point) {
  const std::string x = node.Attribute(xName), y = node.Attribute(yName);
  if (x.empty() || y.empty()) return false;
  auto number = [](const std::string& text) {
    std::size_t first = text.find_first_not_of(" \t\r\n"), last = text.find_last_not_of(" \t\r\n");
    if (first == std::string::npos) return 0.0;
    // The trimmed value is parsed whole by ParseReal rather than scanned; a value of blanks only
    // gives 0.
    return ParseReal(std::string_view(text).substr(first, last - first + 1)).value_or(0.0);
  };
  point = {number(x), number(y)};
  return true;
}

void SetNodeVector(TXMLNode node, std::string_view xName, std::string_view yName, T2DVector point, int digits) {
  // Each coordinate is formatted with FormatFixed to the given decimals and overwrites its
  // attribute.
  node.SetAttribute(xName, FormatFixed(point.X, digits));
  node.SetAttribute(yName, FormatFixed(point.Y, digits));
}
