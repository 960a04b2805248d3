/*
 * Reads and writes the reference text kept in the w2d_Ref layer. ExtractRefData walks that text
 * with a TTokenReader, taking tokens in a fixed order. GetReferenceData finds the layer, gathers
 * its text, checks the numbers read and adds the page size, taken from the root svg through
 * GetViewPortData and GetSVGLength. AddRefData is the writing side: it creates the layer where it
 * is missing and appends a text, or replaces the text of one that ValidateRefData accepts.
 */
#include "QMLibrary.h"

#include <cmath>
#include <stdexcept>

#include "dom/SVGScanners.h"
#include "dom/XMLDocLibrary.h"
#include "export/QMExport.h"
#include "support/NumberText.h"

namespace {

// A 0-based reading position and the token reads of the reference text.
class TTokenReader {
public:
  // The reader keeps only a view, so the text must outlive it.
  explicit TTokenReader(std::string_view text) : text_(text) {}
  // The text up to the delimiter, which is consumed; the end ends it too.
  std::string_view Token(char delimiter) {
    // With no delimiter left, the token is the rest of the text and the position moves to the end,
    // so every later token is empty and every later number 0.
    std::size_t end = text_.find(delimiter, position_);
    std::string_view token = text_.substr(position_, end == std::string_view::npos ? std::string_view::npos : end - position_);
    position_ = end == std::string_view::npos ? text_.size() : end + 1;
    return token;
  }
  double Number(char delimiter) { return NumberOf(Token(delimiter)); }
  void SkipSpace() {
    // Skips at most one space, and never the text's last character.
    if (position_ + 1 < text_.size() && text_[position_] == ' ') ++position_;
  }
  // A token that ParseReal cannot read counts as 0, which GetReferenceData then rejects for the
  // scale and the frame.
  static double NumberOf(std::string_view text) { return ParseReal(text).value_or(0.0); }

private:
  std::string_view text_;
  std::size_t position_ = 0;
};

std::string_view Trim(std::string_view text) {
  while (!text.empty() && text.front() == ' ') text.remove_prefix(1);
  while (!text.empty() && text.back() == ' ') text.remove_suffix(1);
  return text;
}

}  // namespace

bool ValidateRefData(std::string_view text) {
  // Only checks that the words occur, in any order; the numbers after them are not looked at here.
  auto has = [&](std::string_view word) { return text.find(word) != std::string_view::npos; };
  return !text.empty() && (has("Plan:") || has("Profile:")) && has("Scale:") && has("Frame:") && has("Center:");
}

void ExtractRefData(std::string_view text, TRefData& ref) {
  if (!ValidateRefData(text)) return;
  TTokenReader reader(text);
  // The name and the view: "NAME Plan" up to the colon.
  std::string_view head = reader.Token(':');
  // For "Cave Plan: 90 Scale: 1:500 Frame: 30x20m Center: 100 200 Pitch: 0" the reads below give
  // Name "Cave", Plan true, ReadYaw 90, Scale 500, Frame 30 by 20, Units 'm', Center (100, 200)
  // and ReadPitch 0.
  reader.SkipSpace();
  std::size_t lastSpace = head.rfind(' ');
  // Without a space the whole head is the view and Name is empty; any view but "Plan", "Profile"
  // among them, sets Plan false.
  std::string_view view = lastSpace == std::string_view::npos ? head : head.substr(lastSpace + 1);
  ref.Name = lastSpace == std::string_view::npos ? std::string() : std::string(Trim(head.substr(0, lastSpace)));
  ref.Plan = view == "Plan";
  ref.ReadYaw = reader.Number(' ');
  reader.Token(' ');  // "Scale:"
  reader.Token(':');  // "1"
  ref.Scale = reader.Number(' ');
  reader.Token(' ');  // "Frame:"
  ref.Frame.X = reader.Number('x');
  std::string_view frameY = reader.Token(' ');
  // Only a trailing non-digit is taken as the unit; a Y with none leaves Units as it was.
  if (!frameY.empty() && !(frameY.back() >= '0' && frameY.back() <= '9')) {
    ref.Units = frameY.back();
    frameY.remove_suffix(1);
  }
  ref.Frame.Y = TTokenReader::NumberOf(frameY);
  reader.Token(' ');  // "Center:"
  ref.Center.X = reader.Number(' ');
  ref.Center.Y = reader.Number(' ');
  reader.Token(' ');  // "Pitch:"
  ref.ReadPitch = reader.Number(' ');
}

std::string ExtractNodeText(TXMLNode node) {
  std::string text;
  // Depth first, each node's own text before its children's, and the node's following siblings are
  // walked too, not only the node given.
  for (; node; node = node.NextSibling()) {
    if (node.IsTextOnly()) text += node.Value();
    text += ExtractNodeText(node.FirstChild());
  }
  return text;
}

double GetSVGLength(std::string_view text, const TLengthUnits& units) {
  double value = 0;
  std::size_t position = 0;
  try {
    if (!GetSVGDouble(text, position, value)) value = 0;
  } catch (const std::runtime_error&) {
    value = 0;  // a number beyond a double is no length
  }
  auto letter = [](char c) { return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z'); };
  std::string_view unit = "px";
  // The unit comes only from the last two characters, both letters, after at least one more:
  // "12mm" is millimetres, while "mm" alone and "12%" are pixels, so "45" at the default 90 dots
  // per inch is 0.5 inch.
  if (text.size() >= 3 && letter(text[text.size() - 2]) && letter(text.back())) unit = text.substr(text.size() - 2);
  const TFootFactors& f = units.Factors;
  if (unit == "pt") return value / PointsPerInch;
  if (unit == "in") return value;
  if (unit == "cm") return value * f.Centimeters2Inches;
  if (unit == "mm") return value * f.Millimeters2Inches;
  if (unit == "pc") return value / PicasPerInch;
  return value / units.DotsPerInch;
}

bool GetIllustratorPaperSize(TXMLNode element, T2DVector& size, const TLengthUnits& units) {
  const std::string bounds = element.Attribute("i:pageBounds");
  if (bounds.empty()) return false;
  double numbers[4] = {0, 0, 0, 0};
  std::size_t count = 0, start = 0;
  // i runs one past the end so that the last number, with no separator after it, is read too; two
  // separators in a row read an empty number as 0, and numbers after the fourth are ignored.
  for (std::size_t i = 0; i <= bounds.size() && count < 4; ++i) {
    if (i < bounds.size() && std::string_view("\t\n\r ,").find(bounds[i]) == std::string_view::npos) continue;
    numbers[count++] = GetSVGLength(std::string_view(bounds).substr(start, i - start), units);
    start = i + 1;
  }
  // The four numbers are read as two corners, x0 y0 x1 y1: "0 792 612 0" at 90 dots per inch gives
  // 6.8 by 8.8 inches, and a list shorter than four leaves the missing numbers at 0.
  size = {std::abs(numbers[2] - numbers[0]), std::abs(numbers[3] - numbers[1])};
  return true;
}

void GetWidthHeight(TXMLNode element, T2DVector& size, const TLengthUnits& units) {
  size = {GetSVGLength(element.Attribute("width"), units), GetSVGLength(element.Attribute("height"), units)};
}

bool GetViewPortData(const TXMLDocument& document, TRefData& ref, const TLengthUnits& units) {
  TXMLNode root = XMLFindNodeByType(document, ntElement, "svg");
  if (!root) return false;
  if (!GetIllustratorPaperSize(root, ref.Paper, units)) GetWidthHeight(root, ref.Paper, units);
  return true;
}

void GetReferenceData(const TXMLDocument& document, TRefData& ref, const TLengthUnits& units) {
  // Cleared first so that every early return below reports no reference.
  ref.Valid = false;
  TXMLNode layer = XMLFindNode(document, "g", "id", "w2d_Ref");
  if (!layer) return;
  TXMLNode text = XMLFindSubNode(layer, "text");
  if (!text) return;
  const std::string data = ExtractNodeText(text);
  ExtractRefData(data, ref);
  // Reference data whose numbers cannot be read is none: a scale or frame
  // of 0 would divide by nothing when the drawing is matched.
  const auto finite = [](T2DVector v) { return std::isfinite(v.X) && std::isfinite(v.Y); };
  // Only a text that ValidateRefData accepts has its numbers checked; Frame.X > 0 already rules
  // out NaN, the finite checks rule out infinities, and ReadYaw and ReadPitch are not checked.
  const bool readable = !ValidateRefData(data) || (std::isfinite(ref.Scale) && ref.Scale > 0 && ref.Frame.X > 0 &&
                                                   ref.Frame.Y > 0 && finite(ref.Frame) && finite(ref.Center));
  // The page size is read last and only for readable data; a drawing without a root svg is not
  // valid.
  ref.Valid = readable && GetViewPortData(document, ref, units);
}

bool HasValidReference(const TXMLDocument& document, TRefData& ref, const TLengthUnits& units) {
  GetReferenceData(document, ref, units);
  return ref.Valid;
}

void AddRefData(TXMLDocument& document, const TSVGInfo& info, const TFootFactors& factors) {
  TXMLNode layer = XMLFindNode(document, "g", "id", "w2d_Ref");
  if (!layer) {
    TXMLNode root = XMLFindNodeByType(document, ntElement, "svg");
    if (!root) throw std::runtime_error("No svg element in the drawing");
    TXMLNode background = XMLFindNode(document, "g", "id", "w2d_Background");
    TXMLNode next = background ? background.NextSibling() : TXMLNode();
    // The new layer goes right after w2d_Background among its siblings, last under that layer's
    // parent when the background is the last child, or last under the root when there is no
    // background.
    layer = next ? next.InsertElementBefore("g") : (background ? background.Parent() : root).AppendElement("g");
    layer.SetAttribute("id", "w2d_Ref");
    SetNodeAttributes(layer, info.AddInkscape, info.AddIllustrator);
  }
  // Reference data that cannot be read is replaced, not doubled.
  if (TXMLNode old = XMLFindSubNode(layer, "text"); old && ValidateRefData(ExtractNodeText(old))) {
    old.SetText(Latin1ToUtf8(ReferenceText(info.RefInfo, factors.Feet2Meters)));
    return;
  }
  TXMLNode text = layer.AppendElement("text");
  // The export's style entity where the drawing declares it (an editor may
  // have dropped the declarations), else its value.
  if (document.DeclaresEntity("T_s")) text.SetAttributeWithReferences("style", "&T_s;");
  else text.SetAttribute("style", TextStyle);
  // The title position is in inches, the coordinates in points, written with one decimal.
  text.SetAttribute("x", FormatFixed(info.TitlePos.X * PointsPerInch, 1));
  text.SetAttribute("y", FormatFixed(info.TitlePos.Y * PointsPerInch, 1));
  text.SetText(Latin1ToUtf8(ReferenceText(info.RefInfo, factors.Feet2Meters)));
}
