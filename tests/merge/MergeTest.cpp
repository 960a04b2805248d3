// The merge: documents put together, files saved after their backups, and
// whole merges of drawings with artwork onto a changed survey.

#include "merge/QMMerge.h"

#include <gtest/gtest.h>
#include <libxml/tree.h>

#include <algorithm>
#include <cstdlib>
#include <cmath>
#include <filesystem>
#include <fstream>
#include <map>
#include <regex>
#include <set>
#include <unordered_map>
#include <utility>

#include "ArtworkGenerator.h"
#include "MergeChecks.h"
#include "app/AppContext.h"
#include "dom/FileLibrary.h"
#include "dom/SVGScanners.h"
#include "dom/XMLDocLibrary.h"
#include "merge/QMMorph.h"
#include "merge/ReplacedSurvey.h"
#include "morph/QMPath.h"
#include "morph/QMTransform.h"
#include "support/NumberText.h"
#include "support/TestSupport.h"

namespace {

TXMLDocument Parse(const std::string& text) {
  TXMLDocument doc;
  doc.Parse(text, "test.svg");
  return doc;
}

const char* const Source = R"(<?xml version="1.0" encoding="iso-8859-1"?>
<!DOCTYPE svg PUBLIC "-//W3C//DTD SVG 20010904//EN" "http://www.w3.org/TR/2001/REC-SVG-20010904/DTD/svg10.dtd" [
    <!ENTITY V_s "stroke:#FF0000;">
    <!ENTITY T_s "fill:#000000;">
]>
<svg xmlns="http://www.w3.org/2000/svg" width="792pt" height="612pt" viewBox="0 0 792 612">
<defs><filter id="Highlight"><feFlood flood-color="green"/></filter></defs>
<g id="w2d_Vectors"><path id="A_B" style="&V_s;" d="M0,0l10,0"/></g>
<g id="w2d_Legend"><g id="Scalebar"><text>10</text></g><g id="NorthArrow"><path d="M1,1L2,2"/></g></g>
</svg>)";

TEST(MergeDocuments, CarriesTheDocTypeOverWithoutTouchingTheTargets) {
  TXMLDocument source = Parse(Source);
  // A target without a DOCTYPE gets the source's, before its root.
  TXMLDocument bare = Parse("<?xml version=\"1.0\"?>\n<!--drawn-->\n<svg xmlns=\"http://www.w3.org/2000/svg\"/>");
  EXPECT_EQ(bare.MergeDocType(source), 2);
  std::string text = bare.Serialize();
  EXPECT_LT(text.find("<!--drawn-->"), text.find("<!DOCTYPE svg"));
  EXPECT_LT(text.find("<!DOCTYPE svg"), text.find("<svg"));
  EXPECT_EQ(bare.MergeDocType(source), 0);  // merged again: nothing new, still one DOCTYPE
  text = bare.Serialize();
  EXPECT_EQ(text.find("<!DOCTYPE", text.find("<!DOCTYPE") + 1), std::string::npos);
  // One on a single line gets the entities; one of its own keeps its text.
  TXMLDocument single = Parse("<!DOCTYPE svg PUBLIC \"-//W3C//DTD SVG 20010904//EN\" \"svg10.dtd\">\n"
                              "<svg xmlns=\"http://www.w3.org/2000/svg\"/>");
  EXPECT_EQ(single.MergeDocType(source), 2);
  TXMLDocument own = Parse("<!DOCTYPE svg [<!ENTITY T_s \"fill:#123456;\">]><svg xmlns=\"http://www.w3.org/2000/svg\"/>");
  EXPECT_EQ(own.MergeDocType(source), 1);
  text = own.Serialize();
  EXPECT_NE(text.find("<!ENTITY T_s \"fill:#123456;\">"), std::string::npos);
  EXPECT_NE(text.find("<!ENTITY V_s \"stroke:#FF0000;\">"), std::string::npos);
  TXMLDocument again;
  EXPECT_NO_THROW(again.Parse(single.Serialize(), "again.svg"));
}

TEST(MergeDocuments, ReplacesTheSurveyLayersAndKeepsEveryIdOnce) {
  TXMLDocument target = Parse(
      "<svg xmlns=\"http://www.w3.org/2000/svg\" width=\"10pt\"><defs><filter id=\"Highlight\"/><marker id=\"mine\"/></defs>"
      "<g id=\"w2d_Vectors\"><path id=\"old\" d=\"M5,5l1,1\"/></g><g id=\"w2d_Legend\"/>"
      "<g id=\"w2d_Walls_shp\"><path id=\"art\" d=\"M0,0L1,1\"/></g></svg>");
  TSilentUserInterface ui;
  TProgressDisplay progress(ui);
  TSVGInfo info;
  const TFootFactors factors;
  for (int cycle = 0; cycle < 2; ++cycle) {
    TXMLDocument source = Parse(Source);
    MergeSVGDocuments(source, target, info, {96, factors}, progress);
    EXPECT_EQ(XMLFindNode(source, "g", "id", "w2d_Vectors").ChildCount(), 0);  // moved, not copied
  }
  TXMLNode vectors = XMLFindNode(target, "g", "id", "w2d_Vectors");
  ASSERT_EQ(vectors.ChildCount(), 1);
  EXPECT_EQ(vectors.FirstChild().Attribute("id"), "A_B");
  EXPECT_EQ(vectors.FirstChild().Attribute("transform"), "");  // no identity transform
  EXPECT_EQ(vectors.FirstChild().Attribute("style"), "stroke:#FF0000;");
  TXMLNode north = XMLFindNode(target, "g", "id", "NorthArrow");
  ASSERT_TRUE(north);
  EXPECT_EQ(north.Parent().Attribute("id"), "w2d_Legend");
  EXPECT_EQ(north.ChildCount(), 1);
  EXPECT_EQ(XMLFindNode(target, "path", "id", "art").Attribute("d"), "M0,0L1,1");
  EXPECT_EQ(XMLFindNodeByType(target, ntElement, "svg").Attribute("width"), "792pt");
  // The source's filter replaced the target's of the same id; the target's own stays.
  TXMLNode defs = XMLFindNode(target, "defs");
  std::map<std::string, int> ids;
  for (TXMLNode child = defs.FirstChild(); child; child = child.NextSibling()) ++ids[child.Attribute("id")];
  EXPECT_EQ(ids, (std::map<std::string, int>{{"Highlight", 1}, {"mine", 1}}));
  EXPECT_EQ(XMLFindNode(target, "filter", "id", "Highlight").ChildCount(), 1);
  EXPECT_NO_THROW(Parse(target.Serialize()));
}

// An artwork layer dragged into a layer the merge replaces goes on living,
// right after it; the survey around it is renewed (found by fuzzing).
TEST(MergeDocuments, KeepsArtworkLayersPutInsideReplacedLayers) {
  TXMLDocument source = Parse(Source);
  TXMLDocument target = Parse(
      "<svg xmlns=\"http://www.w3.org/2000/svg\" xmlns:inkscape=\"http://www.inkscape.org/namespaces/inkscape\">"
      "<g id=\"w2d_Vectors\"><path id=\"old\" d=\"M5,5l1,1\"/>"
      "<g id=\"w2d_Walls_shp\" inkscape:groupmode=\"layer\"><path id=\"wall\" d=\"M0,0L1,1\"/></g>"
      "<g id=\"mine\" inkscape:groupmode=\"layer\"><path id=\"sketch\" d=\"M0,0L2,2\"/></g></g></svg>");
  TSilentUserInterface ui;
  TProgressDisplay progress(ui);
  TSVGInfo info;
  const TFootFactors factors;
  MergeSVGDocuments(source, target, info, {96, factors}, progress);
  for (const char* kept : {"wall", "sketch"}) EXPECT_TRUE(XMLFindNode(target, "path", "id", kept)) << kept;
  EXPECT_FALSE(XMLFindNode(target, "path", "id", "old"));
  const TXMLNode vectors = XMLFindNode(target, "g", "id", "w2d_Vectors");
  EXPECT_EQ(vectors.NextSibling().Attribute("id"), "w2d_Walls_shp");
  EXPECT_EQ(vectors.NextSibling().NextSibling().Attribute("id"), "mine");
}

// Before the new survey is read, the old one's markers, walls and labels are
// freed, except where the drawing names anything in them: a clone of a
// marker, a connector to it. Shots, reference data and layers inside stay.
TEST(MergeDocuments, FreesTheReplacedSurveyOnlyWhenNothingNamesIt) {
  const std::string layers =
      "<g id=\"w2d_Vectors\"><path id=\"A_B\" d=\"M0,0l1,1\"/></g>"
      "<g id=\"w2d_Markers\"><use id=\"m1\" xlink:href=\"#_m\"/>"
      "<g id=\"mine\" inkscape:groupmode=\"layer\"><path id=\"sketch\" d=\"M0,0L2,2\"/></g></g>"
      "<g id=\"w2d_Labels\"><text id=\"t1\">A</text></g><g id=\"w2d_Ref\"><text id=\"ref\">r</text></g>";
  const struct {
    std::string Artwork;
    bool Freed;
  } cases[] = {
      {"<path id=\"wall\" d=\"M0,0L1,1\" style=\"fill:url(#grad)\"/>", true},
      {"<use id=\"copy\" xlink:href=\"#m1\"/>", false},
      {"<path id=\"link\" inkscape:connection-start=\"#t1\" d=\"M0,0L1,1\"/>", false},
  };
  for (const auto& [artwork, freed] : cases) {
    TXMLDocument drawing = Parse(
        "<svg xmlns=\"http://www.w3.org/2000/svg\" xmlns:xlink=\"http://www.w3.org/1999/xlink\" "
        "xmlns:inkscape=\"http://www.inkscape.org/namespaces/inkscape\"><defs><symbol id=\"_m\"/></defs>" +
        layers + "<g id=\"w2d_Walls_shp\">" + artwork + "</g></svg>");
    EXPECT_EQ(ReleaseReplacedSurvey(drawing), freed ? TRelease::Freed : TRelease::Kept) << artwork;
    EXPECT_TRUE(XMLFindNode(drawing, "path", "id", "A_B"));
    EXPECT_TRUE(XMLFindNode(drawing, "path", "id", "sketch"));
    EXPECT_TRUE(XMLFindNode(drawing, "text", "id", "ref"));
    EXPECT_EQ(bool(XMLFindNode(drawing, "use", "id", "m1")), !freed) << artwork;
    EXPECT_EQ(bool(XMLFindNode(drawing, "text", "id", "t1")), !freed) << artwork;
  }
}

// A drawing read for a merge leaves out what the release frees, and the
// layers inside, noted: the tree is the one a whole read and the release
// leave, without those. Where the read left out what is to be kept, or
// cannot tell, the drawing is read again whole.
TEST(MergeDocuments, ReadingForAMergeLeavesOutJustWhatTheReleaseFrees) {
  const std::string head =
      "<svg xmlns=\"http://www.w3.org/2000/svg\" xmlns:xlink=\"http://www.w3.org/1999/xlink\" "
      "xmlns:inkscape=\"http://www.inkscape.org/namespaces/inkscape\"><defs><symbol id=\"_m\"/></defs>"
      "<g id=\"w2d_Vectors\"><path id=\"A_B\" d=\"M0,0l1,1\"/></g>";
  const std::string markers =
      "<g id=\"w2d_Markers\"><!--markers--><use id=\"m1\" xlink:href=\"#_m\" style=\"stroke:#7F0000;fill:#7F0000;\"/>"
      "<g id=\"mine\" inkscape:groupmode=\"layer\"><path id=\"sketch\" d=\"M0,0L2,2\"/></g></g>"
      "<g id=\"w2d_Labels\"><text id=\"t1\" style=\"fill:#0000FF;font-family:'Arial';font-size:6;\">A<tspan>B</tspan></text></g>";
  const struct {
    std::string Drawing;
    TRelease Read;
    std::vector<std::string> Noted = {};
  } cases[] = {
      {head + markers + "<g id=\"w2d_Walls_shp\"><path id=\"wall\" d=\"M0,0L1,1\"/></g>", TRelease::Freed, {"mine"}},
      // A reference in a layer's id: kept, for the tree to read the id.
      {head + "<g id=\"w2d_Labels\"><g id=\"a&amp;b\" inkscape:groupmode=\"layer\"><text>A</text></g></g>",
       TRelease::Kept},
      // A layer in a layer inside.
      {head + "<g id=\"w2d_Labels\"><g id=\"A\" inkscape:groupmode=\"layer\"><g id=\"B\" inkscape:groupmode=\"layer\"/></g></g>",
       TRelease::ReadAgain},
      {head + markers + "<g id=\"w2d_Walls_shp\"><use id=\"copy\" xlink:href=\"#m1\"/></g>", TRelease::ReadAgain},
      {head + markers + "<path id=\"link\" inkscape:connection-start=\"#t1\" d=\"M0,0L1,1\"/>", TRelease::ReadAgain},
      // Named inside a layer kept there: the release keeps all, also what was left out.
      {head + markers + "<use id=\"copy\" xlink:href=\"#sketch\"/>", TRelease::ReadAgain},
      // A layer's id left out, which later steps search for; a listed layer
      // inside another's content.
      {head + "<g id=\"w2d_Markers\"><g id=\"w2d_Vectors_1_\"/></g>", TRelease::ReadAgain},
      {head + "<g id=\"w2d_Markers\"><g><g id=\"w2d_Labels\"><text>A</text></g></g></g><g id=\"w2d_Labels\"/>",
       TRelease::ReadAgain},
      {head + "<g id=\"w2d_Ref\"><text id=\"ref\">r</text></g>", TRelease::Kept},
      // Drawn by the surveyor where the merge replaces the grid: read whole, to be rescued.
      {head + "<g id=\"w2d_Grid\"><path id=\"g1\" d=\"M0,0H9\"/><rect id=\"box\" width=\"2\" height=\"2\"/></g>",
       TRelease::ReadAgain},
      {head + "<g id=\"w2d_Grid\"><path id=\"pen\" inkscape:original-d=\"M0,0H9\" d=\"M0,0H9\"/></g>", TRelease::ReadAgain},
  };
  for (const auto& [text, read, noted] : cases) {
    const std::string drawing = text + "</svg>";
    TXMLDocument whole = Parse(drawing);
    const TRelease released = ReleaseReplacedSurvey(whole);
    const std::vector<std::string> searched;
    const TSurveyElements survey{TSVGColors()};
    TLeaveOut leaveOut = ReplacedSurveyToLeaveOut(searched, survey);
    TXMLDocument partial;
    partial.Parse(drawing, "test.svg", nullptr, &leaveOut);
    EXPECT_EQ(ReleaseReplacedSurvey(partial, &leaveOut), read) << text;
    if (read != TRelease::ReadAgain) {
      EXPECT_EQ(released, read) << text;
      std::vector<std::string> notedIds;
      for (const std::vector<std::string>& ids : leaveOut.NotedIds) notedIds.insert(notedIds.end(), ids.begin(), ids.end());
      EXPECT_EQ(notedIds, noted) << text;
      for (const std::string& id : noted) XMLFindNode(whole, "g", "id", id).Remove();
      EXPECT_EQ(partial.Serialize(), whole.Serialize()) << text;
    }
  }
}

TEST(Backups, RotateFourLevelsAndKeepTheNewestAsBak1) {
  const std::string dir = std::filesystem::path(WriteScratchFile("bak/placeholder", "")).parent_path().string();
  std::filesystem::create_directories(dir);
  const std::string file = dir + "/map.svg";
  for (int level = 1; level <= 4; ++level) std::ofstream(dir + "/map.bak" + std::to_string(level)) << "bak" << level;
  std::ofstream(file) << "current";
  std::filesystem::permissions(dir + "/map.bak2", std::filesystem::perms::owner_read);
  MultiLevelBackup(file, "bak", 4);
  EXPECT_EQ(ReadBytes(file), "current");  // the file stays at its place until the new one replaces it
  EXPECT_EQ(ReadBytes(dir + "/map.bak1"), "current");
  EXPECT_EQ(ReadBytes(dir + "/map.bak2"), "bak1");
  EXPECT_EQ(ReadBytes(dir + "/map.bak3"), "bak2");
  EXPECT_EQ(ReadBytes(dir + "/map.bak4"), "bak3");
  EXPECT_NO_THROW(BackupFile(dir + "/missing.svg", "bak1"));
  // Saving: a new name makes no backup, an existing one is kept as .bak1.
  TXMLDocument doc = Parse("<svg xmlns=\"http://www.w3.org/2000/svg\"/>");
  const std::string fresh = dir + "/fresh.svg";
  SaveMergedData(doc, fresh);
  EXPECT_FALSE(std::filesystem::exists(dir + "/fresh.bak1"));
  SaveMergedData(doc, fresh);
  EXPECT_TRUE(std::filesystem::exists(dir + "/fresh.bak1"));
  EXPECT_TRUE(IsSameFile(fresh, dir + "/../" + std::filesystem::path(dir).filename().string() + "/fresh.svg"));
}

// ---- whole merges -----------------------------------------------------------

// The plot moved as a loop closure moves it, stations further along the
// survey moved further, with a new survey from A5.
std::string MovedPlot(const std::string& plotFile) {
  std::istringstream in(ReadBytes(plotFile));
  std::string line, moved;
  const std::regex vector(R"(^([MD]) (\S+) (\S+) (\S+) (.*)$)");
  int station = 0;
  while (std::getline(in, line)) {
    if (!line.empty() && line.back() == '\r') line.pop_back();
    std::smatch m;
    if (std::regex_match(line, m, vector)) {
      const double f = 0.1 * ++station;  // feet
      char buffer[256];
      std::snprintf(buffer, sizeof buffer, "%s %.2f %.2f %s %s", m[1].str().c_str(), std::stod(m[2]) + 0.7 * f,
                    std::stod(m[3]) - 0.4 * f, m[4].str().c_str(), m[5].str().c_str());
      line = buffer;
    }
    if (line.rfind("NBS2", 0) == 0)  // a new survey before the second
      moved += "NNEW D 1 1 2020 C\r\nM 1053.28 2075.00 489.82 SA5\r\nD 1080.00 2090.00 489.00 SN1\r\nD 1090.00 2110.00 488.00 SN2\r\nX 0 0 0 0 0 0\r\n";
    moved += line + "\r\n";
  }
  return WriteScratchFile("moved.plt", moved);
}

struct TMergeRun {
  TRecordingUserInterface ui;
  TAppContext app{ui};
  std::string output;
  TAppContext::TMergeResult result = TAppContext::TMergeResult::NotMerged;
};

// Read for the merge alone, the command line's way: the new survey kept written out too.
void Merge(TMergeRun& run, const std::string& plot, const std::string& target, const std::string& output,
           TTargetRead read = TTargetRead::Whole) {
  ASSERT_TRUE(run.app.LoadPlotFile(plot).Loaded);
  run.app.LoadMergeTarget(target, read);
  run.app.Merge.WriteOutSurvey = read == TTargetRead::ForMerge;
  ASSERT_TRUE(run.app.MatchTargetCommand());
  run.output = output;
  run.result = run.app.DoMorphMerge(output);
}

void ExpectMergedWell(const std::string& drawing, const std::string& name) {
  const std::string plot = std::string(QUILLMAP_EXAMPLES_DIR) + "/blue-spring.plt";
  TXMLDocument doc;
  doc.Parse(ReadBytes(drawing), drawing);
  const TArtwork art = DrawArtwork(doc);
  ASSERT_GT(art.Paths.size(), 40u);
  const std::string target = WriteScratchFile(name + "-art.svg", "");
  doc.Save(target);
  // Before the merge, against the moved survey: how far off the artwork is.
  const std::string moved = MovedPlot(plot);
  TMergeRun unmerged;
  ASSERT_TRUE(unmerged.app.LoadPlotFile(moved).Loaded);
  unmerged.app.LoadMergeTarget(target);
  ASSERT_TRUE(unmerged.app.MatchTargetCommand());
  unmerged.app.LoadMergeSource();
  TXMLDocument withNewSurvey;
  withNewSurvey.Parse(doc.Serialize(), "before.svg");
  TSilentUserInterface quiet;
  TProgressDisplay progress(quiet);
  CopySVGLayer(unmerged.app.Merge.SourceDoc, withNewSurvey, "w2d_Vectors", {}, {}, unmerged.app.SVGInfo(), progress);
  const std::vector<double> before = Misplacements(withNewSurvey, art);

  TMergeRun run;
  Merge(run, moved, target, WriteScratchFile(name + "-merged.svg", "old"));
  ASSERT_EQ(run.result, TAppContext::TMergeResult::Saved) << (run.ui.errors.empty() ? "" : run.ui.errors.back());
  TXMLDocument merged;
  merged.Parse(ReadBytes(run.output), run.output);
  for (const std::string& id : LostIds(merged, art)) ADD_FAILURE() << name << ": " << id << " lost";
  const std::vector<double> after = Misplacements(merged, art);
  ASSERT_EQ(after.size(), before.size());
  const double medianBefore = before[before.size() / 2], medianAfter = after[after.size() / 2];
  EXPECT_GT(medianBefore, 3);  // the survey moved the artwork off its shots
  EXPECT_LT(medianAfter, 0.1 * medianBefore) << name;
  EXPECT_LT(after.back(), 0.35 * before.back()) << name;
  // The new survey's shots are in the drawing; symbols kept their shape.
  for (const char* shot : {"A5_N1", "N1_N2"}) EXPECT_TRUE(XMLFindNode(merged, "path", "id", shot)) << shot;
  TXMLNode triangle = XMLFindNode(merged, "polygon", "id", "tri0");
  ASSERT_TRUE(triangle);
  TXMLNode original = XMLFindNode(doc, "polygon", "id", "tri0");
  EXPECT_EQ(triangle.Attribute("points"), original.Attribute("points"));
  EXPECT_FALSE(XMLFindNode(merged, "g", "id", "g05").Attribute("transform").empty());
  EXPECT_EQ(run.app.Merge.Report.SourceUnpaired.size(), 2u);
  EXPECT_TRUE(std::filesystem::exists(run.output.substr(0, run.output.size() - 4) + ".bak1"));
}

TEST(WholeMerge, PutsTheArtworkOfTheSampleOnItsMovedShots) {
  ExpectMergedWell(std::string(QUILLMAP_TEST_DATA_DIR) + "/inkscape/blue-spring-export.svg", "export");
}

TEST(WholeMerge, DoesTheSameOnTheDrawingInkscapeSaved) {
  ExpectMergedWell(std::string(QUILLMAP_TEST_DATA_DIR) + "/inkscape/blue-spring-inkscape.svg", "inkscape");
}

// The command line reads the drawing for the merge alone: the old survey is
// not built, or, where something names an element of it (a clone of a
// marker here), read again whole; the new survey's large layers are kept
// as their written text, which goes into the drawing as it is only where
// it is right (not in a layer moved, nested deeper, or written unindented,
// nor where the drawing names the namespaces otherwise or lacks the
// export's entities).
// The merged drawing is the same to the byte.
TEST(WholeMerge, ReadForTheMergeAloneGivesTheSameDrawing) {
  const std::string plot = MovedPlot(std::string(QUILLMAP_EXAMPLES_DIR) + "/blue-spring.plt");
  const std::string drawing = ReadBytes(std::string(QUILLMAP_TEST_DATA_DIR) + "/inkscape/blue-spring-export.svg");
  const std::string marker = "<use xlink:href=\"#_m\"";
  std::string cloned = drawing;
  cloned.replace(cloned.find(marker), marker.size(), "<use id=\"mk\" xlink:href=\"#_m\"");
  cloned.insert(cloned.find("</g>", cloned.find("id=\"w2d_Walls_shp\"")), "<use xlink:href=\"#mk\"/>");
  const auto changed = [&](std::string_view from, std::string_view to) {
    std::string text = drawing;
    text.replace(text.find(from), from.size(), to);
    return text;
  };
  const std::string moved = changed("<g id=\"w2d_Vectors\"", "<g transform=\"translate(3,4)\" id=\"w2d_Vectors\"");
  // A layer of the surveyor's own among the labels' layers, which the read
  // leaves out with them: the merge reads the drawing again whole.
  const std::string labelsLayer = "<g id=\"w2d_Labels\" inkscape:groupmode=\"layer\" i:layer=\"yes\">";
  const std::string ownLayer = changed(labelsLayer, labelsLayer + "<g id=\"mine\" inkscape:groupmode=\"layer\"><path id=\"sketch\" d=\"M0,0L2,2\"/></g>");
  TXMLDocument parsed;
  parsed.Parse(drawing, "nested.svg");
  xmlNodePtr labels = XMLFindNode(parsed, "g", "id", "w2d_Labels").Raw();
  xmlNodePtr deeper = xmlAddPrevSibling(labels, xmlNewDocNode(parsed.Raw(), labels->ns, BAD_CAST "g", nullptr));
  xmlUnlinkNode(labels);
  xmlAddChild(deeper, labels);
  const std::string nested = parsed.Serialize();
  const std::string unindented = changed("<svg ", "<svg xml:space=\"preserve\" ");
  const std::string withoutInkscape = changed("xmlns:inkscape=\"http://www.inkscape.org/namespaces/inkscape\"", "");
  const std::string svgPrefixFirst = changed("<svg xmlns=", "<svg xmlns:svg=\"http://www.w3.org/2000/svg\" xmlns=");
  // No document type: every reference written as its entity's text.
  std::string withoutEntities = std::regex_replace(drawing, std::regex("<!DOCTYPE[^\\[]*\\[[^\\]]*\\]>"), "");
  const std::regex entity("<!ENTITY ([A-Za-z_][A-Za-z0-9_]*) \"([^\"]*)\">");
  for (std::sregex_iterator it(drawing.begin(), drawing.end(), entity), end; it != end; ++it)
    withoutEntities = std::regex_replace(withoutEntities, std::regex("&" + (*it)[1].str() + ";"), (*it)[2].str());
  const std::string otherPrefix =
      std::regex_replace(changed("xmlns:inkscape=", "xmlns:ink="), std::regex("inkscape:groupmode"), "ink:groupmode");
  for (const auto& [name, text] : {std::pair{"plain", drawing}, std::pair{"cloned", cloned}, std::pair{"moved", moved},
                                   std::pair{"nested", nested}, std::pair{"own layer", ownLayer}, std::pair{"unindented", unindented},
                                   std::pair{"without inkscape", withoutInkscape}, std::pair{"svg prefix first", svgPrefixFirst},
                                   std::pair{"other prefix", otherPrefix}, std::pair{"without entities", withoutEntities},
                                   std::pair{"saved by Inkscape", ReadBytes(std::string(QUILLMAP_TEST_DATA_DIR) +
                                                                            "/inkscape/blue-spring-inkscape.svg")}}) {
    const std::string target = WriteScratchFile(std::string("for-merge-") + name + ".svg", text);
    std::string merged[2];
    for (const TTargetRead read : {TTargetRead::Whole, TTargetRead::ForMerge}) {
      TMergeRun run;
      const std::string output = WriteScratchFile(std::string("for-merge-") + name + "-merged.svg", "");
      Merge(run, plot, target, output, read);
      ASSERT_EQ(run.result, TAppContext::TMergeResult::Saved) << name;
      EXPECT_TRUE(run.ui.warnings.empty()) << name;
      merged[read == TTargetRead::ForMerge] = ReadBytes(output);
    }
    EXPECT_EQ(merged[1], merged[0]) << name;
    EXPECT_EQ(merged[1].find("id=\"sketch\"") != std::string::npos, std::string(name) == "own layer") << name;
    TMergeRun read;
    ASSERT_TRUE(read.app.LoadPlotFile(plot).Loaded);
    read.app.LoadMergeTarget(target, TTargetRead::ForMerge);
    EXPECT_EQ(read.app.Merge.SurveyReleased, std::string(name) != "cloned") << name;
  }
}

// The new survey's graph is read from the shots as the export writes them:
// the same as the parse of the export reads, names that the writing
// escapes (and 8-bit ones) included, splays told apart.
TEST(WholeMerge, TakesTheNewSurveysGraphAsTheExportWritesIt) {
  TRecordingUserInterface ui;
  TAppContext app(ui);
  ASSERT_TRUE(app.LoadPlotFile(WriteScratchFile("escaped-names.plt",
                                                Lines({"SCave", "NA", "M 0 0 0 SA&1", "D 0 100 0 SB<2", "D 50 100 10 SC\"3",
                                                       "D 60 120 10 SD'4", "D 80 120 12 SE>5_x", "D 90 130 12 SG\xE9" "7",
                                                       "D 95 140 12 SH8 P 1 1 1 1 I 5 FS", "X 0 0 0 0 0 0"})))
                  .Loaded);
  app.LoadMergeSource();
  TSurveyGraph parsed;
  std::vector<std::string> ids;
  std::vector<char> splays;
  GetSurveyGraph(app.Merge.SourceDoc, parsed, &ids, &splays);
  const TSurveyGraph& written = app.Merge.BaseGraph;
  EXPECT_EQ(app.Merge.BaseShotIds, ids);
  EXPECT_EQ(app.Merge.BaseSplays, splays);
  EXPECT_EQ(std::count(splays.begin(), splays.end(), 1), 1);
  ASSERT_EQ(written.EdgeCount(), parsed.EdgeCount());
  ASSERT_EQ(written.EdgeCount(), 6);
  for (int edge = 0; edge < parsed.EdgeCount(); ++edge) {
    T3DVector p1, p2, w1, w2;
    parsed.GetEdgePoints(edge, p1, p2);
    written.GetEdgePoints(edge, w1, w2);
    EXPECT_EQ(std::pair(w1, w2), std::pair(p1, p2)) << ids[static_cast<std::size_t>(edge)];
    const TEdge a = parsed.Edges.GetEdge(edge), b = written.Edges.GetEdge(edge);
    EXPECT_EQ(written.VertexName(b.Inx1) + " " + written.VertexName(b.Inx2),
              parsed.VertexName(a.Inx1) + " " + parsed.VertexName(a.Inx2));
  }
}

// The document's elements in order: their names and ids.
std::vector<std::string> Structure(const TXMLDocument& doc) {
  std::vector<std::string> elements;
  auto walk = [&](auto&& self, TXMLNode node) -> void {
    for (; node; node = node.NextSibling()) {
      if (node.Type() == ntElement) elements.push_back(node.LocalName() + "#" + node.Attribute("id"));
      self(self, node.FirstChild());
    }
  };
  walk(walk, doc.DocumentNode());
  return elements;
}

TEST(WholeMerge, MergedAgainAndAgainStaysTheSame) {
  const std::string plot = std::string(QUILLMAP_EXAMPLES_DIR) + "/blue-spring.plt";
  TXMLDocument doc;
  doc.Parse(ReadBytes(std::string(QUILLMAP_TEST_DATA_DIR) + "/inkscape/blue-spring-export.svg"), "export.svg");
  const TArtwork art = DrawArtwork(doc);
  std::string target = WriteScratchFile("cycle0.svg", "");
  doc.Save(target);
  std::vector<std::vector<std::string>> structures;
  std::vector<std::vector<double>> misses;
  for (int cycle = 1; cycle <= 3; ++cycle) {
    TMergeRun run;
    Merge(run, plot, target, WriteScratchFile("cycle" + std::to_string(cycle) + ".svg", ""));
    ASSERT_EQ(run.result, TAppContext::TMergeResult::Saved);
    TXMLDocument merged;
    merged.Parse(ReadBytes(run.output), run.output);
    structures.push_back(Structure(merged));
    std::map<std::string, int> ids;
    for (const std::string& element : structures.back())
      if (element.find('#') + 1 < element.size()) ++ids[element.substr(element.find('#') + 1)];
    for (const auto& [id, count] : ids) EXPECT_EQ(count, 1) << "cycle " << cycle << ": " << id;
    misses.push_back(Misplacements(merged, art));
    target = run.output;
  }
  EXPECT_EQ(structures[1], structures[0]);
  EXPECT_EQ(structures[2], structures[0]);
  // Matching the drawing re-exports the survey from its reference data, which
  // moves a shot end by up to a hundredth of a point once; then nothing drifts.
  EXPECT_LT(misses[0].back(), 0.02);
  ASSERT_EQ(misses[2].size(), misses[0].size());
  for (std::size_t i = 0; i < misses[0].size(); ++i) EXPECT_NEAR(misses[2][i], misses[0][i], 1e-3);
}

TEST(WholeMerge, AsksBeforeReplacingTheDrawingItCameFrom) {
  const std::string plot = std::string(QUILLMAP_EXAMPLES_DIR) + "/blue-spring.plt";
  const std::string target = WriteScratchFile("own.svg", ReadBytes(std::string(QUILLMAP_TEST_DATA_DIR) + "/inkscape/blue-spring-export.svg"));
  const std::string before = ReadBytes(target);
  const std::string sameFile = std::filesystem::path(target).parent_path().string() + "/./own.svg";
  TMergeRun declined;
  Merge(declined, plot, target, sameFile);
  EXPECT_EQ(declined.result, TAppContext::TMergeResult::Merged);
  ASSERT_EQ(declined.ui.questions.size(), 1u);
  EXPECT_EQ(declined.ui.questions[0], "Warning:\r\nYou are about to overwrite Source Map\r\nwith Morphed Map\r\nAre you sure?");
  EXPECT_EQ(ReadBytes(target), before);
  EXPECT_FALSE(std::filesystem::exists(target.substr(0, target.size() - 4) + ".bak1"));
  TMergeRun accepted;
  accepted.ui.answer = true;
  Merge(accepted, plot, target, sameFile);
  EXPECT_EQ(accepted.result, TAppContext::TMergeResult::Saved);
  EXPECT_EQ(ReadBytes(target.substr(0, target.size() - 4) + ".bak1"), before);
}

// A drawing made at other settings than the survey's: the merge asks first;
// Cancel writes nothing, Yes matches, No merges as set and says so.
TEST(WholeMerge, AsksFirstWhenTheDrawingWasMadeAtOtherSettings) {
  const std::string plot = std::string(QUILLMAP_EXAMPLES_DIR) + "/blue-spring.plt";
  TRecordingUserInterface quiet;
  TAppContext exporter(quiet);
  ASSERT_TRUE(exporter.LoadPlotFile(plot).Loaded);
  exporter.Settings.Set(TSetting::Ratio, 750);
  const std::string target = WriteScratchFile("other-settings.svg", "");
  exporter.ExportSVG(target);
  for (TAnswer answer : {TAnswer::Cancel, TAnswer::Yes, TAnswer::No}) {
    TMergeRun run;
    run.ui.choice = answer;
    ASSERT_TRUE(run.app.LoadPlotFile(plot).Loaded);
    run.app.LoadMergeTarget(target);
    const std::string output = WriteScratchFile("asked.svg", "untouched");
    const auto result = run.app.DoMorphMerge(output);
    ASSERT_EQ(run.ui.questions.size(), 1u);
    EXPECT_NE(run.ui.questions[0].find("The drawing was made at other settings (Scale: 1:750"), std::string::npos)
        << run.ui.questions[0];
    EXPECT_NE(run.ui.questions[0].find("Match Target first?"), std::string::npos);
    if (answer == TAnswer::Cancel) {
      EXPECT_EQ(result, TAppContext::TMergeResult::NotMerged);
      EXPECT_EQ(ReadBytes(output), "untouched");
      // Cancelled at its question, before it freed anything of the
      // drawing's old survey: the drawing is whole for the next comparison.
      run.app.CompareSVGFiles(FormatFixed);
      EXPECT_GT(XMLFindNode(run.app.Merge.TargetDoc, "g", "id", "w2d_Markers").ChildCount(), 0);
      continue;
    }
    EXPECT_EQ(result, TAppContext::TMergeResult::Saved);
    ASSERT_FALSE(run.ui.progress.empty());
    EXPECT_EQ(run.ui.progress.back(), 100);  // the bar ends full
    EXPECT_EQ(run.app.Settings.Value(TSetting::Ratio) == 750, answer == TAnswer::Yes);
    EXPECT_EQ(run.app.Merge.Report.ReferenceDifferences.empty(), answer == TAnswer::Yes);
  }
}

// Cancel (or Esc) during the work: the command stops at its next step and
// leaves every file as it was; the bar runs forward over the whole command.
TEST(WholeMerge, CancelledCommandsWriteNothing) {
  const std::string plot = std::string(QUILLMAP_EXAMPLES_DIR) + "/blue-spring.plt";
  const std::string folder = std::filesystem::path(WriteScratchFile("cancel.txt", "")).parent_path().string() + "/cancel";
  std::filesystem::create_directories(folder);
  const std::string target = folder + "/target.svg";
  std::filesystem::copy_file(std::string(QUILLMAP_TEST_DATA_DIR) + "/inkscape/blue-spring-export.svg", target);
  const std::string output = folder + "/out.svg";
  auto files = [&] {
    std::vector<std::string> names;
    for (const auto& entry : std::filesystem::directory_iterator(folder)) names.push_back(entry.path().filename().string());
    std::sort(names.begin(), names.end());
    return names;
  };
  std::ofstream(output, std::ios::binary) << "untouched";
  const std::vector<std::string> before = files();
  const std::string targetBytes = ReadBytes(target);

  for (int at : {10, 50, 80}) {  // in each phase; the file, once begun, is written whole
    TMergeRun run;
    ASSERT_TRUE(run.app.LoadPlotFile(plot).Loaded);
    run.app.LoadMergeTarget(target);
    run.ui.progress.clear();
    run.ui.cancelAtProgress = at;
    EXPECT_THROW(run.app.DoMorphMerge(output), TCancelled) << at;
    EXPECT_EQ(ReadBytes(output), "untouched") << at;
    EXPECT_EQ(files(), before) << at;
    EXPECT_TRUE(run.app.Merge.TargetLoaded) << at;  // read again, not left half warped
    EXPECT_EQ(run.ui.status2, "") << at;            // no step name left standing

    run.ui.progress.clear();
    EXPECT_THROW(run.app.ExportSVG(output), TCancelled) << at;
    EXPECT_EQ(ReadBytes(output), "untouched") << at;
    run.ui.progress.clear();
    EXPECT_THROW(run.app.RepairSVGFile(target, folder + "/repaired.svg"), TCancelled) << at;
    EXPECT_EQ(files(), before) << at;
  }
  EXPECT_EQ(ReadBytes(target), targetBytes);

  TMergeRun whole;
  ASSERT_TRUE(whole.app.LoadPlotFile(plot).Loaded);
  whole.app.LoadMergeTarget(target);
  whole.ui.progress.clear();
  EXPECT_EQ(whole.app.DoMorphMerge(output), TAppContext::TMergeResult::Saved);
  EXPECT_TRUE(std::is_sorted(whole.ui.progress.begin(), whole.ui.progress.end()));
  EXPECT_GT(std::set<int>(whole.ui.progress.begin(), whole.ui.progress.end()).size(), 10u);
  EXPECT_EQ(whole.ui.progress.back(), 100);
  EXPECT_EQ(whole.ui.status1, "Merge/Morph Complete");
  EXPECT_EQ(whole.ui.status2.rfind("Written to " + output + "; Fit: median ", 0), 0u) << whole.ui.status2;
}

TEST(WholeMerge, WarnsWithoutATargetAndReloadsAfterAFailure) {
  TMergeRun run;
  EXPECT_EQ(run.app.DoMorphMerge(""), TAppContext::TMergeResult::NotMerged);
  ASSERT_EQ(run.ui.warnings.size(), 1u);
  EXPECT_EQ(run.ui.warnings[0].rfind("No Target File Loaded - Nothing to Merge\r\n", 0), 0u);
  // A target whose artwork cannot be morphed: the merge fails, and the
  // target in memory is the file again, not half morphed.
  ASSERT_TRUE(run.app.LoadPlotFile(std::string(QUILLMAP_EXAMPLES_DIR) + "/blue-spring.plt").Loaded);
  std::string text = ReadBytes(std::string(QUILLMAP_TEST_DATA_DIR) + "/inkscape/blue-spring-export.svg");
  const std::string layer = "<g id=\"w2d_Walls_shp\" inkscape:groupmode=\"layer\" i:layer=\"yes\">";
  text.replace(text.find(layer), layer.size(),
               layer + "<path id=\"first\" d=\"M100,100 L110,110\"/><path id=\"bad\" transform=\"scale(0)\" d=\"M0,0\"/>");
  const std::string target = WriteScratchFile("bad.svg", text);
  run.app.LoadMergeTarget(target);
  try {
    run.app.DoMorphMerge("");
    ADD_FAILURE();
  } catch (const std::runtime_error& error) {
    EXPECT_EQ(std::string(error.what()).rfind("bad: ", 0), 0u) << error.what();
  }
  EXPECT_EQ(XMLFindNode(run.app.Merge.TargetDoc, "path", "id", "first").Attribute("d"), "M100,100 L110,110");
}

// ---- a surveyor's drawing, saved by Inkscape ---------------------------------

const std::string ArtworkDrawing = std::string(QUILLMAP_TEST_DATA_DIR) + "/artwork/blue-spring-artwork.svg";

T2DVector PathCenter(const std::string& d) {
  TPathArray path;
  ExtractPathData(d, path);
  MakePathAbsolute(path);
  return FindPathCenter(path);
}

TX3Matrix OwnMatrix(TXMLNode element) {
  TX3Matrix matrix = X3IdentityMatrix;
  GetTransformMatrix(element.Attribute("transform"), matrix);
  return matrix;
}

// Where a piece of artwork is seen in the drawing, in document coordinates:
// a text by its anchor, a path by its centre (or its path effect's original
// path, or an arc or star by its centre), a clone by its original's centre.
enum class TSeen { Text, Path, EffectPath, ShapeCenter, Box, Clone };
T2DVector SeenAt(const std::unordered_map<std::string, TXMLNode>& byId, const std::string& id, TSeen seen) {
  const TXMLNode element = byId.at(id);
  const TX3Matrix matrix = SetupTransformMatrix(element);
  T2DVector local;
  switch (seen) {
    case TSeen::Text: local = TextAnchor(element); break;
    case TSeen::Path: local = PathCenter(element.Attribute("d")); break;
    case TSeen::EffectPath: local = PathCenter(element.Attribute("inkscape:original-d")); break;
    case TSeen::ShapeCenter: GetNodePosition(element, "sodipodi:cx", "sodipodi:cy", local); break;
    case TSeen::Box: {  // a rect's or an image's
      T2DVector size;
      GetNodePosition(element, "x", "y", local);
      GetNodePosition(element, "width", "height", size);
      local = local + size * 0.5;
      break;
    }
    case TSeen::Clone: {
      const TXMLNode original = byId.at(element.Attribute("xlink:href").substr(1));
      // The originals here: a path, or a symbol group of a dot at (500, 430).
      const T2DVector center = original.LocalNameIs("path") ? PathCenter(original.Attribute("d")) : T2DVector{500, 430};
      GetNodePosition(element, "x", "y", local);
      local = local + X3MatrixVectorMult(OwnMatrix(original), center);
      break;
    }
  }
  return X3MatrixVectorMult(matrix, local);
}

// How far the survey moved the artwork at a point: the move of the nearest
// shot's middle between the two drawings.
T2DVector SurveyMoveAt(const TXMLDocument& before, const std::unordered_map<std::string, TXMLNode>& after, T2DVector at) {
  double nearest = 1e300;
  T2DVector move;
  for (TXMLNode shot = XMLFindNode(before, "g", "id", "w2d_Vectors").FirstChild(); shot; shot = shot.NextSibling()) {
    const auto moved = after.find(shot.Attribute("id"));
    if (shot.Type() != ntElement || moved == after.end()) continue;
    const T2DVector middle = PathCenter(shot.Attribute("d"));
    const double distance = std::hypot(middle.X - at.X, middle.Y - at.Y);
    if (distance >= nearest) continue;
    nearest = distance;
    move = PathCenter(moved->second.Attribute("d")) - middle;
  }
  return move;
}

// Each kind of artwork lands where the survey moved it, every text keeps its
// characters and its lines, and arcs and stars are drawn round their centres.
TEST(InkscapeArtwork, EveryKindLandsWhereTheSurveyMovedIt) {
  const std::string plot = std::string(QUILLMAP_EXAMPLES_DIR) + "/blue-spring.plt";
  TXMLDocument original;
  original.Parse(ReadBytes(ArtworkDrawing), ArtworkDrawing);
  const auto before = ElementsById(original);
  TMergeRun run;
  Merge(run, MovedPlot(plot), WriteScratchFile("artwork.svg", ReadBytes(ArtworkDrawing)),
        WriteScratchFile("artwork-merged.svg", ""));
  ASSERT_EQ(run.result, TAppContext::TMergeResult::Saved) << (run.ui.errors.empty() ? "" : run.ui.errors.back());
  TXMLDocument merged;
  merged.Parse(ReadBytes(run.output), run.output);
  const auto after = ElementsById(merged);
  const struct {
    const char* Id;
    TSeen Seen;
  } pieces[] = {
      {"wall-label", TSeen::Text},       {"note1", TSeen::Text},          {"wall-spiro", TSeen::Path},
      {"wall-spiro", TSeen::EffectPath}, {"wall-clone", TSeen::Clone},    {"sym-clone", TSeen::Clone},
      {"arc1", TSeen::ShapeCenter},      {"star1", TSeen::ShapeCenter},   {"arc1", TSeen::Path},
      {"star1", TSeen::Path},            {"flow2", TSeen::Text},          {"flow-frame", TSeen::Box},
      {"flow1-rect", TSeen::Box},        {"along", TSeen::Path},          {"clip1-rect", TSeen::Box},
      {"mask1-rect", TSeen::Box},        {"clipped-path", TSeen::Path},   {"masked-path", TSeen::Path},
      {"hatched", TSeen::Box},           {"photo", TSeen::Box},
  };
  for (const auto& piece : pieces) {
    const std::string name = piece.Id + std::string(" as seen by kind ") + std::to_string(static_cast<int>(piece.Seen));
    const T2DVector was = SeenAt(before, piece.Id, piece.Seen), is = SeenAt(after, piece.Id, piece.Seen);
    const T2DVector move = SurveyMoveAt(original, after, was), miss = is - (was + move);
    const double withoutWarp = std::hypot(move.X, move.Y), withWarp = std::hypot(miss.X, miss.Y);
    EXPECT_GT(withoutWarp, 1) << name;  // the survey moved it visibly
    EXPECT_LE(withWarp, std::max(0.15 * withoutWarp, 0.15)) << name << ": " << withWarp << " pt off, " << withoutWarp
                                                           << " without the warp";
  }
  // A pattern's tiles move with the area they fill.
  auto tileOrigin = [](const std::unordered_map<std::string, TXMLNode>& byId) {
    TX3Matrix matrix = X3IdentityMatrix;
    GetTransformMatrix(byId.at("hatch-link").Attribute("patternTransform"), matrix);
    return T2DVector{matrix[2], matrix[5]};
  };
  const T2DVector hatchedMove = SurveyMoveAt(original, after, SeenAt(before, "hatched", TSeen::Box));
  const T2DVector tileMiss = tileOrigin(after) - tileOrigin(before) - hatchedMove;
  EXPECT_LE(std::hypot(tileMiss.X, tileMiss.Y), std::max(0.15 * std::hypot(hatchedMove.X, hatchedMove.Y), 0.15))
      << after.at("hatch-link").Attribute("patternTransform");
  // A bitmap is moved, never bent.
  EXPECT_EQ(after.at("photo").Attribute("width") + " " + after.at("photo").Attribute("height"), "8 6");
  // What was placed by a rule is counted by kind.
  const std::map<std::string, int> placed = run.app.Merge.Report.Placed;
  for (const auto& [kind, count] : std::map<std::string, int>{{"clip", 1}, {"mask", 1}, {"tile", 1}, {"text frame", 2}, {"image", 1}})
    EXPECT_EQ(placed.count(kind) ? placed.at(kind) : 0, count) << kind;
  EXPECT_GE(placed.count("text") ? placed.at("text") : 0, 3);
  EXPECT_GE(placed.count("clone") ? placed.at("clone") : 0, 2);
  // The fit is the legs'; the sample's splays have theirs apart.
  EXPECT_TRUE(run.app.Merge.Report.Fit.Measured);
  EXPECT_TRUE(run.app.Merge.Report.SplayFit.Measured);
  // The surveyor's own layer stays as drawn, and the report says so.
  EXPECT_EQ(after.at("my-wall").Attribute("d"), before.at("my-wall").Attribute("d"));
  ASSERT_EQ(run.app.Merge.Report.UnwarpedLayers.size(), 1u);
  EXPECT_EQ(run.app.Merge.Report.UnwarpedLayers[0].Id, "layer1");
  EXPECT_EQ(run.app.Merge.Report.UnwarpedLayers[0].Label, "My walls");
  EXPECT_EQ(run.app.Merge.Report.UnwarpedLayers[0].Elements, 1);
  // Texts: every character and every line kept, the lines still under one another.
  for (const char* id : {"wall-label", "note1", "flow1", "flow2", "along-text"}) {
    EXPECT_EQ(after.at(id).Serialize().find("> <"), std::string::npos) << id;
    EXPECT_EQ(after.at(id).TextContent(), before.at(id).TextContent()) << id;
  }
  for (const auto& [text, line] : {std::pair{"wall-label", "wl2"}, std::pair{"note1", "n2"}}) {
    T2DVector textAt, lineAt, wasText, wasLine;
    GetNodePosition(after.at(text), "x", "y", textAt);
    GetNodePosition(after.at(line), "x", "y", lineAt);
    GetNodePosition(before.at(text), "x", "y", wasText);
    GetNodePosition(before.at(line), "x", "y", wasLine);
    EXPECT_NEAR(lineAt.X - textAt.X, wasLine.X - wasText.X, 0.01) << line;
    EXPECT_NEAR(lineAt.Y - textAt.Y, wasLine.Y - wasText.Y, 0.01) << line;
  }
  // Arcs and stars keep their shape parameters, in step with what they draw.
  for (const char* id : {"arc1", "star1"}) {
    EXPECT_EQ(after.at(id).Attribute("sodipodi:type"), before.at(id).Attribute("sodipodi:type")) << id;
    const T2DVector wasOffset = SeenAt(before, id, TSeen::Path) - SeenAt(before, id, TSeen::ShapeCenter);
    const T2DVector isOffset = SeenAt(after, id, TSeen::Path) - SeenAt(after, id, TSeen::ShapeCenter);
    EXPECT_NEAR(isOffset.X, wasOffset.X, 0.01) << id;
    EXPECT_NEAR(isOffset.Y, wasOffset.Y, 0.01) << id;
  }
}

// A layer of the surveyor's own, named to be warped, follows the survey
// like the walls.
TEST(InkscapeArtwork, ALayerOfYourOwnIsWarpedWhenNamed) {
  const std::string plot = std::string(QUILLMAP_EXAMPLES_DIR) + "/blue-spring.plt";
  TXMLDocument original;
  original.Parse(ReadBytes(ArtworkDrawing), ArtworkDrawing);
  TMergeRun run;
  run.app.Merge.WarpLayers = {"layer1"};
  Merge(run, MovedPlot(plot), WriteScratchFile("own-layer.svg", ReadBytes(ArtworkDrawing)),
        WriteScratchFile("own-layer-merged.svg", ""));
  ASSERT_EQ(run.result, TAppContext::TMergeResult::Saved);
  EXPECT_TRUE(run.app.Merge.Report.UnwarpedLayers.empty());
  TXMLDocument merged;
  merged.Parse(ReadBytes(run.output), run.output);
  const auto before = ElementsById(original), after = ElementsById(merged);
  const T2DVector was = SeenAt(before, "my-wall", TSeen::Path), is = SeenAt(after, "my-wall", TSeen::Path);
  const T2DVector move = SurveyMoveAt(original, after, was), miss = is - (was + move);
  EXPECT_LE(std::hypot(miss.X, miss.Y), std::max(0.15 * std::hypot(move.X, move.Y), 0.15));
  // A layer that is not in the drawing is an error, before anything is written.
  TMergeRun wrong;
  wrong.app.Merge.WarpLayers = {"layer9"};
  ASSERT_TRUE(wrong.app.LoadPlotFile(plot).Loaded);
  wrong.app.LoadMergeTarget(WriteScratchFile("own-layer-wrong.svg", ReadBytes(ArtworkDrawing)));
  ASSERT_TRUE(wrong.app.MatchTargetCommand());
  const std::string output = WriteScratchFile("own-layer-none.svg", "untouched");
  EXPECT_THROW(wrong.app.DoMorphMerge(output), std::runtime_error);
  EXPECT_EQ(ReadBytes(output), "untouched");
}

// Inkscape itself, run on the merged drawing.
int RunInkscape(const std::string& arguments) {
  const std::string home = std::filesystem::path(WriteScratchFile("inkscape-home", "")).parent_path().string();
  return std::system(("HOME=" + home + " inkscape " + arguments + " >/dev/null 2>&1").c_str());
}

// The height of a PNG file, from its header.
int PngHeight(const std::string& file) {
  const std::string bytes = ReadBytes(file);
  if (bytes.size() < 24) return -1;
  int height = 0;
  for (int i = 20; i < 24; ++i) height = height * 256 + static_cast<unsigned char>(bytes[static_cast<std::size_t>(i)]);
  return height;
}

// Inkscape opens the merged drawing, lays the two-line label out as high as
// before the merge, and at the first edit of the path with a live effect
// redraws it from its original path: still on the new shots.
TEST(InkscapeArtwork, InkscapeKeepsTheMergedArtworkWhereTheMergePutIt) {
  if (std::system("inkscape --version >/dev/null 2>&1") != 0)
    GTEST_SKIP() << "Inkscape is not installed (tools/install-editor.sh installs it)";
  const std::string plot = std::string(QUILLMAP_EXAMPLES_DIR) + "/blue-spring.plt";
  TMergeRun run;
  Merge(run, MovedPlot(plot), WriteScratchFile("for-inkscape.svg", ReadBytes(ArtworkDrawing)),
        WriteScratchFile("for-inkscape-merged.svg", ""));
  ASSERT_EQ(run.result, TAppContext::TMergeResult::Saved);
  const std::string edited = WriteScratchFile("inkscape-edited.svg", "");
  ASSERT_EQ(RunInkscape("--actions=\"select-by-id:wall-spiro;object-flip-horizontal;object-flip-horizontal;"
                        "export-filename:" + edited + ";export-do\" " + run.output), 0);
  TXMLDocument original, merged, redrawn;
  original.Parse(ReadBytes(ArtworkDrawing), ArtworkDrawing);
  merged.Parse(ReadBytes(run.output), run.output);
  redrawn.Parse(ReadBytes(edited), edited);
  const auto before = ElementsById(original), after = ElementsById(merged), edit = ElementsById(redrawn);
  const T2DVector was = SeenAt(before, "wall-spiro", TSeen::Path), is = SeenAt(edit, "wall-spiro", TSeen::Path);
  const T2DVector move = SurveyMoveAt(original, after, was), miss = is - (was + move);
  EXPECT_LE(std::hypot(miss.X, miss.Y), std::max(0.15 * std::hypot(move.X, move.Y), 0.15))
      << edit.at("wall-spiro").Attribute("d");
  const std::string label = WriteScratchFile("label-before.png", ""), mergedLabel = WriteScratchFile("label-after.png", "");
  for (const auto& [drawing, picture] : {std::pair{ArtworkDrawing, label}, std::pair{run.output, mergedLabel}})
    ASSERT_EQ(RunInkscape("--export-id=wall-label --export-id-only --export-type=png --export-filename=" + picture +
                          " " + drawing),
              0);
  EXPECT_GT(PngHeight(label), 20);
  EXPECT_EQ(PngHeight(mergedLabel), PngHeight(label));
}

// Merged onto its own survey again and again, a drawing's artwork stays as
// it is, to the byte, and no transform that changes nothing is written.
TEST(InkscapeArtwork, MergedOntoItsOwnSurveyTheArtworkStaysToTheByte) {
  const std::string plot = std::string(QUILLMAP_EXAMPLES_DIR) + "/blue-spring.plt";
  std::string target = WriteScratchFile("own0.svg", ReadBytes(ArtworkDrawing));
  std::vector<std::string> layers;
  for (int cycle = 1; cycle <= 3; ++cycle) {
    TMergeRun run;
    Merge(run, plot, target, WriteScratchFile("own" + std::to_string(cycle) + ".svg", ""));
    ASSERT_EQ(run.result, TAppContext::TMergeResult::Saved);
    const std::string text = ReadBytes(run.output);
    for (const char* identity : {"translate(0.00000,0.00000)", "rotate(0.00000", "scale(1.00000,1.00000)",
                                 "matrix(1.00000,0.00000,0.00000,1.00000,0.00000,0.00000)"})
      EXPECT_EQ(text.find(identity), std::string::npos) << "cycle " << cycle << ": " << identity;
    TXMLDocument merged;
    merged.Parse(text, run.output);
    std::string artwork;
    for (const char* layer : {"w2d_Walls_shp", "w2d_Detail_sym", "w2d_Notes", "layer1"})
      artwork += XMLFindNode(merged, "g", "id", layer).Serialize();
    layers.push_back(artwork);
    target = run.output;
  }
  // The first merge re-exports the survey from the drawing's reference data,
  // which may move a shot end by a hundredth of a point; then nothing changes.
  EXPECT_EQ(layers[2], layers[1]);
}

}  // namespace
