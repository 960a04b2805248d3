// The DOM and the helpers over it: the contract the merge and the repair
// rely on, the searches, typed values and the SVG number syntax.

#include "dom/XMLDocLibrary.h"

#include <gtest/gtest.h>

#include <charconv>
#include <random>
#include <sstream>
#include <thread>

#include <libxml/xmlsave.h>

#include "dom/SVGScanners.h"
#include "dom/WriteInParts.h"
#include "support/TestSupport.h"

namespace {

const char* const Layers = R"(<?xml version="1.0" encoding="iso-8859-1"?>
<!DOCTYPE svg PUBLIC "-//W3C//DTD SVG 20010904//EN" "http://www.w3.org/TR/2001/REC-SVG-20010904/DTD/svg10.dtd" [
    <!--Styles-->
    <!ENTITY V_s "stroke:#FF0000;fill:none;">
    <!ENTITY T_s "fill:#000000;">
]>
<svg xmlns="http://www.w3.org/2000/svg" xmlns:svg="http://www.w3.org/2000/svg"
     xmlns:inkscape="http://www.inkscape.org/namespaces/inkscape" id="svg2">
    <g id="w2d_Notes-1"><text x="1" y="2">Caf)" "\xE9" R"(</text></g>
    <g id="w2d_Notes-12"/>
    <svg:g id="w2d_Survey" inkscape:groupmode="layer">
        <svg:g id="w2d_Vectors" inkscape:groupmode="layer">
            <path id="A1_A2" style="&V_s;" d="M10,20l5,0"/>
        </svg:g>
    </svg:g>
    <g id="w2d_Vectors"><path id="second"/></g>
</svg>
)";

struct TDomFixture : ::testing::Test {
  void SetUp() override { doc.Parse(Layers, "layers.svg"); }
  TXMLDocument doc;
};

TEST_F(TDomFixture, FindsLayersByIdInDocumentOrderWhateverTheirPrefix) {
  TXMLNode vectors = XMLFindNode(doc, "g", "id", "w2d_Vectors");
  ASSERT_TRUE(vectors);
  EXPECT_EQ(vectors.NodeName(), "svg:g");
  EXPECT_EQ(vectors.Parent().Attribute("id"), "w2d_Survey");
  EXPECT_FALSE(XMLFindNode(doc, "g", "id", "w2d_Notes"));
  TXMLNode start = doc.DocumentNode();
  EXPECT_EQ(XMLFindNodeWild(start, "g", "id", "w2d_Notes-?", ntAny, '?').Attribute("id"), "w2d_Notes-1");
  EXPECT_FALSE(XMLFindNodeWild(start, "g", "id", "w2d_Notes-??", ntElement, '?').Attribute("id") == "w2d_Notes-1");
  // Never the siblings of the node searched under.
  TXMLNode notes = XMLFindNode(doc, "g", "id", "w2d_Notes-12");
  EXPECT_FALSE(XMLFindSubNode(notes, "path"));
  EXPECT_EQ(XMLFindSubNode(vectors, "path").Attribute("id"), "A1_A2");
  TXMLNode root = XMLFindNodeByType(doc, ntElement, "svg");
  EXPECT_EQ(root.Attribute("id"), "svg2");
  EXPECT_EQ(root.Parent(), doc.DocumentNode());
  EXPECT_EQ(XMLFindNodeByType(doc, ntDocumentType, "svg").Type(), ntDocumentType);
}

// The attributes one by one: declarations first, prefixed names, values of
// several pieces (an entity reference) and of one.
TEST_F(TDomFixture, VisitsEveryAttributeWithItsFullNameAndValue) {
  using TList = std::vector<std::pair<std::string, std::string>>;
  const std::pair<TXMLNode, TList> cases[] = {
      {XMLFindNode(doc, "path", "id", "A1_A2"),
       {{"id", "A1_A2"}, {"style", "stroke:#FF0000;fill:none;"}, {"d", "M10,20l5,0"}}},
      {XMLFindNode(doc, "g", "id", "w2d_Survey"), {{"id", "w2d_Survey"}, {"inkscape:groupmode", "layer"}}},
      {XMLFindNodeByType(doc, ntElement, "svg"),
       {{"xmlns", "http://www.w3.org/2000/svg"}, {"xmlns:svg", "http://www.w3.org/2000/svg"},
        {"xmlns:inkscape", "http://www.inkscape.org/namespaces/inkscape"}, {"id", "svg2"}}},
  };
  for (const auto& [node, expected] : cases) {
    TList visited;
    node.VisitAttributes([&](std::string_view name, std::string_view value) { visited.emplace_back(name, value); });
    EXPECT_EQ(visited, expected);
    EXPECT_EQ(node.Attributes(), expected);
  }
}

TEST_F(TDomFixture, KeepsEntitiesAndTheInternalSubsetThroughSerializeAndParse) {
  TXMLNode path = XMLFindNode(doc, "path", "id", "A1_A2");
  EXPECT_EQ(path.Attribute("style"), "stroke:#FF0000;fill:none;");  // read with its entity replaced
  std::string text = doc.Serialize();
  EXPECT_NE(text.find("style=\"&V_s;\""), std::string::npos) << text;
  EXPECT_NE(text.find("<!ENTITY T_s \"fill:#000000;\">"), std::string::npos);
  EXPECT_NE(text.find("encoding=\"iso-8859-1\""), std::string::npos);
  EXPECT_NE(text.find("Caf\xE9"), std::string::npos);  // written back in its own encoding
  TXMLDocument again;
  again.Parse(text, "again.svg");
  EXPECT_EQ(again.Serialize(), text);
  // The entity declarations are the children of the document type.
  std::vector<std::string> names;
  for (TXMLNode child = XMLFindNodeByType(again, ntDocumentType).FirstChild(); child; child = child.NextSibling())
    if (child.Type() == ntEntity) names.push_back(child.NodeName() + "=" + child.Serialize());
  ASSERT_EQ(names.size(), 2u);
  EXPECT_EQ(names[0], "V_s=<!ENTITY V_s \"stroke:#FF0000;fill:none;\">");
  // Text between elements is gone; text inside an element stays.
  TXMLNode notes = XMLFindNode(doc, "g", "id", "w2d_Notes-1");
  EXPECT_EQ(notes.ChildCount(), 1);
  EXPECT_EQ(notes.FirstChild().Value(), "Caf\xC3\xA9");
  EXPECT_EQ(notes.Parent().FirstChild(), notes);
}

TEST_F(TDomFixture, ClonesAcrossDocumentsAndSetsAttributesAsText) {
  TXMLDocument target;
  target.Parse("<svg xmlns=\"http://www.w3.org/2000/svg\"><g id=\"w2d_Vectors\"/></svg>", "target.svg");
  TXMLNode layer = XMLFindNode(target, "g", "id", "w2d_Vectors");
  TXMLNode copy = layer.AppendCopyOf(XMLFindNode(doc, "path", "id", "A1_A2"));
  ASSERT_TRUE(copy);
  EXPECT_EQ(copy.Attribute("d"), "M10,20l5,0");
  copy.SetAttribute("title", "a < b & \"c\"");
  EXPECT_EQ(copy.Attribute("title"), "a < b & \"c\"");
  copy.SetAttribute("sodipodi:type", "arc");  // declares the prefix it needs
  std::string text = target.Serialize();
  EXPECT_NE(text.find("a &lt; b &amp; &quot;c&quot;"), std::string::npos) << text;
  EXPECT_NE(text.find("xmlns:sodipodi=\"http://sodipodi.sourceforge.net/DTD/sodipodi-0.dtd\""), std::string::npos);
  TXMLDocument again;
  EXPECT_NO_THROW(again.Parse(text, "again.svg"));  // the style entity it lacks came as text
  EXPECT_NE(text.find("style=\"stroke:#FF0000;fill:none;\""), std::string::npos);
  copy.SetAttribute("title", "");
  EXPECT_TRUE(copy.HasAttribute("title"));
  copy.RemoveAttribute("title");
  EXPECT_FALSE(copy.HasAttribute("title"));
}

// Branches moved into a document parsed with the same names end where
// libxml2's own move puts them, namespaces and entity references included.
TEST(XMLDom, MovesBranchesBetweenDocumentsAsLibxml2Does) {
  const std::string doctype = "<!DOCTYPE svg [<!ENTITY V_s \"stroke:red;\">]>";
  const std::string inkscape = "xmlns:inkscape=\"http://www.inkscape.org/namespaces/inkscape\"";
  const std::string targets[] = {
      // the svg namespace under two names, the prefixed one first
      doctype + "<svg xmlns:svg=\"http://www.w3.org/2000/svg\" xmlns=\"http://www.w3.org/2000/svg\" " + inkscape +
          "><g id=\"into\"/></svg>",
      // declared again nearer
      doctype + "<svg xmlns=\"http://www.w3.org/2000/svg\" " + inkscape +
          "><svg:g xmlns:svg=\"http://www.w3.org/2000/svg\" id=\"into\"/></svg>",
      // without the inkscape namespace, which each moved branch then declares
      doctype + "<svg xmlns=\"http://www.w3.org/2000/svg\"><g id=\"into\"/></svg>",
  };
  for (const std::string& target : targets) {
    TXMLDocument ourSource, theirSource, ours, theirs;
    ourSource.Parse(Layers, "layers.svg");
    theirSource.Parse(Layers, "layers.svg");
    ours.Parse(target, "ours.svg", &ourSource);
    theirs.Parse(target, "theirs.svg", &theirSource);
    XMLFindNode(ours, "g", "id", "into").AppendChildrenTakenFrom(XMLFindNode(ourSource, "g", "id", "w2d_Survey"), {}, {});
    xmlNodePtr into = XMLFindNode(theirs, "g", "id", "into").Raw();
    for (xmlNodePtr child = XMLFindNode(theirSource, "g", "id", "w2d_Survey").Raw()->children; child;) {
      xmlNodePtr next = child->next;
      xmlUnlinkNode(child);
      ASSERT_EQ(xmlDOMWrapAdoptNode(nullptr, theirSource.Raw(), child, theirs.Raw(), into, 0), 0);
      xmlAddChild(into, child);
      child = next;
    }
    EXPECT_EQ(ours.Serialize(), theirs.Serialize());
    EXPECT_NE(ours.Serialize().find("&V_s;"), std::string::npos);
    // Every namespace a moved node names is declared in its new document, above it.
    const auto declaredAbove = [](xmlNodePtr node, xmlNsPtr ns) {
      for (xmlNodePtr at = node; at && at->type == XML_ELEMENT_NODE; at = at->parent)
        for (xmlNsPtr declared = at->nsDef; declared; declared = declared->next)
          if (declared == ns) return true;
      return false;
    };
    for (xmlNodePtr node = XMLFindNode(ours, "g", "id", "into").Raw(); node;
         node = node->children ? node->children : node->next) {
      if (node->type != XML_ELEMENT_NODE) continue;
      EXPECT_TRUE(!node->ns || declaredAbove(node, node->ns)) << node->name;
      for (xmlAttrPtr attribute = node->properties; attribute; attribute = attribute->next)
        EXPECT_TRUE(!attribute->ns || declaredAbove(node, attribute->ns)) << attribute->name;
    }
  }
}

TEST_F(TDomFixture, ANamespaceDeclarationTakenAwayComesBackOnlyWhereUsed) {
  TXMLNode root = XMLFindNodeByType(doc, ntElement, "svg");
  XMLDeleteAttribute(root, "xmlns:inkscape");
  EXPECT_FALSE(root.HasAttribute("xmlns:inkscape"));
  // The layers still carry inkscape:groupmode: the written file declares it.
  TXMLDocument again;
  ASSERT_NO_THROW(again.Parse(doc.Serialize(), "again.svg"));
  EXPECT_EQ(XMLFindNode(again, "g", "id", "w2d_Survey").Attribute("inkscape:groupmode"), "layer");
  // Without anything that uses it, it is gone.
  TXMLNode againRoot = XMLFindNodeByType(again, ntElement, "svg");
  XMLDeleteAttribute(againRoot, "xmlns:inkscape");
  for (const char* id : {"w2d_Survey", "w2d_Vectors"}) SetNodeAttributes(XMLFindNode(again, "g", "id", id), false, true);
  const std::string text = again.Serialize();
  EXPECT_EQ(text.find("inkscape"), std::string::npos) << text;
  EXPECT_NE(text.find("i:layer=\"yes\""), std::string::npos);
}

// Every text as an editor writes it, each of which the writer used to
// change: its characters, whitespace between its child elements included,
// must come back exactly, however the rest of the document is indented.
TEST(XMLDom, WritesEveryTextBackToTheCharacter) {
  const std::string texts[] = {
      R"t(<text xml:space="preserve" x="10" y="20"><tspan sodipodi:role="line" x="10" y="20">Sump</tspan><tspan sodipodi:role="line" x="10" y="32">2 m  deep</tspan></text>)t",
      R"t(<text x="1" y="2"><tspan>A</tspan> <tspan>B</tspan>
  <tspan>C</tspan></text>)t",
      R"t(<text xml:space="preserve" style="shape-inside:url(#r1)"><tspan x="0" y="0"><tspan>flow</tspan><tspan> ed</tspan></tspan></text>)t",
      R"t(<flowRoot xml:space="preserve"><flowRegion><rect x="0" y="0" width="9" height="9"/></flowRegion><flowPara>one</flowPara><flowPara>two</flowPara></flowRoot>)t",
      R"t(<text><textPath xlink:href="#p1"><tspan>along</tspan> <tspan>the wall</tspan></textPath></text>)t",
      R"t(<text><a xlink:href="#x"> <tspan>linked</tspan> </a></text>)t",
      R"t(<title>Entrance <tspan/> series</title>)t",
  };
  std::string drawing = R"(<svg xmlns="http://www.w3.org/2000/svg" xmlns:xlink="http://www.w3.org/1999/xlink"
  xmlns:sodipodi="http://sodipodi.sourceforge.net/DTD/sodipodi-0.dtd">
  <g id="w2d_Notes">
)";
  for (const std::string& text : texts) drawing += "    " + text + "\n";
  drawing += "  </g>\n</svg>\n";
  TXMLDocument doc;
  doc.Parse(drawing, "texts.svg");
  const std::string written = doc.Serialize();
  for (const std::string& text : texts) EXPECT_NE(written.find(text), std::string::npos) << text << "\n" << written;
  // Around the texts the document is indented anew, and reads back the same.
  EXPECT_NE(written.find("\n  <g id=\"w2d_Notes\">\n    <text"), std::string::npos) << written;
  TXMLDocument again;
  again.Parse(written, "again.svg");
  EXPECT_EQ(again.Serialize(), written);
}

// A drawing whose document type lacks entities it uses: each reference stays
// in its place (libxml2 moved it out of its attribute and wrote style=""),
// the written document reads back, and a merge gives them the export's text.
// A text in ISO-8859-1 reaches the tree as UTF-8 and is written back in its
// own encoding, however its reader hands it over: a character's two bytes
// may fall on either side of the parser's buffer.
TEST(XMLDom, ReadsLatin1TextsWhole) {
  std::string latin1 = "<?xml version='1.0' encoding='Iso-8859-1'?>\n<svg t=\"\xE9\xFF\">";
  std::string utf8;
  for (int i = 0; i < 40000; ++i) {
    latin1 += "a\xE9";
    utf8 += "a\xC3\xA9";
  }
  latin1 += "</svg>\n";
  for (const std::size_t piece : {std::size_t{3}, std::size_t{1} << 20}) {
    std::size_t at = 0;
    TXMLDocument doc;
    doc.Parse(
        [&](char* buffer, std::size_t length) {
          const std::size_t count = std::min({length, piece, latin1.size() - at});
          std::copy_n(latin1.data() + at, count, buffer);
          at += count;
          return count;
        },
        "latin1.svg");
    const TXMLNode root = XMLFindNode(doc, "svg");
    EXPECT_EQ(root.Attribute("t"), "\xC3\xA9\xC3\xBF");
    EXPECT_EQ(root.TextContent(), utf8);
    EXPECT_EQ(doc.Encoding(), "Iso-8859-1");
    const std::string written = doc.Serialize();
    EXPECT_NE(written.find("a\xE9" "a\xE9</svg>"), std::string::npos);
  }
}

TEST(XMLDom, KeepsReferencesToUndeclaredEntitiesInPlace) {
  const std::string drawing =
      "<!DOCTYPE svg PUBLIC \"-//W3C//DTD SVG 20010904//EN\" \"http://www.w3.org/TR/2001/REC-SVG-20010904/DTD/svg10.dtd\" "
      "[<!ENTITY T_s \"fill:#000;\">]><svg xmlns=\"http://www.w3.org/2000/svg\"><g id=\"v\">"
      "<path id=\"p\" style=\"&V_s;\" d=\"M0,0l10,0\"/><text style=\"&T_s;\">a &X; b</text></g></svg>";
  TXMLDocument doc;
  doc.Parse(drawing, "undeclared.svg");
  EXPECT_EQ(doc.UndeclaredEntities(), (std::vector<std::string>{"V_s", "X"}));
  const std::string written = doc.Serialize();
  EXPECT_NE(written.find("<path id=\"p\" style=\"&V_s;\""), std::string::npos) << written;
  EXPECT_NE(written.find("a &X; b"), std::string::npos) << written;
  EXPECT_EQ(XMLFindNode(doc, "g").FirstChild().LocalName(), "path");  // no stray reference before it
  TXMLDocument again;
  ASSERT_NO_THROW(again.Parse(written, "again.svg"));
  EXPECT_EQ(again.Serialize(), written);
  TXMLDocument source;
  source.Parse("<!DOCTYPE svg [<!ENTITY V_s \"stroke:#FF0000;\">]><svg/>", "source.svg");
  doc.MergeDocType(source);
  EXPECT_EQ(XMLFindNode(doc, "path").Attribute("style"), "stroke:#FF0000;");
  EXPECT_EQ(doc.UndeclaredEntities(), std::vector<std::string>{"X"});
}

TEST(XMLDom, NeverFetchesWhatADoctypeNames) {
  const std::string secret = WriteScratchFile("secret.txt", "the secret");
  const std::string text = "<?xml version=\"1.0\"?>\n<!DOCTYPE svg [<!ENTITY x SYSTEM \"file://" + secret +
                           "\">]>\n<svg><text>&x;</text></svg>";
  TXMLDocument doc;
  doc.Parse(text, "xxe.svg");
  EXPECT_EQ(doc.Serialize().find("the secret"), std::string::npos);
  EXPECT_EQ(XMLFindNode(doc, "text").TextContent().find("the secret"), std::string::npos);
}

TEST(XMLDom, ReportsWhereADocumentIsBroken) {
  TXMLDocument doc;
  try {
    doc.Parse("<svg>\n<g>\n</svg>", "broken.svg");
    ADD_FAILURE();
  } catch (const TXMLParseError& error) {
    EXPECT_NE(std::string(error.what()).find("broken.svg at line 3"), std::string::npos) << error.what();
  }
  EXPECT_TRUE(doc.Empty());
}

// Trees are built on one thread and freed on another (the window's worker
// and its own thread): the blocks go back to the thread that made them and
// are used again there, each document intact.
TEST(XMLDom, TreesMadeOnOneThreadAndFreedOnAnother) {
  const std::string text = std::string(Layers);
  for (int round = 0; round < 3; ++round) {
    std::vector<TXMLDocument> made(8);
    std::thread maker([&] {
      for (TXMLDocument& doc : made) doc.Parse(text, "layers.svg");
    });
    maker.join();
    std::thread user([&] {
      for (TXMLDocument& doc : made) XMLFindNode(doc, "g", "id", "w2d_Notes-12").SetAttribute("round", std::to_string(round));
    });
    user.join();
    for (const TXMLDocument& doc : made) {
      EXPECT_EQ(doc.Serialize(), made.front().Serialize());
      EXPECT_EQ(XMLFindNode(doc, "g", "id", "w2d_Notes-12").Attribute("round"), std::to_string(round));
    }
    std::thread freer([&] { made.clear(); });
    freer.join();
  }
}

TEST(XMLDocLibrary, TypedValuesRoundTrip) {
  TXMLDocument doc;
  doc.Parse("<Settings/>", "settings.vmsf");
  TXMLNode root = doc.DocumentNode().FirstChild();
  SaveTagXMLBoolean(root, "Flag", true);
  SaveTagXMLDouble(root, "Scale", 12.5);
  SaveTagXML2DVector(root, "Offset", {0.25, -3});
  SaveTagXML3DVector(root, "Cave", {1, 2, 0.5});
  SaveTagXML2DVector(root, "Tiny", {1.5e-7, 0.1 + 0.2});
  EXPECT_EQ(root.Child(0).Serialize(), "<Flag><Boolean>True</Boolean></Flag>");
  EXPECT_EQ(root.Child(1).FirstChild().Value(), "12.5");
  EXPECT_EQ(root.Child(2).FirstChild().Value(), "0.25,-3");
  EXPECT_EQ(root.Child(3).FirstChild().Value(), "1,2,0.5");
  EXPECT_EQ(root.Child(4).FirstChild().Value(), "1.5E-0007,0.30000000000000004");
  EXPECT_TRUE(ReadXMLBoolean(root.Child(0), false));
  EXPECT_EQ(ReadXMLDouble(root.Child(1), 0), 12.5);
  EXPECT_EQ(ReadXMLVector2D(root.Child(2), {}), (T2DVector{0.25, -3}));
  EXPECT_EQ(ReadXMLVector3D(root.Child(3), {}), (T3DVector{1, 2, 0.5}));
  EXPECT_EQ(ReadXMLVector2D(root.Child(4), {}), (T2DVector{1.5e-7, 0.1 + 0.2}));
  // An empty value gives the default; another type or no number fails.
  TXMLNode empty = root.AppendElement("Empty");
  empty.AppendElement("Float");
  EXPECT_EQ(ReadXMLDouble(empty, 7), 7);
  try {
    ReadXMLDouble(root.Child(0), 0);
    ADD_FAILURE();
  } catch (const std::runtime_error& error) {
    EXPECT_STREQ(error.what(), "Expected Float. Found: Boolean");
  }
  TXMLNode bad = root.AppendElement("Bad");
  bad.AppendElement("Boolean").SetText("maybe");
  EXPECT_THROW(ReadXMLBoolean(bad, false), std::runtime_error);
  TXMLNode number = root.AppendElement("Number");
  number.AppendElement("Boolean").SetText("0");
  EXPECT_FALSE(ReadXMLBoolean(number, true));
}

TEST(SVGScanners, ReadTheNumberSyntax) {
  const struct {
    const char* text;
    std::vector<double> numbers;
    std::size_t stop;  // where the position is left after the last number
  } cases[] = {
      {"-.5", {-0.5}, 3},      {"1e-3", {0.001}, 4},     {"--2", {-2}, 3},        {"5-", {5}, 1},
      {"1.5.5", {1.5, 0.5}, 5}, {"10-20", {10, -20}, 5}, {"+5", {5}, 2},          {"x-y3", {3}, 4},
      {".-5", {0.5}, 3},       {"1E--2", {0.01}, 5},     {"2e+3", {2000}, 4},     {"7e", {7}, 1},
      {"0,-1.25 3", {0, -1.25, 3}, 9},
      // Fifteen digits at most are read by the short path, more by the general one.
      {"8894.3749", {8894.3749}, 9},  {"123456789012345", {123456789012345.0}, 15},
      {"1234567890123456.5", {1234567890123456.5}, 18}, {"0.1234567890123456789", {0.1234567890123456789}, 21},
  };
  for (const auto& c : cases) {
    std::size_t position = 0;
    std::vector<double> numbers;
    double value = 0;
    while (GetSVGDouble(c.text, position, value)) numbers.push_back(value);
    EXPECT_EQ(numbers, c.numbers) << c.text;
    std::size_t stop = 0;
    for (std::size_t i = 0; i < c.numbers.size(); ++i) GetSVGDouble(c.text, stop, value);
    EXPECT_EQ(stop, c.stop) << c.text;
  }
  std::size_t position = 0;
  char c = 0;
  ASSERT_TRUE(GetSVGTag("M10,20", position, c));
  EXPECT_EQ(c, 'M');
  EXPECT_EQ(position, 1u);
  const std::string_view rest = ",30 40";
  position = 0;
  ASSERT_TRUE(GetSVGTag(rest, position, c));
  EXPECT_EQ(c, ',');
  EXPECT_EQ(position, 0u);
  T2DVector point;
  ASSERT_TRUE(GetSVGVector2D(rest, position, point));
  EXPECT_EQ(point, (T2DVector{30, 40}));
  position = 0;
  EXPECT_FALSE(GetSVGTag(" \t\r\n ", position, c));
  position = 0;
  double value = 0;
  EXPECT_THROW(GetSVGDouble("1e999", position, value), std::runtime_error);
  // Random numbers of drawings, read as the general conversion reads them.
  std::mt19937_64 random(7);
  for (int i = 0; i < 100000; ++i) {
    const std::string text = std::to_string(random() % 100000000) + "." + std::to_string(random() % 10000000000);
    double expected = 0;
    std::from_chars(text.data(), text.data() + text.size(), expected);
    position = 0;
    ASSERT_TRUE(GetSVGDouble(text, position, value));
    ASSERT_EQ(value, expected) << text;
  }
}

TEST(SVGScanners, ReadAndWriteNodePositions) {
  TXMLDocument doc;
  doc.Parse(R"(<svg><rect x="1.5"/><rect x=" 2 " y="oops"/></svg>)", "rects.svg");
  TXMLNode first = XMLFindNode(doc, "rect"), second = first.NextSibling();
  T2DVector point{9, 9};
  EXPECT_FALSE(GetNodePosition(first, "x", "y", point));
  EXPECT_EQ(point, (T2DVector{9, 9}));
  EXPECT_TRUE(GetNodePosition(second, "x", "y", point));
  EXPECT_EQ(point, (T2DVector{2, 0}));
  SetNodeVector(first, "x", "y", {12.5, -0.125}, 3);
  EXPECT_EQ(first.Attribute("x"), "12.500");
  EXPECT_EQ(first.Attribute("y"), "-0.125");
}

}  // namespace

std::string Repeated(std::string_view text, int times) {
  std::string repeated;
  for (int i = 0; i < times; ++i) repeated += text;
  return repeated;
}

// A large document is written in two runs side by side: what they put
// together is what libxml2 writes whole, byte for byte, in either encoding,
// with comments, entities and texts among the layers, and characters beyond
// Latin-1 (written as references there). A root with text
// among its children (Illustrator's, under xml:space="preserve") is not split.
TEST(XMLWriting, InTwoRunsAsLibxml2WritesTheWhole) {
  std::vector<std::pair<std::string, bool>> texts = {
      {"<?xml version=\"1.0\" encoding=\"ISO-8859-1\"?>\n<!DOCTYPE svg [<!ENTITY V_s \"stroke:red\">]>\n"
       "<!--made by hand--><svg xmlns=\"http://www.w3.org/2000/svg\"><!--first--><g id=\"a\" style=\"&V_s;\">"
       "<text>Gr\xE9vy <tspan>caf\xE9</tspan></text></g><?pi data?><g id=\"b\" title=\"\xE9t\xE9 &lt;&quot;\"/>"
       "<g title=\"&#8364;\"><text>" + Repeated("\xE9&#8364;&#128512; ", 3000) + "</text></g></svg>",
       true},
      {"<svg xmlns=\"http://www.w3.org/2000/svg\"><g title=\"\xC3\xA9t\xC3\xA9\"><path d=\"M0,0\"/></g><g/></svg>", true},
      // Declarations and prefixes inside, escapes of every kind, a bare
      // instruction, text around elements, and nesting past the deepest indent.
      {"<svg xmlns=\"http://www.w3.org/2000/svg\"><g xmlns:q=\"urn:q\" q:a=\"x&#9;y&#10;z&#13;&lt;&gt;&amp;&quot;'\">"
       "<!--c--><?p?><q:t>1 &lt; 2 &gt; 0 &amp;&#13;<b/>tail</q:t></g>" +
           Repeated("<g>", 40) + "<i/>" + Repeated("</g>", 40) + "</svg>",
       true},
      {"<svg xmlns=\"http://www.w3.org/2000/svg\"><g/></svg>", false},
  };
  for (const auto& [name, split] : {std::pair{"inkscape/blue-spring-inkscape.svg", true},
                                    std::pair{"inkscape/dowprov-export.svg", true},
                                    std::pair{"golden/profile.svg", true},
                                    std::pair{"illustrator/golden-illustrator.svg", false}})
    texts.emplace_back(ReadBytes(std::string(QUILLMAP_TEST_DATA_DIR) + "/" + name), split);
  for (const auto& [text, split] : texts) {
    TXMLDocument doc;
    doc.Parse(text, "test.svg");
    const std::string encoding = doc.Encoding();
    std::string whole;
    xmlSaveCtxtPtr save = xmlSaveToIO(
        [](void* to, const char* bytes, int length) {
          static_cast<std::string*>(to)->append(bytes, static_cast<std::size_t>(length));
          return length;
        },
        nullptr, &whole, encoding.c_str(), XML_SAVE_FORMAT);
    xmlSaveDoc(save, doc.Raw());
    xmlSaveClose(save);
    for (const std::size_t twoThreads : {std::size_t{0}, TwoThreadNodes}) {
      std::ostringstream parts;
      EXPECT_EQ(WriteRootInParts(doc.Raw(), encoding, parts, twoThreads), split) << text.substr(0, 200);
      if (split) EXPECT_EQ(parts.str(), whole) << text.substr(0, 200);
      else EXPECT_TRUE(parts.str().empty());
    }
  }
}
