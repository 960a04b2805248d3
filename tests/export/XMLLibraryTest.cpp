/*
 * Tests the XML escaping and the indented writer. AddEscapeChars is checked against fixed escapes
 * and against a byte-by-byte reference at every position of a 40-byte value. TXMLWriter is driven
 * through a doctype, a processing instruction, pending attributes and nested blocks, and its whole
 * output is compared at once.
 */
#include "export/XMLLibrary.h"

#include <gtest/gtest.h>

#include <sstream>

namespace {

TEST(XMLLibrary, EscapesMarkupAndLineEnds) {
  EXPECT_EQ(AddEscapeChars("\r\n"), "&#13;&#10;");
  EXPECT_EQ(AddEscapeChars("A&B"), "A&amp;B");
  EXPECT_EQ(AddEscapeChars("<'\">\xE9"), "&lt;&apos;&quot;&gt;\xE9");
  // Long values are looked over sixteen bytes at a time: an escape at every
  // place of a block and the ones around it, and two in one block.
  const auto oneByOne = [](std::string_view text) {
    std::string out;
    // The reference escapes only '&' and '\n' because the texts below hold only '7', '&' and '\n'.
    for (char c : text) out += c == '&' ? "&amp;" : c == '\n' ? "&#10;" : std::string(1, c);
    return out;
  };
  // 40 bytes make two full 16-byte blocks and an 8-byte tail. At at=17 the '&' sits at 17 and the
  // '\n' at 22, two in one block; at at=19 they sit side by side at 19 and 20.
  for (std::size_t at = 0; at < 40; ++at) {
    std::string text(40, '7');
    text[at] = '&';
    EXPECT_EQ(AddEscapeChars(text), oneByOne(text)) << at;
    text[39 - at] = '\n';
    EXPECT_EQ(AddEscapeChars(text), oneByOne(text)) << at;
  }
}

TEST(XMLLibrary, WritesBlocksAttributesAndDeclarations) {
  std::ostringstream out;
  {
    TXMLWriter xml(out);
    xml.XMLOpenInternalDocType("svg", "", "", "");
    xml.XMLCloseInternalDocType();
    xml.XMLWritePIDeclaration("name");
    xml.SetIndent(true);
    xml.PutAttribute("id", "w2d_Grid");
    xml.PutAttribute("inkscape:groupmode", "layer");
    xml.PutAttribute("style", "display:none", true);
    xml.XMLOpenElementBlock("g");
    // Rounded to two places, -0.004 is written as 0.00 with no minus sign.
    xml.PutAttribute("x", -0.004, 2);
    xml.XMLWriteCompleteElementAttrib("text", "a<b");
    xml.XMLCloseElementBlock("g");
    xml.XMLCloseElementBlock("x");
    xml.XMLCloseElementBlock("y");  // more closes than opens: stays at 0
    EXPECT_EQ(xml.CurrentIndent(), 0);
    for (int i = 0; i < 30; ++i) xml.PutAttribute("a" + std::to_string(i), "v");
    xml.XMLWriteClosedElementAttrib("many");
    xml.XMLWriteMultiLineIndent("one\rtwo\r\nthree\n");
  }
  std::string many = "<many";
  // Only the first 25 of the 30 pending attributes are expected in the output.
  for (int i = 0; i < 25; ++i) many += " a" + std::to_string(i) + "=\"v\"";
  EXPECT_EQ(out.str(),
            "<!DOCTYPE svg [\r\n"
            "    ]>\r\n"
            "<?name?>\r\n"
            "    <g id=\"w2d_Grid\" inkscape:groupmode=\"layer\"\r\n"
            "         style=\"display:none\">\r\n"
            "        <text x=\"0.00\">a<b</text>\r\n"
            "    </g>\r\n"
            "</x>\r\n"
            "</y>\r\n" +
                many + "/>\r\none\r\ntwo\r\nthree\r\n");
}

}  // namespace
