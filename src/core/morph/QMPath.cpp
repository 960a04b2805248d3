/*
 * Reads SVG path data into items, one per command with its numbers, then makes them absolute,
 * applies a matrix, finds the centre of their end points and writes them back as text.
 * ExtractPathData keeps each command letter as written. MakePathAbsolute turns every letter upper
 * case, and the writer has cases for upper-case letters only. Every item carries Pos, two control
 * points and arc values whatever its command, and the writer prints only those its letter uses.
 */
#include "QMPath.h"

#include <algorithm>
#include <stdexcept>
#include <string>

#include "dom/SVGScanners.h"
#include "support/NumberText.h"

namespace {

bool IsLetter(char c) { return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z'); }
char Upper(char c) { return c >= 'a' && c <= 'z' ? static_cast<char>(c - 'a' + 'A') : c; }

constexpr std::string_view Commands = "MmZzLlHhVvCcSsQqTtAa";

bool IsPathBlank(char c) { return c == ' ' || c == '\t' || c == '\r' || c == '\n' || c == '\f' || c == ','; }
bool BeginsNumber(char c) { return (c >= '0' && c <= '9') || c == '-' || c == '+' || c == '.'; }

// The message gives a 1-based character number and up to 20 characters of text starting 10 before
// the position (from 0 when nearer the start); substr stops early at the end of the text.
std::runtime_error Unreadable(std::string_view d, std::size_t position) {
  const std::size_t from = position > 10 ? position - 10 : 0;
  return std::runtime_error("path data cannot be read at character " + std::to_string(position + 1) + " (\"" +
                            std::string(d.substr(from, 20)) + "\")");
}

// Reads what the command takes into the item; false when a number is missing.
bool ReadItem(std::string_view d, std::size_t& position, char command, TSVGPathItem& item) {
  // Each case reads the numbers in the grammar's order and stops at the first one missing; Z, like
  // any other letter, takes none.
  switch (Upper(command)) {
    case 'A':
      return GetSVGVector2D(d, position, item.Arc.Radius) && GetSVGDouble(d, position, item.Arc.Rotation) &&
             GetSVGFlag(d, position, item.Arc.LargeArc) && GetSVGFlag(d, position, item.Arc.Sweep) &&
             GetSVGVector2D(d, position, item.Pos);
    case 'C':
      return GetSVGVector2D(d, position, item.Control.P1) && GetSVGVector2D(d, position, item.Control.P2) &&
             GetSVGVector2D(d, position, item.Pos);
    case 'Q': return GetSVGVector2D(d, position, item.Control.P1) && GetSVGVector2D(d, position, item.Pos);
    case 'S': return GetSVGVector2D(d, position, item.Control.P2) && GetSVGVector2D(d, position, item.Pos);
    case 'L': case 'M': case 'T': return GetSVGVector2D(d, position, item.Pos);
    case 'H': return GetSVGDouble(d, position, item.Pos.X);
    case 'V': return GetSVGDouble(d, position, item.Pos.Y);
    default: return true;
  }
}

}  // namespace

void ExtractPathData(std::string_view d, TPathArray& path) {
  path.clear();
  std::size_t position = 0;
  char command = 0;
  // One item serves every command, so fields a command does not read keep earlier items' values:
  // an H item carries the previous Y until MakePathAbsolute sets it.
  TSVGPathItem item;
  for (;;) {
    while (position < d.size() && IsPathBlank(d[position])) ++position;
    if (position >= d.size()) break;
    const char c = d[position];
    if (IsLetter(c) && Commands.find(c) != std::string_view::npos) {
      command = c;
      ++position;
    } else if (!BeginsNumber(c) || command == 0 || Upper(command) == 'Z') {
      throw Unreadable(d, position);  // what follows is no command and no number of one
    } else if (command == 'M') {
      command = 'L';
    } else if (command == 'm') {
      command = 'l';
    }
    const std::size_t at = position;
    if (!ReadItem(d, position, command, item)) throw Unreadable(d, at);
    // The number syntax skips what cannot begin a number: that too is no path data.
    for (std::size_t i = at; i < position; ++i)
      if (!IsPathBlank(d[i]) && !BeginsNumber(d[i]) && d[i] != 'e' && d[i] != 'E') throw Unreadable(d, i);
    // The case is kept, so that MakePathAbsolute can tell which items were relative.
    item.Tag = command;
    path.push_back(item);
  }
}

void MakePathAbsolute(TPathArray& path) {
  T2DVector current, start;
  for (std::size_t i = 0; i < path.size(); ++i) {
    TSVGPathItem& item = path[i];
    const bool relative = item.Tag >= 'a' && item.Tag <= 'z' && i > 0;
    switch (Upper(item.Tag)) {
      // H and V hold one number; the other coordinate comes from the current point, and the
      // relative form adds an offset: at (3,4), "h 5" gives (8,4).
      case 'H':
        item.Pos.Y = current.Y;
        if (relative) item.Pos.X += current.X;
        break;
      case 'V':
        item.Pos.X = current.X;
        if (relative) item.Pos.Y += current.Y;
        break;
      // Z ends at the last M's point, so the current point goes back there for what follows.
      case 'Z': item.Pos = start; break;
      default:
        if (relative) {
          item.Pos = item.Pos + current;
          item.Control.P1 = item.Control.P1 + current;
          item.Control.P2 = item.Control.P2 + current;
        }
    }
    item.Tag = Upper(item.Tag);
    current = item.Pos;
    if (item.Tag == 'M') start = item.Pos;
  }
}

void TransformPath(const TX3Matrix& matrix, TPathArray& path) {
  for (TSVGPathItem& item : path) {
    item.Pos = X3MatrixVectorMult(matrix, item.Pos);
    item.Control.P1 = X3MatrixVectorMult(matrix, item.Control.P1);
    item.Control.P2 = X3MatrixVectorMult(matrix, item.Control.P2);
  }
}

T2DVector FindPathCenter(const TPathArray& path) {
  // The corners start at ±1e9, so the first end point inside that range sets both. Points (0,0)
  // and (4,2) give the centre (2,1).
  T2DVector min{1e9, 1e9}, max{-1e9, -1e9};
  if (path.empty()) return {};
  for (const TSVGPathItem& item : path) {
    min = {std::min(min.X, item.Pos.X), std::min(min.Y, item.Pos.Y)};
    max = {std::max(max.X, item.Pos.X), std::max(max.Y, item.Pos.Y)};
  }
  return (min + max) / 2;
}

void AppendSVGVector(std::string& out, T2DVector point) {
  AppendFixed(out, point.X, 5);
  out += ',';
  AppendFixed(out, point.Y, 5);
}

std::string SVGVectorStr(T2DVector point) {
  std::string text;
  AppendSVGVector(text, point);
  return text;
}

std::string PathArrayToString(const TPathArray& path) {
  std::string d;
  d.reserve(path.size() * 24);
  auto point = [&](T2DVector p) {
    d += ' ';
    AppendSVGVector(d, p);
  };
  for (const TSVGPathItem& item : path) {
    if (!d.empty()) d += ' ';
    d += item.Tag;
    // A lower-case item is written as its letter alone, because only upper-case letters have cases
    // here.
    switch (item.Tag) {
      case 'A':
        point(item.Arc.Radius);
        d += ' ';
        AppendFixed(d, item.Arc.Rotation, 5);
        d += item.Arc.LargeArc ? " 1" : " 0";
        d += item.Arc.Sweep ? " 1" : " 0";
        point(item.Pos);
        break;
      case 'C': point(item.Control.P1); point(item.Control.P2); point(item.Pos); break;
      case 'Q': point(item.Control.P1); point(item.Pos); break;
      case 'S': point(item.Control.P2); point(item.Pos); break;
      case 'L': case 'M': case 'T': point(item.Pos); break;
      // H and V numbers get two decimals, points five.
      case 'H': d += ' '; AppendFixed(d, item.Pos.X, 2); break;
      case 'V': d += ' '; AppendFixed(d, item.Pos.Y, 2); break;
      default: break;
    }
  }
  return d;
}
