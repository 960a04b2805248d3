// The tag-balance check and the load path of drawings.

#include "repair/QMValidate.h"

#include <gtest/gtest.h>

#include "dom/XMLDocLibrary.h"
#include "support/TestSupport.h"

namespace {

// One expected fault: the tag as reported, with a leading "/" for a closing tag, its kind, the
// line holding the tag's ">", and its begin and end offsets, end exclusive, as "</g>" at 5 to 9 in
// "<svg></g></svg>" shows.
struct TFault {
  const char* tag;
  TXMLErrorType type;
  int line;
  std::int64_t begin, end;
};

TEST(TagBalance, FindsTheFaultsOfTheWorkedCases) {
  const struct {
    const char* text;
    std::vector<TFault> faults;
  } cases[] = {
      {"", {}},
      {"<?xml version=\"1.0\"?><!-- a comment --><a/><b x=\"1\" />", {}},
      {"<svg><g></svg>", {{"g", etNoCloseTag, 1, 8, 14}}},
      {"<svg></g></svg>", {{"/g", etNoOpenTag, 1, 5, 9}}},
      {"<svg><g>", {{"g", etNoCloseTag, 1, 5, 8}, {"svg", etNoCloseTag, 1, 0, 5}}},  // open at the end, innermost first
      {"<a><b></a></x>", {{"b", etNoCloseTag, 1, 6, 10}, {"/x", etNoOpenTag, 1, 10, 14}}},  // both popped
      {"<a></b></a>", {{"/b", etNoOpenTag, 1, 3, 7}}},
      {"<a><b><c></a>",
       {{"/a", etNoOpenTag, 1, 9, 13}, {"c", etNoCloseTag, 1, 6, 9}, {"b", etNoCloseTag, 1, 3, 6}, {"a", etNoCloseTag, 1, 0, 3}}},
      {"<G>\n</g>", {{"/g", etNoOpenTag, 2, 4, 8}, {"G", etNoCloseTag, 1, 0, 3}}},  // names are case-sensitive
      {"<a>\n</b\nx>", {{"/b", etNoOpenTag, 3, 4, 10}, {"a", etNoCloseTag, 1, 0, 3}}},  // the line of the ">"
      {"<g >text</g >", {}},
      {"<a><!-- x > y --></a>", {}},  // the first ">" ends the comment for the scan
      {"<svg:g></g>", {{"/g", etNoOpenTag, 1, 7, 11}, {"svg:g", etNoCloseTag, 1, 0, 7}}},  // the prefix counts
  };
  // The cases show the rule. A close tag that matches the top of the open stack pops it. One that
  // matches the next one down pops both and reports the top as unclosed over the close tag's span,
  // as "g" at 8 to 14 in "<svg><g></svg>". Any other close tag is reported as having no open tag,
  // and tags still open at the end are reported innermost first over their own spans.
  for (const auto& c : cases) {
    TXMLErrorArray errors;
    ValidateXMLFile(c.text, errors);
    // Asserting the count first stops the loop before it indexes past the expected faults.
    ASSERT_EQ(errors.size(), c.faults.size()) << c.text;
    for (std::size_t i = 0; i < errors.size(); ++i) {
      EXPECT_EQ(errors[i].Tag, c.faults[i].tag) << c.text;
      EXPECT_EQ(errors[i].ErrorType, c.faults[i].type) << c.text;
      EXPECT_EQ(errors[i].LineNumber, c.faults[i].line) << c.text;
      EXPECT_EQ(errors[i].BeginInx, c.faults[i].begin) << c.text;
      EXPECT_EQ(errors[i].EndInx, c.faults[i].end) << c.text;
    }
  }
  // UTF-16, with and without its byte-order mark, either byte order: checked as its UTF-8 text.
  auto utf16 = [](std::string_view text, bool big, bool mark) {
    // Each ASCII character becomes two bytes, with the zero byte first in big-endian order, behind
    // an optional byte-order mark of that order.
    std::string bytes = mark ? (big ? "\xFE\xFF" : "\xFF\xFE") : "";
    for (char c : text) bytes += big ? std::string{'\0', c} : std::string{c, '\0'};
    return bytes;
  };
  for (bool big : {false, true})
    for (bool mark : {false, true}) {
      TXMLErrorArray errors;
      ValidateXMLFile(utf16("<svg></g></svg>", big, mark), errors);
      ASSERT_EQ(errors.size(), 1u) << big << mark;
      EXPECT_EQ(errors[0].Tag, "/g");
      // The offset is 5, as for the eight-bit text, so offsets count characters of the decoded
      // text, not UTF-16 bytes.
      EXPECT_EQ(errors[0].BeginInx, 5);
    }
  EXPECT_EQ(XMLErrorToStr(etNoOpenTag), "No Open Tag");
  EXPECT_EQ(XMLErrorToStr(etNoCloseTag), "No Close Tag");
  // A number outside the known kinds gives "Unknown".
  EXPECT_EQ(XMLErrorToStr(7), "Unknown");
}

struct TLoadFixture : ::testing::Test {
  TRecordingUserInterface ui;
  TProcessLog log;
  TXMLValidation validation;
  // This is declared after the three members it binds, which C++ builds first in declaration
  // order.
  TLoadServices services{validation, log, ui};
  TSVGInfo info;  // Inkscape and Illustrator marks: no clip frame
};

TEST_F(TLoadFixture, DeclaresTheEditorNamespacesTheRootLacks) {
  const std::string file = WriteScratchFile(
      "declared.svg", "<svg xmlns=\"http://www.w3.org/2000/svg\" xmlns:inkscape=\"http://www.inkscape.org/namespaces/inkscape\">\n"
                      "<g inkscape:groupmode=\"layer\" i:layer=\"yes\" sodipodi:type=\"x\"/></svg>");
  // The returned text is the file's own text with missing namespace declarations inserted right
  // after "<svg". Here one prefix is already declared and the two others are added.
  const std::string text = ValidateXML(file, info, services);
  EXPECT_EQ(text.substr(0, 4), "<svg");
  const std::string added = " xmlns:sodipodi=\"http://sodipodi.sourceforge.net/DTD/sodipodi-0.dtd\"  "
                            "xmlns:i=\"http://ns.adobe.com/AdobeIllustrator/10.0/\" ";
  EXPECT_EQ(text.substr(4, added.size()), added);
  // The log has one line per added prefix, in the reverse of their order in the text.
  const std::vector<std::string> expected = {"Validating File", std::string(36, '-'), "Validating File XML Syntax",
                                             "Adding: xmlns:i", "Adding: xmlns:sodipodi"};
  EXPECT_EQ(log.Lines(), expected);
  TXMLDocument doc;
  // Parsing the result without error shows that the added declarations bind the prefixes used on
  // the group.
  ASSERT_NO_THROW(doc.Parse(text, file));
  EXPECT_EQ(XMLFindNode(doc, "g").Attribute("i:layer"), "yes");
}

TEST_F(TLoadFixture, AddsAllThreeRightAfterTheNameLastFirst) {
  const std::string file = WriteScratchFile("bare.svg", "<svg\n width=\"10\"></svg>");
  const std::string text = ValidateXML(file, info, services);
  const std::size_t sodipodi = text.find("xmlns:sodipodi"), illustrator = text.find("xmlns:i="),
                    inkscape = text.find("xmlns:inkscape");
  EXPECT_LT(sodipodi, illustrator);
  EXPECT_LT(illustrator, inkscape);
  EXPECT_EQ(text.find("<svg xmlns:sodipodi"), 0u);
  const std::string noSvg = WriteScratchFile("nosvg.xml", "<a><b/></a>");
  // A root other than svg gets nothing added, and the text comes back as read.
  EXPECT_EQ(ValidateXML(noSvg, info, services), "<a><b/></a>");
}

TEST_F(TLoadFixture, WarnsOfFaultsAndLoadsAllTheSame) {
  const std::string file = WriteScratchFile("faulty.svg", "<svg><g></h></g></svg>");
  TXMLDocument doc;
  // The balance check runs first, and its finding is kept and warned of; only then does the parse
  // throw on the unmatched "</h>".
  EXPECT_THROW(LoadValidateFile(file, doc, info, services), TXMLParseError);
  ASSERT_EQ(ui.warnings.size(), 1u);
  EXPECT_EQ(ui.warnings[0], "1 XML Syntax Errors Found\r\nThe file may not load, repair or process propterly\r\n"
                            "Select \"Tools->File Errors/Validate\" option from the menu bar.\r\n"
                            "to viewer errors. May require manual editing to repair.\r\n");
  EXPECT_EQ(validation.FileName(), file);
  ASSERT_EQ(validation.Errors().size(), 1u);
  EXPECT_EQ(validation.Errors()[0].Tag, "/h");
}

TEST_F(TLoadFixture, ParseErrorsNameTheLineOfTheFile) {
  const std::string file = WriteScratchFile("line4.svg", "<svg>\n<i:pgf x=\"1\">\nAAA\n</i:pgf><g>\n<h></g>\n</svg>");
  TXMLDocument doc;
  try {
    LoadValidateFile(file, doc, info, services);
    ADD_FAILURE();
  } catch (const TXMLParseError& error) {
    // The mismatch of "<h>" and "</g>" is on the fifth line of the file, and the message names
    // that line.
    EXPECT_NE(std::string(error.what()).find("at line 5"), std::string::npos) << error.what();
  }
}

TEST_F(TLoadFixture, RefusesEmptyAndMissingFiles) {
  TXMLDocument doc;
  // A file holding only a declaration has no element to load.
  EXPECT_THROW(LoadValidateFile(WriteScratchFile("decl.svg", "<?xml version=\"1.0\"?>"), doc, info, services),
               std::runtime_error);
  try {
    LoadValidateFile("/nonexistent/drawing.svg", doc, info, services);
    ADD_FAILURE();
  } catch (const std::runtime_error& error) {
    EXPECT_NE(std::string(error.what()).find("Cannot open \"/nonexistent/drawing.svg\""), std::string::npos);
  }
}

}  // namespace
