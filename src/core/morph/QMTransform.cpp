/*
 * Turns SVG transform attributes into matrices and walks the elements of a layer for callers.
 * GetTransformMatrix splits a transform list into names and argument texts, and GetArgList reads
 * the numbers. SetTransform then looks the name up in a table that checks the count and adds the
 * transform to the matrix. SetupTransformMatrix runs this for every transformed ancestor,
 * outermost first. One walk recurses through a layer and calls back as it meets elements; the
 * other gathers the elements for several names in one pass, then calls back name by name.
 */
#include "QMTransform.h"

#include <stdexcept>
#include <string>

#include "dom/SVGScanners.h"
#include "dom/XMLDocLibrary.h"

namespace {

bool IsWhite(char c) { return c == '\t' || c == '\n' || c == '\f' || c == '\r' || c == ' '; }

struct TTransformHandler {
  std::string_view Name;
  std::size_t MinArgs, MaxArgs;
  std::string_view Message;
  void (*Add)(TX3Matrix&, const std::vector<double>&);
};

// Each row holds a name, the range of numbers it takes, the message for a wrong count and how it
// is added. A lambda reads past a[MinArgs - 1] only after a size check.
constexpr TTransformHandler Handlers[] = {
    {"matrix", 6, 6, "Incorrect Matrix Args: ",
     [](TX3Matrix& m, const std::vector<double>& a) { AddX3Matrix(m, a[0], a[1], a[2], a[3], a[4], a[5]); }},
    {"translate", 1, 2, "Incorrect Translate Args: ",
     [](TX3Matrix& m, const std::vector<double>& a) { AddX3Translation(m, {a[0], a.size() > 1 ? a[1] : 0}); }},
    {"scale", 1, 2, "Incorrect Scale Args: ",
     [](TX3Matrix& m, const std::vector<double>& a) { AddX3Scale(m, {a[0], a.size() > 1 ? a[1] : a[0]}); }},
    // With two numbers the centre's Y is taken as 0.
    {"rotate", 1, 3, "Incorrect Rotation Args: ",
     [](TX3Matrix& m, const std::vector<double>& a) {
       if (a.size() == 1) AddX3Rotation(m, a[0]);
       else AddX3Rotation(m, a[0], {a[1], a.size() > 2 ? a[2] : 0});
     }},
    {"skewX", 1, 1, "Incorrect SkewX Args: ", [](TX3Matrix& m, const std::vector<double>& a) { AddX3SkewX(m, a[0]); }},
    {"skewY", 1, 1, "Incorrect SkewY Args: ", [](TX3Matrix& m, const std::vector<double>& a) { AddX3SkewY(m, a[0]); }},
};

// A name with no row is passed over and leaves the matrix as it was.
void SetTransform(std::string_view name, const std::vector<double>& args, TX3Matrix& matrix) {
  for (const TTransformHandler& handler : Handlers) {
    if (handler.Name != name) continue;
    if (args.size() < handler.MinArgs || args.size() > handler.MaxArgs)
      throw std::runtime_error(std::string(handler.Message) + std::to_string(args.size()));
    handler.Add(matrix, args);
    return;
  }
}

void RecurseChildren(TXMLNode node, std::string_view elementName, const TElementCallback& callback,
                     const TElementProgress& progress, long& count, long& total) {
  // count rises by one per node visited. total starts at the layer's child count and grows by a
  // node's child count when its children are entered. With 3 top nodes, the first holding 2,
  // progress reads 1/3, then 2/5.
  for (; node; node = node.NextSibling()) {
    ++count;
    if (progress) progress(count, total);
    // The callback runs before the node's children are walked, so it sees each element ahead of
    // its descendants.
    if (node.Type() == ntElement && node.LocalNameIs(elementName)) callback(node);
    if (TXMLNode child = node.FirstChild()) {
      total += node.ChildCount();
      RecurseChildren(child, elementName, callback, progress, count, total);
    }
  }
}

}  // namespace

void IterrateLayerPasses(TXMLNode layer, std::span<const std::string_view> names, const TElementProgress& progress,
                         const std::function<void(std::size_t pass, TXMLNode element)>& callback) {
  if (!layer) return;
  std::vector<std::vector<TXMLNode>> passes(names.size());
  std::size_t total = 0;
  // An element joins only the first pass whose name it has.
  for (TXMLNode node = NextNodeWithin(layer, layer); node; node = NextNodeWithin(node, layer)) {
    if (node.Type() != ntElement) continue;
    for (std::size_t pass = 0; pass < names.size(); ++pass)
      if (node.LocalNameIs(names[pass])) {
        passes[pass].push_back(node);
        ++total;
        break;
      }
  }
  // Progress counts across all passes, so done reaches total at the last callback.
  long done = 0;
  for (std::size_t pass = 0; pass < passes.size(); ++pass)
    for (TXMLNode element : passes[pass]) {
      if (progress) progress(++done, static_cast<long>(total));
      callback(pass, element);
    }
}

std::vector<double> GetArgList(std::string_view text) {
  std::vector<double> args;
  std::size_t position = 0;
  for (double value = 0; GetSVGDouble(text, position, value);) args.push_back(value);
  return args;
}

void GetTransformMatrix(std::string_view text, TX3Matrix& matrix) {
  std::size_t position = 0;
  for (;;) {
    while (position < text.size() && IsWhite(text[position])) ++position;
    // Transforms may be separated by white space and at most one comma.
    if (position < text.size() && text[position] == ',') ++position;
    const std::size_t open = text.find('(', position);
    // No '(' left, or an empty name before one, ends the list.
    if (open == std::string_view::npos) return;
    std::string_view name = text.substr(position, open - position);
    while (!name.empty() && IsWhite(name.back())) name.remove_suffix(1);
    while (!name.empty() && IsWhite(name.front())) name.remove_prefix(1);
    if (name.empty()) return;
    const std::size_t close = text.find(')', open);
    // Without a closing ')' the arguments run to the end of the text, and the list ends after this
    // transform. "translate(10,5) scale(2)" adds translate with 10,5 and then scale with 2.
    const std::string_view args = text.substr(open + 1, close == std::string_view::npos ? std::string_view::npos : close - open - 1);
    SetTransform(name, GetArgList(args), matrix);
    if (close == std::string_view::npos) return;
    position = close + 1;
  }
}

TX3Matrix SetupTransformMatrix(TXMLNode element) {
  // Most elements and groups have no transform: those on the way up that
  // do are found first, then applied from the top down.
  TNodeArray transformed;
  // The walk goes from the element upward, so transformed holds the innermost node first; read in
  // reverse, the outermost transform is applied to the identity first.
  for (TXMLNode node = element; node; node = node.Parent())
    if (node.Type() == ntElement && node.HasAttribute("transform")) transformed.push_back(node);
  TX3Matrix matrix = X3IdentityMatrix;
  for (auto node = transformed.rbegin(); node != transformed.rend(); ++node)
    GetTransformMatrix(node->Attribute("transform"), matrix);
  return matrix;
}

void IterrateElements(const TXMLDocument& document, std::string_view layerId, std::string_view elementName,
                      const TElementProgress& progress, const TElementCallback& callback) {
  // The callback is checked before the layer is searched for; a null layer node gives no calls.
  if (!callback) throw std::runtime_error("No Call-Back specified");
  IterrateLayerElements(XMLFindNode(document, "g", "id", layerId), elementName, progress, callback);
}

void IterrateLayerElements(TXMLNode layer, std::string_view elementName, const TElementProgress& progress,
                           const TElementCallback& callback) {
  if (!callback) throw std::runtime_error("No Call-Back specified");
  // A null or childless layer gives no calls and no progress.
  if (!layer || !layer.FirstChild()) return;
  long count = 0, total = layer.ChildCount();
  RecurseChildren(layer.FirstChild(), elementName, callback, progress, count, total);
}
