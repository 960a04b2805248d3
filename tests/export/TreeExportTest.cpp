// The export handed to a tree builder part by part, never as text, against
// the parse of the same export's text: a merge takes the new survey's
// layers from the built tree, and what it writes must not change.

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <sstream>

#include "app/AppContext.h"
#include "dom/WrittenOut.h"
#include "dom/XMLDocLibrary.h"
#include "dom/XMLDom.h"
#include "export/QMExport.h"
#include "support/TestSupport.h"

namespace {

using S = TSetting;

constexpr const char* Stamp = "Version 5.26.1.2.3 01/02/26 03:04:05";

std::string Written(const TXMLDocument& doc) {
  std::ostringstream out;
  doc.WriteTo(out);
  return out.str();
}

std::string Parsed(TAppContext& app) {
  TXMLDocument doc;
  doc.Parse(ExportText(app, Stamp), "export.svg");
  return Written(doc);
}

void Build(TAppContext& app, TXMLDocument& doc, TWrittenOut* writtenOut = nullptr) {
  TExportSources sources{app.DrawingSources(), Stamp, {}, {}};
  TProgressDisplay progress(app.UI());
  const TSVGInfo info = app.SVGInfo();
  doc.Build([&](TXMLEvents& events) { WriteSVGToEvents(events, info, sources, progress); }, "export.svg", nullptr,
            writtenOut);
}

std::string Built(TAppContext& app) {
  TXMLDocument doc;
  Build(app, doc);
  return Written(doc);
}

// The layers kept as text, whose content is written as the whole
// document's writing writes it, and read back into the same tree.
constexpr std::string_view LayersWrittenOut[] = {"w2d_Vectors", "w2d_Markers", "vdr_LRUDs", "vdr_passage",
                                                 "w2d_Labels",  "w2d_Grid",    "vdr_Features", "w2d_Mask"};

void ExpectWrittenOutAsWritten(TAppContext& app, const std::string& parsed, const std::string& name) {
  TWrittenOut writtenOut{{std::begin(LayersWrittenOut), std::end(LayersWrittenOut)},
                         {},
                         [](TXMLNode node) { return node.LocalNameIs("g"); },
                         {}};
  TXMLDocument doc;
  Build(app, doc, &writtenOut);
  EXPECT_EQ(Written(doc), parsed) << name;
  int written = 0;
  for (std::string_view id : LayersWrittenOut) {
    const TXMLNode layer = XMLFindNode(doc, "g", "id", id);
    written += static_cast<bool>(WrittenContentOf(layer));
    ReadWrittenContent(layer, &doc);
    EXPECT_FALSE(WrittenContentOf(layer)) << name << ' ' << id;
  }
  EXPECT_GE(written, 3) << name;  // the empty ones stay elements
  EXPECT_EQ(Written(doc), parsed) << name;
  const std::vector<std::string>& features = writtenOut.NotedInside["vdr_Features"];
  EXPECT_NE(std::find(features.begin(), features.end(), "Water_Symbols"), features.end()) << name;
}

struct TTreeCase {
  const char* name;
  std::initializer_list<std::string_view> plot;
  std::vector<std::pair<TSetting, double>> settings;
};

// Names with the characters that are written as references or are beyond
// ASCII (Latin-1 é), feature layers with symbol outlines written as lines
// of markup, and every layer the export can write.
const std::initializer_list<std::string_view> Awkward = {
    "Z 0 50 0 95 -10 0", "SR&D <\"caf\xE9\">", "NA D 5 17 2001 CTiny & 'odd' \xE9",
    "M 0 0 0 SA&1 P 2 3 1 2 I 0", "D 0 95 -10 S\xE9<2> P 2 3 1 2 I 95.5", "D 50 95 -10 SA'3\" P 2 3 1 2 I 50",
    "D 40 85 -5 SA3s P 0 0 0 0 I 15 FS", "X 0 50 0 95 -10 0", "FWater & mud", "D 1 1 1 SQ P 0 0 0 0",
    "L 0 0 0 SW&1 P 0 0 0 0", "L 1 0 0 SW2 P 0 0 0 0", "X 0 0 0 0 0 0", "FStream",
    "M 0 0 0 SA&1 P 0 0 0 0", "D 5 0 0 SB P 0 0 0 0", "D 5 5 0 SC P 0 0 0 0", "X 0 0 0 0 0 0"};

TEST(TreeExport, BuildsTheTreeTheParseOfTheTextBuilds) {
  const std::vector<std::pair<TSetting, double>> everything = {
      {S::ShowPassageWalls, 1}, {S::ShowLRUDBars, 1}, {S::ShowGrid, 1}, {S::LabelStations, 1},
      {S::ShowFeatures, 1},     {S::ShowCenterPoint, 1}};
  const TTreeCase cases[] = {
      {"defaults", Awkward, {}},
      {"every layer", Awkward, everything},
      {"profile, no editor tags",
       Awkward,
       {{S::View, 1}, {S::AI10Compatible, 1}, {S::InkscapeTags, 1}, {S::IllustratorTags, 1}, {S::LabelStations, 1}}},
      {"metric A4 portrait", Awkward, {{S::Units, 1}, {S::Orientation, 1}, {S::PaperSize, 24}, {S::ShowLRUDBars, 1}}},
  };
  for (const TTreeCase& test : cases) {
    TRecordingUserInterface ui;
    TAppContext app(ui);
    for (auto [setting, value] : test.settings) app.Settings.Set(setting, value);
    ASSERT_TRUE(app.LoadPlotFile(WriteScratchFile("tree.plt", Lines(test.plot))).Loaded) << test.name;
    for (std::size_t survey = 0; survey < app.Tree.SurveyNodes().size(); ++survey) {
      TFeatureInfo feature = app.Plot.SurveyArray[static_cast<int>(survey)].Attributes.FeatureInfo;
      feature.Symbol = '&';  // drawn as the character's outline
      app.Tree.SetFeatureInfo(app.Tree.SurveyNodes()[survey], feature);
    }
    const std::string parsed = Parsed(app);
    EXPECT_EQ(Built(app), parsed) << test.name;
    ExpectWrittenOutAsWritten(app, parsed, test.name);
    // The awkward names and the symbols' markup made it into the drawing.
    EXPECT_NE(parsed.find(">\xE9&lt;2&gt;</text>"), std::string::npos) << test.name;
    EXPECT_NE(parsed.find("id=\"W&amp;1\" transform=\"translate("), std::string::npos) << test.name;
  }
}

// Text of a layer's own turns its indenting off, and a child that only
// libxml2 writes stays a tree: what was written out of the layer comes back
// as a tree, the same as if nothing had been. Inside a text, elements are
// written unindented as the whole document's writing does.
TEST(TreeExport, ALayerWithTextOfItsOwnIsKeptAsATree) {
  const auto write = [](TXMLEvents& events) {
    const TXMLEvents::TAttribute svg[] = {{"xmlns", "http://www.w3.org/2000/svg"}}, layer[] = {{"id", "L"}},
                                 path[] = {{"d", "M0,0"}, {"style", "&amp;"}}, labels[] = {{"id", "T"}},
                                 other[] = {{"id", "C"}};
    events.StartElement("svg", svg, false);
    events.StartElement("g", other, false);
    events.StartElement("path", path, true);
    events.Between("\r\n<desc>one</desc><desc><![CDATA[x < y]]></desc>\r\n", true);
    events.EndElement();
    events.StartElement("g", labels, false);
    events.StartElement("text", {}, false);
    events.StartElement("tspan", {}, false);
    events.Between("A1", true);
    events.EndElement();
    events.EndElement();
    events.EndElement();
    events.Between("\r\n  ", false);
    events.StartElement("g", layer, false);
    events.Between("\r\n    ", false);
    events.StartElement("path", path, true);
    events.Between("\r\n    a note &amp; more\r\n  ", true);
    events.EndElement();
    events.Between("\r\n", true);
    events.EndElement();
  };
  TXMLDocument plain, written;
  TWrittenOut writtenOut{{"L", "T", "C"}, {}, {}, {}};
  plain.Build(write, "plain");
  written.Build(write, "written", nullptr, &writtenOut);
  EXPECT_EQ(written.Serialize(), plain.Serialize());
  EXPECT_NE(plain.Serialize().find("<path d=\"M0,0\" style=\"&amp;\"/>\n    a note &amp; more\n  </g>"),
            std::string::npos)
      << plain.Serialize();
  EXPECT_FALSE(WrittenContentOf(XMLFindNode(written, "g", "id", "L")));
  EXPECT_TRUE(WrittenContentOf(XMLFindNode(written, "g", "id", "T")));
  EXPECT_FALSE(WrittenContentOf(XMLFindNode(written, "g", "id", "C")));
  EXPECT_NE(plain.Serialize().find("<![CDATA[x < y]]>"), std::string::npos);
  EXPECT_NE(plain.Serialize().find("<text><tspan>A1</tspan></text>"), std::string::npos);
}

// Inside a layer written out, a child whose children the writing indents (a
// station's label layer) is written out too, and an element of text alone
// (the label) goes straight into its text. Whatever comes after that shows
// otherwise turns it back into a tree: the same tree as if nothing had been
// written.
TEST(TreeExport, ALabelGoesIntoItsLayersTextUntilItIsMoreThanText) {
  using TLabel = std::function<void(TXMLEvents&)>;
  const TXMLEvents::TAttribute at[] = {{"x", "1"}, {"y", "2"}};
  const auto label = [&](std::vector<std::string_view> pieces) {
    return [&at, pieces](TXMLEvents& events) {
      events.StartElement("text", at, false);
      for (std::size_t i = 0; i < pieces.size(); ++i) events.Between(pieces[i], i + 1 == pieces.size());
      events.EndElement();
    };
  };
  const struct {
    const char* Name;
    TLabel Label;
  } cases[] = {
      {"text alone", label({"A1"})},
      {"no text", label({})},
      {"blanks alone", label({"  "})},
      {"a reference", label({"A &amp; B"})},
      {"text, then a comment", [&](TXMLEvents& events) {
         events.StartElement("text", at, false);
         events.Between("A", false);
         events.Comment("c");
         events.Between("B", true);
         events.EndElement();
       }},
      {"text, then an element", [&](TXMLEvents& events) {
         events.StartElement("text", at, false);
         events.Between("A", false);
         events.StartElement("tspan", {}, false);
         events.Between("B", true);
         events.EndElement();
         events.EndElement();
       }},
      {"text of the group's own", [&](TXMLEvents& events) {
         events.Between("note", false);
         label({"A1"})(events);
       }},
      {"a group inside", [&](TXMLEvents& events) {
         events.StartElement("g", {}, false);
         label({"A1"})(events);
         events.EndElement();
       }},
  };
  for (const auto& [name, write] : cases) {
    const auto document = [&](TXMLEvents& events) {
      const TXMLEvents::TAttribute svg[] = {{"xmlns", "http://www.w3.org/2000/svg"}}, layer[] = {{"id", "L"}},
                                   first[] = {{"id", "S0"}}, second[] = {{"id", "S1"}};
      events.StartElement("svg", svg, false);
      events.StartElement("g", layer, false);
      for (const auto* group : {first, second}) {
        events.Between("\r\n    ", false);
        events.StartElement("g", std::span(group, 1), false);
        events.Between("\r\n      ", false);
        (group == first ? TLabel(label({"A0"})) : write)(events);
        events.Between("\r\n    ", true);
        events.EndElement();
      }
      events.Between("\r\n  ", true);
      events.EndElement();
      events.EndElement();
    };
    TXMLDocument plain, written;
    TWrittenOut writtenOut{{"L"}, {}, [](TXMLNode node) { return node.HasAttribute("id"); }, {}};
    plain.Build(document, "plain");
    written.Build(document, "written", nullptr, &writtenOut);
    EXPECT_TRUE(WrittenContentOf(XMLFindNode(written, "g", "id", "L"))) << name;
    EXPECT_EQ(writtenOut.NotedInside["L"], (std::vector<std::string>{"S0", "S1"})) << name;
    ReadWrittenContent(XMLFindNode(written, "g", "id", "L"));
    EXPECT_EQ(written.Serialize(), plain.Serialize()) << name;
  }
}

// Names with a prefix, declared and not, as the parse reads them.
TEST(TreeExport, ReadsPrefixedNamesAsTheParseDoes) {
  TXMLDocument parsed, built;
  parsed.Parse("<svg xmlns=\"http://www.w3.org/2000/svg\" xmlns:svg=\"http://www.w3.org/2000/svg\">"
               "<svg:g svg:id=\"a\"/><x:g x:id=\"b\"/></svg>",
               "prefixed.svg");
  built.Build(
      [](TXMLEvents& events) {
        const TXMLEvents::TAttribute svg[] = {{"xmlns", "http://www.w3.org/2000/svg"},
                                              {"xmlns:svg", "http://www.w3.org/2000/svg"}},
                                     a[] = {{"svg:id", "a"}}, b[] = {{"x:id", "b"}};
        events.StartElement("svg", svg, false);
        events.StartElement("svg:g", a, true);
        events.StartElement("x:g", b, true);
        events.EndElement();
      },
      "prefixed.svg");
  EXPECT_EQ(built.Serialize(), parsed.Serialize());
  EXPECT_EQ(XMLFindNode(built, "g", "svg:id", "a").LocalName(), "g");
}

TEST(TreeExport, PartsThatMakeNoDocumentAreRefused) {
  TXMLDocument doc;
  doc.Parse("<svg/>", "old.svg");
  const auto refused = [&](const std::function<void(TXMLEvents&)>& write) {
    EXPECT_THROW(doc.Build(write, "parts"), std::runtime_error);
    EXPECT_TRUE(doc.Empty());
  };
  refused([](TXMLEvents& events) { events.EndElement(); });
  refused([](TXMLEvents& events) { events.StartElement("svg", {}, false); });  // never closed
  refused([](TXMLEvents& events) {
    events.StartElement("svg", {}, false);
    events.Between("<g>", false);
  });
  refused([](TXMLEvents& events) {
    events.StartElement("svg", {}, false);
    events.Between("&#0;", true);
  });
}

}  // namespace
