// Transforms into matrices, and path data read, made absolute and written.

#include "morph/QMTransform.h"

#include <gtest/gtest.h>

#include <cmath>

#include "dom/XMLDocLibrary.h"
#include "morph/QMPath.h"

namespace {

// Both coordinates must agree within 1e-9, and the label names the case in any failure message.
void ExpectNear(T2DVector actual, T2DVector expected, const char* what) {
  EXPECT_NEAR(actual.X, expected.X, 1e-9) << what;
  EXPECT_NEAR(actual.Y, expected.Y, 1e-9) << what;
}

// Starting from the identity leaves the result as the matrix of the text alone.
TX3Matrix Read(const char* text) {
  TX3Matrix m = X3IdentityMatrix;
  GetTransformMatrix(text, m);
  return m;
}

TEST(Transforms, ReadEveryKindLeftToRight) {
  // Read left to right, the rightmost transform acts first: (1,0) is turned to (0,1), then moved
  // to (10,21).
  const TX3Matrix reference = Read("translate(10,20) rotate(90)");
  // Commas, extra spaces, a space before the parenthesis and spaces between the numbers all give
  // the same matrix, checked entry by entry over all 9 entries.
  for (const char* same : {"translate(10,20),rotate(90)", " translate(10,20)  rotate(90) ", "translate (10 20) rotate(90)"})
    for (std::size_t i = 0; i < 9; ++i) EXPECT_NEAR(Read(same)[i], reference[i], 1e-12) << same;
  ExpectNear(X3MatrixVectorMult(reference, {1, 0}), {10, 21}, "rotated, then moved");
  // A single translate value moves only along x, and a single scale value scales both axes.
  ExpectNear(X3MatrixVectorMult(Read("translate(5)"), {0, 0}), {5, 0}, "translate(5)");
  ExpectNear(X3MatrixVectorMult(Read("scale(3)"), {1, 1}), {3, 3}, "scale(3)");
  // The two extra rotate numbers are the centre: (11,0) turns a quarter about (10,0) to (10,1).
  const TX3Matrix about = Read("rotate(90 10 0)");
  ExpectNear(X3MatrixVectorMult(about, {10, 0}), {10, 0}, "the centre stays");
  ExpectNear(X3MatrixVectorMult(about, {11, 0}), {10, 1}, "around the centre");
  // skewX(45) adds y·tan 45° to x, so (0,1) goes to (1,1); skewY does the same to y.
  ExpectNear(X3MatrixVectorMult(Read("skewX(45)"), {0, 1}), {1, 1}, "skewX");
  ExpectNear(X3MatrixVectorMult(Read("skewY(45)"), {1, 0}), {1, 1}, "skewY");
  // An unknown name is skipped, and the matrix read before it still holds.
  ExpectNear(X3MatrixVectorMult(Read("matrix(1,0,0,1,7,8) frobnicate(1) "), {0, 0}), {7, 8}, "unknown names pass");
  const struct {
    const char* text;
    const char* message;
  } wrong[] = {{"translate(1,2,3)", "Incorrect Translate Args: 3"}, {"matrix(1,2,3,4)", "Incorrect Matrix Args: 4"},
               {"scale()", "Incorrect Scale Args: 0"},             {"rotate(1,2,3,4)", "Incorrect Rotation Args: 4"},
               {"skewX(1,2)", "Incorrect SkewX Args: 2"},          {"skewY()", "Incorrect SkewY Args: 0"}};
  // Each wrong count of numbers throws a runtime_error naming the transform and the count it got.
  for (const auto& c : wrong) {
    try {
      Read(c.text);
      ADD_FAILURE() << c.text;
    } catch (const std::runtime_error& error) {
      EXPECT_STREQ(error.what(), c.message);
    }
  }
}

// The path's own translate applies first, then its group's scale: (1,1) becomes (11,1), then
// (22,2); a singular matrix cannot be inverted and throws domain_error.
TEST(Transforms, AccumulateFromTheOutermostAncestor) {
  TXMLDocument doc;
  doc.Parse("<svg><g transform=\"scale(2)\"><path id=\"p\" transform=\"translate(10,0)\"/></g></svg>", "t.svg");
  const TX3Matrix m = SetupTransformMatrix(XMLFindNode(doc, "path"));
  ExpectNear(X3MatrixVectorMult(m, {1, 1}), {22, 2}, "scale of the group after the path's translate");
  ExpectNear(X3MatrixVectorMult(InvertX3Matrix(m), {22, 2}), {1, 1}, "and back");
  EXPECT_THROW(InvertX3Matrix(Read("scale(0)")), std::domain_error);
}

TEST(Transforms, WalkEveryElementOfANameInALayer) {
  TXMLDocument doc;
  doc.Parse("<svg><g id=\"L\"><path id=\"a\"/><g><path id=\"b\"/><text/></g></g><path id=\"c\"/></svg>", "w.svg");
  std::vector<std::string> seen;
  std::vector<long> totals;
  // Only path elements under layer "L" are visited, in document order and inside nested groups as
  // well; "c" lies outside the layer.
  IterrateElements(doc, "L", "path", [&](long, long total) { totals.push_back(total); },
                   [&](TXMLNode element) { seen.push_back(element.Attribute("id")); });
  EXPECT_EQ(seen, (std::vector<std::string>{"a", "b"}));
  EXPECT_EQ(totals.back(), 4);  // the layer's two children, then the group's two
  EXPECT_THROW(IterrateElements(doc, "L", "path", {}, {}), std::runtime_error);
}

TEST(PathData, ReadsRelativeItemsAbsolute) {
  TPathArray path;
  // Traced: m 10,20 gives M 10,20; h 5 gives x 15; v 3 gives y 23; l 1,1 gives (16,24); z returns
  // to (10,20); the next m 2,2 counts from there, giving (12,22); l 1,0 then gives (13,22).
  ExtractPathData("m 10,20 h 5 v 3 l 1,1 z m 2,2 l 1,0", path);
  MakePathAbsolute(path);
  const std::pair<char, T2DVector> expected[] = {{'M', {10, 20}}, {'H', {15, 20}}, {'V', {15, 23}}, {'L', {16, 24}},
                                                 {'Z', {10, 20}}, {'M', {12, 22}}, {'L', {13, 22}}};
  ASSERT_EQ(path.size(), std::size(expected));
  for (std::size_t i = 0; i < path.size(); ++i) {
    EXPECT_EQ(path[i].Tag, expected[i].first) << i;
    EXPECT_EQ(path[i].Pos, expected[i].second) << i;
  }
  // Reading replaces the earlier items, and a second pair after M becomes an L item.
  ExtractPathData("M1,2 3,4", path);
  ASSERT_EQ(path.size(), 2u);
  EXPECT_EQ(path[1].Tag, 'L');
  EXPECT_EQ(path[1].Pos, (T2DVector{3, 4}));
  // The s item's first control reflects c's second control about (5,6), giving (7,8); its own
  // control is (5,6)+(1,1) = (6,7).
  ExtractPathData("M0,0 c1,2 3,4 5,6 s1,1 2,2 Q7,8 9,10", path);
  MakePathAbsolute(path);
  EXPECT_EQ(path[1].Control.P1, (T2DVector{1, 2}));
  EXPECT_EQ(path[1].Pos, (T2DVector{5, 6}));
  EXPECT_EQ(path[2].Control.P2, (T2DVector{6, 7}));
}

// The SVG grammar, as minifiers write it too; anything else is an error
// that says where.
TEST(PathData, FollowsTheGrammarAndRefusesTheRest) {
  TPathArray path;
  // "0150 50" reads as large-arc flag 0, sweep flag 1, then the end point (50,50).
  ExtractPathData("M0,0a25 25 0 0150 50", path);  // flags need no separator
  ASSERT_EQ(path.size(), 2u);
  EXPECT_FALSE(path[1].Arc.LargeArc);
  EXPECT_TRUE(path[1].Arc.Sweep);
  EXPECT_EQ(path[1].Pos, (T2DVector{50, 50}));
  // A second decimal point starts a new number, and -4e1 is -40, which begins an implicit line to
  // (-40,5).
  ExtractPathData("M1.2.3-4e1 5", path);  // "1.2.3" is 1.2 and .3
  ASSERT_EQ(path.size(), 2u);
  EXPECT_EQ(path[0].Pos, (T2DVector{1.2, 0.3}));
  EXPECT_EQ(path[1].Pos.X, -40);
  const struct {
    const char* d;
    const char* saying;
  } bad[] = {
      {"Z 5", "at character 3"},          // a number after a command that takes none
      {"M0,0 L1,x", "at character 7"},    // no number where one must be
      {"M0,0 K1,1", "at character 6"},    // no command
      {"M0,0 C1,2 3,4", "at character 7"},  // numbers missing
      {"M0,0 A1 1 0 2 1 5 5", "at character 7"},  // a flag is 0 or 1
      {"10,10", "at character 1"},        // numbers before any command
  };
  // For a bad or missing argument the position given is the first character of that command's
  // numbers; a stray number or a bad command points at itself.
  for (const auto& c : bad) {
    try {
      ExtractPathData(c.d, path);
      ADD_FAILURE() << c.d;
    } catch (const std::runtime_error& error) {
      EXPECT_NE(std::string(error.what()).find(c.saying), std::string::npos) << c.d << ": " << error.what();
    }
  }
}

TEST(PathData, KeepsArcRadiiAndWritesFixedDecimals) {
  TPathArray path;
  ExtractPathData("M0,0 a5,5 0 0,1 10,0", path);
  MakePathAbsolute(path);
  TX3Matrix rotation = X3IdentityMatrix;
  AddX3Rotation(rotation, 90);
  // A quarter turn keeps both radii at 5 and the sweep, and the end (10,0) moves to (0,10).
  TransformPath(rotation, path);
  EXPECT_EQ(path[1].Arc.Radius, (T2DVector{5, 5}));
  EXPECT_TRUE(path[1].Arc.Sweep);
  EXPECT_NEAR(path[1].Pos.Y, 10, 1e-12);
  EXPECT_EQ(PathArrayToString(path), "M 0.00000,0.00000 A 5.00000,5.00000 0.00000 0 1 0.00000,10.00000");
  // Only the position of the first item is set before writing; H writes its x alone, with two
  // decimals.
  TPathArray written(3);
  written[0].Pos = {10, 20};
  written[1] = {'H', {30, 20}, {}, {}};
  written[2] = {'Z', {}, {}, {}};
  EXPECT_EQ(PathArrayToString(written), "M 10.00000,20.00000 H 30.00 Z");
  EXPECT_EQ(SVGVectorStr({12.5, -3.25}), "12.50000,-3.25000");
  // The centre is that of the bounding box of the positions, Z's (0,0) among them: x 0..30 and y
  // 0..20 give (15,10); an empty path gives the zero vector.
  EXPECT_EQ(FindPathCenter(written), (T2DVector{15, 10}));  // Z's position counts as given
  EXPECT_EQ(FindPathCenter({}), (T2DVector{}));
}

}  // namespace
