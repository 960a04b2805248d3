/*
 * Saves and loads the XML information file: the map settings, converted to inches and feet, and
 * the check mark of each survey tree node, with the feature settings of features and ranges.
 * Saving gathers the model's values into TMapSettings and writes the tree node by node under
 * CheckBoxes. Loading parses the whole file and reads the map and feature settings first, so a bad
 * value throws before any of them is applied; only then are map settings, check marks and feature
 * settings applied and the plot updated. Any error comes out with the file name in front of its
 * message.
 */
#include "SettingsFile.h"

#include <array>
#include <cmath>
#include <optional>
#include <set>
#include <stdexcept>
#include <string_view>
#include <utility>
#include <vector>

#include "AppContext.h"
#include "dom/XMLDocLibrary.h"
#include "support/MappedFile.h"
#include "support/NumberText.h"
#include "support/TextMatch.h"

namespace {

using S = TSetting;

// The element of each tree node kind, in the order of TItemTypes.
constexpr std::array<std::string_view, 7> KindElements = {"Section", "Survey",      "Shot",     "Feature",
                                                          "Range",   "FeatureItem", "RangeItem"};

// What the map settings hold, in file units: inches, feet, degrees.
struct TMapSettings {
  double ViewAngle = 0, Scale = 1;
  T2DVector PaperOffset;
  T3DVector CaveOffset;
  bool AI10Compatible = false, PlanView = true, Selective = false;
  double GridSpacing = 0;
  T2DVector PaperSize, PaperMargin;
  bool USUnits = true;
};

TMapSettings GatherMapSettings(const TSettingsModel& settings) {
  // The model holds lengths in the chosen units; dividing by the factors stores inches and feet,
  // so with a paper factor of 2 a margin of 1 is stored as 0.5. The cave offset is stored
  // unconverted.
  const double paper = settings.Units().PaperFactor, cave = settings.Units().CaveFactor;
  TMapSettings map;
  map.ViewAngle = settings.Value(S::Yaw);
  map.Scale = settings.Value(S::ScaleFactor);
  map.PaperOffset = T2DVector{settings.Value(S::PaperOffsetX), settings.Value(S::PaperOffsetY)} / paper;
  map.CaveOffset = {settings.Value(S::CaveOffsetX), settings.Value(S::CaveOffsetY), settings.Value(S::CaveOffsetZ)};
  map.AI10Compatible = settings.Checked(S::AI10Compatible);
  // Only view choice 0 is stored as plan and only units choice 0 as US units; any other choice
  // stores false.
  map.PlanView = settings.Choice(S::View) == 0;
  map.Selective = settings.Checked(S::ExcludeSections);
  map.GridSpacing = settings.Value(S::GridSpacing) / cave;
  map.PaperSize = T2DVector{settings.Value(S::PaperX), settings.Value(S::PaperY)} / paper;
  map.PaperMargin = T2DVector{settings.Value(S::MarginX), settings.Value(S::MarginY)} / paper;
  map.USUnits = settings.Choice(S::Units) == 0;
  return map;
}

// The projection's base scale is read once the view is set: a profile's
// differs from a plan's.
void ApplyMapSettings(TSettingsModel& settings, const TProjection& projection, const TMapSettings& map) {
  settings.Set(S::AI10Compatible, map.AI10Compatible);
  // Units are set before the factors are read below, so the file's inches and feet convert into
  // the units it names, not the ones in use before.
  settings.Set(S::Units, map.USUnits ? 0 : 1);
  settings.Set(S::View, map.PlanView ? 0 : 1);
  settings.Set(S::ExcludeSections, map.Selective);
  const double paper = settings.Units().PaperFactor, cave = settings.Units().CaveFactor;
  // These go in without the model's reactions; each paper length is multiplied back by the paper
  // factor and the grid spacing by the cave factor, undoing GatherMapSettings. The ratio below is
  // 12 / (base scale × scale): a base scale of 2 and a scale of 3 give 2.
  const std::pair<S, double> quiet[] = {
      {S::PaperOffsetX, map.PaperOffset.X * paper}, {S::PaperOffsetY, map.PaperOffset.Y * paper},
      {S::PaperX, map.PaperSize.X * paper},         {S::PaperY, map.PaperSize.Y * paper},
      {S::MarginX, map.PaperMargin.X * paper},      {S::MarginY, map.PaperMargin.Y * paper},
      {S::GridSpacing, map.GridSpacing * cave},     {S::CaveOffsetX, map.CaveOffset.X},
      {S::CaveOffsetY, map.CaveOffset.Y},           {S::CaveOffsetZ, map.CaveOffset.Z}};
  for (const auto& [setting, value] : quiet) settings.SetWithoutReaction(setting, value);
  // With their reactions: feet per inch, ratio and paper rotation follow.
  // The scale goes in as the ratio: a scale that the ratio made may lie
  // below the scale factor control's own range.
  if (const double baseScale = projection.BaseScale; baseScale > 0) settings.Set(S::Ratio, 12 / (baseScale * map.Scale));
  else settings.SetWithoutReaction(S::ScaleFactor, map.Scale);  // no survey loaded yet
  // The view angle goes in last, with its reactions, once scale and paper are in place.
  settings.Set(S::Yaw, map.ViewAngle);
}

// ---- typed values ------------------------------------------------------------

void WriteMapSettings(TXMLNode map, const TMapSettings& m) {
  // These element names are the ones ReadMapSettings looks for, so a name changed here must change
  // there too.
  SaveTagXMLDouble(map, "ViewAngle", m.ViewAngle);
  SaveTagXMLDouble(map, "Scale", m.Scale);
  SaveTagXML2DVector(map, "PaperOffset", m.PaperOffset);
  SaveTagXML3DVector(map, "CaveOffset", m.CaveOffset);
  SaveTagXMLBoolean(map, "AI10Compatible", m.AI10Compatible);
  SaveTagXMLBoolean(map, "PlanView", m.PlanView);
  SaveTagXMLBoolean(map, "Selective", m.Selective);
  SaveTagXMLDouble(map, "GridSpacing", m.GridSpacing);
  SaveTagXML2DVector(map, "PaperSize", m.PaperSize);
  SaveTagXML2DVector(map, "PaperMagrin", m.PaperMargin);
  SaveTagXMLBoolean(map, "USUnits", m.USUnits);
}

// Each value found below the map settings replaces the current one.
TMapSettings ReadMapSettings(TXMLNode map, TMapSettings m) {
  // A missing element leaves the value as it was; the reader is also handed that value.
  auto read = [&](std::string_view name, auto& value, auto reader) {
    if (const TXMLNode node = XMLFindSubNode(map, name)) value = reader(node, value);
  };
  read("ViewAngle", m.ViewAngle, ReadXMLDouble);
  read("Scale", m.Scale, ReadXMLDouble);
  // Zero, negative and NaN scales throw here, as !(x > 0) holds for NaN too; the scale later
  // divides the ratio's 12.
  if (!(m.Scale > 0)) throw std::runtime_error("Scale must be more than 0");
  read("PaperOffset", m.PaperOffset, ReadXMLVector2D);
  read("CaveOffset", m.CaveOffset, ReadXMLVector3D);
  read("AI10Compatible", m.AI10Compatible, ReadXMLBoolean);
  read("PlanView", m.PlanView, ReadXMLBoolean);
  read("Selective", m.Selective, ReadXMLBoolean);
  read("GridSpacing", m.GridSpacing, ReadXMLDouble);
  read("PaperSize", m.PaperSize, ReadXMLVector2D);
  read("PaperMagrin", m.PaperMargin, ReadXMLVector2D);
  read("USUnits", m.USUnits, ReadXMLBoolean);
  return m;
}

// ---- feature settings --------------------------------------------------------

void WriteFeatureInfo(TXMLNode parent, const TFeatureInfo& info) {
  // Each field becomes a child element holding its value as text: enums as their integer, the font
  // face converted from Latin-1 to UTF-8.
  TXMLNode element = parent.AppendElement("FeatureInfo");
  const std::pair<std::string_view, std::string> fields[] = {
      {"FontFace", Latin1ToUtf8(info.FontFace.Str())},
      {"LabelFeatures", BooleanText(info.LabelFeatures)},
      {"FontColor", std::to_string(info.FontColor)},
      {"NumberMode", std::to_string(static_cast<int>(info.NumberMode))},
      {"SizeLow", std::to_string(info.SizeLow)},
      {"SizeHigh", std::to_string(info.SizeHigh)},
      {"NumberFormat", std::to_string(static_cast<int>(info.NumberFormat))},
      {"Digits", std::to_string(info.Digits)},
      {"LabelFeatures", BooleanText(info.LabelFeatures)},
      {"Symbol", std::to_string(info.Symbol)}};
  for (const auto& [name, text] : fields) element.AppendElement(name).SetText(text);
}

std::int64_t Whole(const std::string& text) {
  // Any text ParseReal reads as a whole number passes: "12.0" gives 12, while "1.5", unreadable
  // text and magnitudes over 9e15 throw. The bound stays below 2^53, where a double still holds
  // every integer exactly.
  const std::optional<double> value = ParseReal(text);
  // The range is checked before the cast: 1e308 is no 64-bit integer.
  if (!value || std::abs(*value) > 9e15 || *value != std::floor(*value))
    throw std::runtime_error("\"" + text + "\" is not a valid integer value");
  return static_cast<std::int64_t>(*value);
}

// A whole number within the range the window's Properties dialog allows.
std::int64_t WholeIn(const std::string& text, std::string_view field, std::int64_t min, std::int64_t max) {
  // For example "256" for Symbol, allowed 0 to 255, throws with Symbol: "256" is not from 0 to
  // 255.
  const std::int64_t value = Whole(text);
  if (value < min || value > max)
    throw std::runtime_error(std::string(field) + ": \"" + text + "\" is not from " + std::to_string(min) + " to " +
                             std::to_string(max));
  return value;
}

TFeatureInfo ReadFeatureInfo(TXMLNode element, TFeatureInfo info) {
  // Takes the text of the first child element with that local name; a missing field leaves the
  // value passed in.
  auto field = [&](std::string_view name) -> std::optional<std::string> {
    for (TXMLNode child = element.FirstChild(); child; child = child.NextSibling())
      if (child.Type() == ntElement && child.LocalNameIs(name)) return child.TextContent();
    return std::nullopt;
  };
  if (auto text = field("FontFace")) info.FontFace.Assign(Utf8ToLatin1(*text));
  // Only the exact text True sets the flag; any other text clears it.
  if (auto text = field("LabelFeatures")) info.LabelFeatures = *text == "True";
  if (auto text = field("FontColor")) info.FontColor = static_cast<TColor>(WholeIn(*text, "FontColor", 0, 0xFFFFFF));
  // Any whole number other than 0 gives nmNumber, and NumberFormat likewise gives nfStandard for 0
  // alone; a fraction still throws through Whole.
  if (auto text = field("NumberMode")) info.NumberMode = Whole(*text) == 0 ? nmSymbol : nmNumber;
  if (auto text = field("SizeLow")) info.SizeLow = static_cast<std::int32_t>(WholeIn(*text, "SizeLow", 1, 1000));
  if (auto text = field("SizeHigh")) info.SizeHigh = static_cast<std::int32_t>(WholeIn(*text, "SizeHigh", 1, 1000));
  if (auto text = field("NumberFormat")) info.NumberFormat = Whole(*text) == 0 ? nfStandard : nfScientific;
  if (auto text = field("Digits")) info.Digits = static_cast<std::int32_t>(WholeIn(*text, "Digits", 0, 15));
  if (auto text = field("Symbol")) info.Symbol = static_cast<std::uint8_t>(WholeIn(*text, "Symbol", 0, 255));
  return info;
}

// ---- check marks -------------------------------------------------------------

void WriteCheckBoxes(TXMLNode boxes, const TSurveyTree& tree, const TPlotState& plot) {
  // Elements are kept by node index so a child finds its parent's element; each node's parent must
  // come before it, or the parent's slot would still hold a default node.
  std::vector<TXMLNode> elements(static_cast<std::size_t>(tree.NodeCount()));
  for (int node = 0; node < tree.NodeCount(); ++node) {
    const TTreeInfo& info = tree.Info(node);
    const int parent = tree.Parent(node);
    TXMLNode element = (parent == TSurveyTree::NoNode ? boxes : elements[static_cast<std::size_t>(parent)])
                           .AppendElement(KindElements[info.ItemType]);
    element.SetAttribute("Name", Latin1ToUtf8(tree.Text(node)));
    element.SetAttribute("Enabled", BooleanText(tree.Checked(node)));
    // Features and ranges also carry the feature settings of survey FromInx.
    if (info.ItemType == itFeature || info.ItemType == itRange)
      WriteFeatureInfo(element, plot.SurveyArray[info.FromInx].Attributes.FeatureInfo);
    elements[static_cast<std::size_t>(node)] = element;
  }
}

void ApplyCheckBoxes(const TXMLDocument& doc, TSurveyTree& tree, const std::function<void(int, int)>& progress) {
  if (progress) progress(0, tree.NodeCount());
  // Every element anywhere in the document with Enabled="True" counts, not only those under
  // CheckBoxes; its local name and Name are joined and lowered, so a Survey named North checks
  // each survey node named north in any ASCII letter case.
  std::set<std::string> enabled;  // "kind,name", in lower case
  std::vector<TXMLNode> pending{doc.DocumentNode()};
  while (!pending.empty()) {
    const TXMLNode node = pending.back();
    pending.pop_back();
    if (node.Type() == ntElement && node.Attribute("Enabled") == "True")
      enabled.insert(AsciiLowerCase(node.LocalName() + "," + node.Attribute("Name")));
    for (TXMLNode child = node.FirstChild(); child; child = child.NextSibling()) pending.push_back(child);
  }
  // Progress is reported at every tenth node and finished as 100 of 100.
  tree.SetChecks([&](int node) {
    if (progress && node % 10 == 0) progress(node, tree.NodeCount());
    const std::string kind(KindElements[tree.Info(node).ItemType]);
    // The tree's Latin-1 name is converted to UTF-8 to match the names as the file holds them;
    // only ASCII letters are folded.
    return enabled.contains(AsciiLowerCase(kind + "," + Latin1ToUtf8(tree.Text(node))));
  });
  if (progress) progress(100, 100);
}

// The feature settings of the file for the plot's feature and range
// surveys, by survey index: read whole, and so checked, before any applies.
std::vector<std::pair<int, TFeatureInfo>> ReadFeatureSettings(const TXMLDocument& doc, const TPlotState& plot) {
  std::vector<std::pair<int, TFeatureInfo>> settings;
  const TXMLNode boxes = XMLFindNode(doc, "CheckBoxes");
  if (!boxes) return settings;
  for (int index = 0; index < plot.SurveyArray.Count(); ++index) {
    const TSurveyID survey = plot.SurveyArray.Get(index);
    if (survey.SurveyType == stSurvey) continue;
    // A Feature or Range element is matched by its Name attribute, as WriteCheckBoxes wrote it.
    const TXMLNode element = XMLFindSubNode(boxes, survey.SurveyType == stFeature ? "Feature" : "Range", "Name",
                                         Latin1ToUtf8(survey.Name.Str()));
    const TXMLNode info = element ? XMLFindSubNode(element, "FeatureInfo") : TXMLNode();
    // Reading starts from the survey's current settings, so fields the file lacks keep them; an
    // out-of-range value throws here, before anything is applied.
    if (info) settings.emplace_back(index, ReadFeatureInfo(info, survey.Attributes.FeatureInfo));
  }
  return settings;
}

}  // namespace

void SaveCaveTreeXML(TAppContext& app, const std::string& fileName) {
  TXMLDocument doc;
  // The document starts from a parsed SVGSettings root, to which the map settings and check boxes
  // are appended.
  doc.Parse("<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<SVGSettings Quillmap=\"1.0\"/>", fileName);
  TXMLNode root = XMLFindNode(doc, "SVGSettings");
  WriteMapSettings(root.AppendElement("MapSettings"), GatherMapSettings(app.Settings));
  TXMLNode boxes = root.AppendElement("CheckBoxes");
  // CheckBoxes is written even with no survey file loaded, and is then empty.
  if (app.Plot.FileLoaded) WriteCheckBoxes(boxes, app.Tree, app.Plot);
  doc.Save(fileName);
}

void LoadCaveTreeFromFile(TAppContext& app, const std::string& fileName,
                          const std::function<void(int position, int total)>& progress) {
  try {
    const TMappedFile file(fileName);
    TXMLDocument doc;
    // An empty file is not parsed, leaving the document empty, which throws next.
    if (!file.Bytes().empty()) doc.Parse(file.Bytes(), fileName);
    if (doc.Empty()) throw std::runtime_error("Empty Information File");
    const TXMLNode map = XMLFindNode(doc, "MapSettings");
    // Reading starts from the current settings, so elements the file lacks keep their current
    // values.
    const TMapSettings settings = map ? ReadMapSettings(map, GatherMapSettings(app.Settings)) : TMapSettings{};
    const std::vector<std::pair<int, TFeatureInfo>> features =
        app.Plot.FileLoaded ? ReadFeatureSettings(doc, app.Plot) : std::vector<std::pair<int, TFeatureInfo>>{};
    // Everything read and checked: now it applies.
    if (map) ApplyMapSettings(app.Settings, app.Projection, settings);
    // Check marks and feature settings apply only with a survey file loaded, as they name its
    // nodes and surveys.
    if (app.Plot.FileLoaded) {
      ApplyCheckBoxes(doc, app.Tree, progress);
      for (const auto& [index, info] : features) {
        TSurveyID survey = app.Plot.SurveyArray.Get(index);
        survey.Attributes.FeatureInfo = info;
        app.Plot.SurveyArray.Put(index, survey);
      }
    }
    app.UpdatePlot();
  } catch (const std::exception& error) {
    // Any std::exception, from parsing, reading or applying, comes out as a runtime_error prefixed
    // with the file name.
    throw std::runtime_error(fileName + ": " + error.what());
  }
}
