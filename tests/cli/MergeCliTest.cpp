// quillmap merge and quillmap compare.

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include "Cli.h"
#include "CliRun.h"
#include "support/TestSupport.h"

namespace {

// Builds the survey plot used by every merge test, with all lines fixed except station A3's, which
// the caller supplies. The fixture passes "D 50 95 -10" for the drawn survey and "D 70 95 -10" for
// the later one, so A3 is the only station whose position differs between the two.
std::string Plot(const std::string& a3) {
  return Lines({"Z 0 50 0 95 -10 0", "SGolden Cave", "NA D 5 17 2001 C", "M 0 0 0 SA1 P 2 3 1 2 I 0",
                "D 0 95 -10 SA2 P 2 3 1 2 I 95.5", a3 + " SA3 P 2 3 1 2 I 50", "X 0 50 0 95 -10 0"});
}

// A survey drawn at 1:100 with a wall beside each shot; the survey then moves
// A3 and adds a shot from it.
struct TMergeFiles {
  // folder is this test's own scratch folder; plot is the later survey that gets merged; drawing
  // is the exported and hand-edited SVG it is merged into.
  std::string folder, plot, drawing;
  TMergeFiles() {
    // The current test's name becomes the folder name, so the fixed file names used below
    // (before.plt, cave_Mrg.svg, report.json) never collide between tests.
    const std::string test = testing::UnitTest::GetInstance()->current_test_info()->name();
    // The placeholder scratch file is written only to learn the scratch path; its parent becomes
    // the folder. create_directories does nothing when the folder already exists.
    folder = std::filesystem::path(WriteScratchFile(test + "/placeholder", "")).parent_path().string();
    std::filesystem::create_directories(folder);
    const std::string before = folder + "/before.plt";
    // The earlier survey, with A3 at its first position, is what the drawing is exported from.
    std::ofstream(before, std::ios::binary) << Plot("D 50 95 -10");
    drawing = folder + "/drawing.svg";
    // Exporting at ratio 100 is what makes the merged drawing and the compare output show Scale
    // 1:100 when --match takes the drawing's settings.
    EXPECT_EQ(RunCli({"export", before, "-o", drawing, "--ratio", "100"}).status, ExitLoaded);
    std::string text = ReadBytes(drawing);
    const std::string layer = "<g id=\"w2d_Walls_shp\"";
    // Finds the walls layer's start tag and steps past its closing '>' so the inserted path
    // becomes the layer's first child. This relies on the export having written that layer.
    const std::size_t open = text.find('>', text.find(layer)) + 1;
    // This single wall is the one element the report later counts as "w2d_Walls_shp": 1 and that
    // must survive the merge.
    text.insert(open, "<path id=\"wall\" d=\"M300,300 L320,320\"/>");
    std::ofstream(drawing, std::ios::binary) << text;
    plot = folder + "/cave.plt";
    // The later survey moves A3 and adds a second block with shot A3 to B1. B1 is absent from the
    // drawing, so A3_B1 is the one survey shot left unpaired.
    std::ofstream(plot, std::ios::binary) << Plot("D 70 95 -10") + Lines({"NB D 5 18 2001 C", "M 70 95 -10 SA3",
                                                                          "D 80 105 -10 SB1", "X 0 0 0 0 0 0"});
  }
};

// With no -o, the merged drawing goes into the plot's folder and is named after the plot's stem
// with _Mrg.svg.
TEST(CliMerge, SavesBesideThePlotWithBackupsAndAReport) {
  TMergeFiles files;
  const std::string report = files.folder + "/report.json";
  TRun run = RunCli({"merge", files.plot, files.drawing, "--match", "--report", report});
  ASSERT_EQ(run.status, ExitLoaded) << run.err;
  const std::string merged = files.folder + "/cave_Mrg.svg";
  // "2 line pairs": both shots of the drawing are found in the survey, and the survey's extra shot
  // A3_B1 is not counted.
  EXPECT_EQ(run.out, "Merged " + files.plot + " into " + files.drawing + ": " + merged + " (2 line pairs)\n");
  EXPECT_NE(ReadBytes(merged).find("id=\"A3_B1\""), std::string::npos);
  EXPECT_NE(ReadBytes(merged).find("id=\"wall\""), std::string::npos);
  EXPECT_NE(ReadBytes(merged).find("Scale: 1:100.000000"), std::string::npos);  // matched to the drawing
  const std::string json = ReadBytes(report);
  // rfind with position 0 is a prefix test, so the report must start with exactly these keys in
  // this order.
  EXPECT_EQ(json.rfind("{\"output\": \"" + merged + "\", \"pairs\": 2, \"targetUnpaired\": [], \"sourceUnpaired\": [\"A3_B1\"]", 0),
            0u)
      << json;
  EXPECT_NE(json.find("\"w2d_Walls_shp\": 1"), std::string::npos) << json;
  EXPECT_NE(json.find(", \"fit\": {\"median_pt\": "), std::string::npos) << json;
  // A2_A3 is the worst-fitting shot because it ends at A3, the one station that moved.
  EXPECT_NE(json.find("\"worst\": [{\"shot\": \"A2_A3\", \"miss_pt\": "), std::string::npos) << json;
  // Merged again, the earlier result is kept as the first backup.
  const std::string first = ReadBytes(merged);
  // No --overwrite is given and the run still succeeds, because the existing merged file is moved
  // aside as a backup, not overwritten.
  ASSERT_EQ(RunCli({"merge", files.plot, files.drawing, "--match"}).status, ExitLoaded);
  // The backup name keeps the stem and drops the .svg extension.
  EXPECT_EQ(ReadBytes(files.folder + "/cave_Mrg.bak1"), first);
}

// A layer of the surveyor's own: named in the report unless warped with
// --warp-layer; a layer the drawing lacks is an error.
TEST(CliMerge, NamesTheLayersItLeavesAndWarpsThoseAskedFor) {
  TMergeFiles files;
  std::string text = ReadBytes(files.drawing);
  // Inserting just before the closing svg tag makes a top-level layer of the user's own, outside
  // every layer the export writes.
  text.insert(text.rfind("</svg>"), "<g inkscape:groupmode=\"layer\" id=\"mine\" inkscape:label=\"Mine\">"
                                    "<path id=\"own\" d=\"M300,300 L320,320\"/></g>");
  std::ofstream(files.drawing, std::ios::binary) << text;
  const std::string report = files.folder + "/report.json";
  // A dry run writes no drawing but still writes the report, which the next line reads.
  TRun left = RunCli({"merge", files.plot, files.drawing, "--match", "--dry-run", "--report", report});
  ASSERT_EQ(left.status, ExitLoaded) << left.err;
  EXPECT_NE(left.out.find("\nNot warped: mine \"Mine\", 1 elements (warp it with --warp-layer mine)\n"), std::string::npos)
      << left.out;
  EXPECT_NE(ReadBytes(report).find("\"unwarpedLayers\": [{\"id\": \"mine\", \"label\": \"Mine\", \"elements\": 1}]"),
            std::string::npos);
  // --overwrite is needed here because report.json was already written by the dry run above.
  TRun warped = RunCli({"merge", files.plot, files.drawing, "--match", "--warp-layer", "mine", "--report", report, "--overwrite"});
  ASSERT_EQ(warped.status, ExitLoaded) << warped.err;
  EXPECT_NE(ReadBytes(report).find("\"unwarpedLayers\": []"), std::string::npos);
  EXPECT_NE(ReadBytes(report).find("\"mine\": 1"), std::string::npos);  // warped like a shape layer
  // An explicit -o lets the test check that a refused run leaves no output file behind.
  TRun wrong = RunCli({"merge", files.plot, files.drawing, "--match", "--warp-layer", "theirs", "-o", files.folder + "/x.svg"});
  EXPECT_EQ(wrong.status, ExitFailed);
  EXPECT_NE(wrong.err.find("The drawing has no layer \"theirs\" to warp"), std::string::npos) << wrong.err;
  EXPECT_FALSE(std::filesystem::exists(files.folder + "/x.svg"));
}

// Without --match a drawing made at other settings is merged as set, with
// the differences said and kept in the report.
TEST(CliMerge, SaysWhenTheDrawingWasMadeAtOtherSettings) {
  TMergeFiles files;
  const std::string report = files.folder + "/report.json";
  // Without --match there is no one to answer the settings question, so the run takes the answer
  // as No and merges at the plot's own settings.
  TRun run = RunCli({"merge", files.plot, files.drawing, "--dry-run", "--report", report});
  ASSERT_EQ(run.status, ExitLoaded) << run.err;
  // The drawing's scale of 1:100 is named first. The compare test shows that the plot's own scale
  // is 1:140.487.
  EXPECT_NE(run.err.find("The drawing was made at other settings (Scale: 1:100.000 / "), std::string::npos) << run.err;
  EXPECT_NE(run.err.find("answered No"), std::string::npos);
  EXPECT_NE(ReadBytes(report).find("\"referenceDifferences\": [\"Scale: 1:100.000 / "), std::string::npos)
      << ReadBytes(report);
  EXPECT_NE(run.out.find("Merged at other settings than the drawing's: "), std::string::npos) << run.out;
}

// Another cave's plot pairs a shot or two by station name alone: refused
// with nothing written, unless told.
TEST(CliMerge, RefusesADrawingOfAnotherCaveUnlessTold) {
  TMergeFiles files;
  const std::string sample = files.folder + "/blue-spring.svg";
  // The example cave is exported at default settings, giving a drawing whose shots pair with this
  // survey's only by station name.
  ASSERT_EQ(RunCli({"export", std::string(QUILLMAP_EXAMPLES_DIR) + "/blue-spring.plt", "-o", sample}).status, ExitLoaded);
  const std::string output = files.folder + "/other_Mrg.svg", report = files.folder + "/other.json";
  TRun run = RunCli({"merge", files.plot, sample, "-o", output, "--report", report});
  EXPECT_EQ(run.status, ExitFailed);
  EXPECT_NE(run.err.find("looks like another cave"), std::string::npos) << run.err;
  EXPECT_NE(run.err.find("give --other-cave"), std::string::npos) << run.err;
  EXPECT_FALSE(std::filesystem::exists(output));
  EXPECT_NE(ReadBytes(report).find("\"otherCave\": true"), std::string::npos);
  // The same -o path works without --overwrite because the refused run created nothing there.
  run = RunCli({"merge", files.plot, sample, "-o", output, "--other-cave"});
  EXPECT_EQ(run.status, ExitLoaded) << run.err;
  EXPECT_TRUE(std::filesystem::exists(output));
}

// Elements drawn into layers of the drawing (after each layer's start tag),
// merged with --match and a report: the merged drawing and the report.
struct TDrawnMerge {
  // merged holds the bytes of cave_Mrg.svg and report the bytes of the merge report.
  std::string merged, report;
};
// Inserts each element right after the start tag of the first match of its layer text, then merges
// with --match and reads back both outputs. A layer that is not found fails the expectation and is
// skipped, so no element is inserted at a meaningless offset.
TDrawnMerge MergeWithDrawn(const TMergeFiles& files, std::initializer_list<std::pair<const char*, const char*>> drawn) {
  std::string text = ReadBytes(files.drawing);
  for (const auto& [layer, element] : drawn) {
    const std::size_t at = text.find(layer);
    EXPECT_NE(at, std::string::npos) << layer;
    if (at != std::string::npos) text.insert(text.find('>', at) + 1, element);
  }
  std::ofstream(files.drawing, std::ios::binary) << text;
  const std::string report = files.folder + "/rescued.json";
  TRun run = RunCli({"merge", files.plot, files.drawing, "--match", "--report", report});
  EXPECT_EQ(run.status, ExitLoaded) << run.err;
  // The merged file is read from the default output name, because no -o is given.
  return {ReadBytes(files.folder + "/cave_Mrg.svg"), ReadBytes(report)};
}

// Lines drawn where the next merge writes the survey anew (the frame layer
// Inkscape opened on, a click on the grid or the labels): kept in a layer
// of their own and counted, at a merge's quick read and whole read alike.
TEST(CliMerge, KeepsWhatWasDrawnInTheSurveysLayers) {
  TMergeFiles files;
  // A path carrying an editor's node-type mark, a rect and an ellipse, placed in the frame, grid
  // and labels layers, which the merge writes anew.
  const TDrawnMerge result = MergeWithDrawn(
      files, {{"<g id=\"w2d_Frame\"", "<path id=\"pen1\" sodipodi:nodetypes=\"cc\" d=\"M100,100 L200,150\"/>"},
              {"<g id=\"w2d_Grid\"", "<rect id=\"box1\" x=\"300\" y=\"300\" width=\"20\" height=\"10\"/>"},
              {"<g id=\"w2d_Labels\"", "<ellipse id=\"ring1\" cx=\"400\" cy=\"300\" rx=\"5\" ry=\"3\"/>"}});
  const std::string& merged = result.merged;
  const std::size_t rescued = merged.find("<g id=\"w2d_Rescued\"");
  ASSERT_NE(rescued, std::string::npos);
  EXPECT_NE(merged.find("inkscape:label=\"Rescued drawing\"", rescued), std::string::npos);
  for (const char* id : {"pen1", "box1", "ring1"}) {
    const std::size_t at = merged.find(std::string("id=\"") + id + "\"");
    // Each element must fall between the rescue layer's start and the first </g> after it, that
    // is, inside that layer.
    EXPECT_GT(at, rescued) << id;
    EXPECT_LT(at, merged.find("</g>", rescued)) << id;
  }
  // All three drawn elements are counted, one from each survey layer.
  EXPECT_NE(result.report.find("\"rescued\": 3"), std::string::npos) << result.report;
  // Merged again, they stay where they were kept, warped with the walls.
  ASSERT_EQ(RunCli({"merge", files.plot, files.folder + "/cave_Mrg.svg", "-o", files.folder + "/again.svg", "--match"}).status,
            ExitLoaded);
  // The second merge reads cave_Mrg.svg as its drawing and writes to again.svg, so it tests
  // rescued elements surviving a later merge.
  const std::string again = ReadBytes(files.folder + "/again.svg");
  for (const char* id : {"pen1", "box1", "ring1"}) EXPECT_NE(again.find(std::string("id=\"") + id + "\""), std::string::npos) << id;
}

// Plain paths, of the very kind the export writes there, drawn in the frame
// layer and on the grid (read quickly, never built) with an editor that
// leaves no marks: told apart from the export's by their style, and kept.
TEST(CliMerge, KeepsPlainPathsDrawnInTheSurveysLayers) {
  TMergeFiles files;
  // plain1 has a stroke style and plain2 has none. Both are bare paths with no editor marks, so
  // only their style can set them apart from the export's frame and grid lines.
  const TDrawnMerge result = MergeWithDrawn(
      files, {{"<g id=\"w2d_Frame\"",
               "<path id=\"plain1\" style=\"fill:none;stroke:#000000;stroke-width:1px\" d=\"M120,120 L220,170\"/>"},
              {"<g id=\"w2d_Grid\"", "<path id=\"plain2\" d=\"M50,60 L70,80\"/>"}});
  const std::string& merged = result.merged;
  const std::size_t rescued = merged.find("<g id=\"w2d_Rescued\"");
  ASSERT_NE(rescued, std::string::npos);
  for (const char* id : {"plain1", "plain2"}) EXPECT_GT(merged.find(std::string("id=\"") + id + "\""), rescued) << id;
  EXPECT_NE(result.report.find("\"rescued\": 2"), std::string::npos) << result.report;
  // The export's own frame and grid lines are not taken for drawing.
  const std::string layer = merged.substr(rescued, merged.find("</g>", rescued) - rescued);
  std::size_t paths = 0;
  for (std::size_t at = layer.find("<path"); at != std::string::npos; at = layer.find("<path", at + 1)) ++paths;
  // Exactly two paths means only the hand-drawn ones were moved, and none of the export's own
  // frame or grid paths.
  EXPECT_EQ(paths, 2u) << layer;
}

TEST(CliMerge, DryRunPrintsTheReportAndWritesNothing) {
  TMergeFiles files;
  const std::string drawing = ReadBytes(files.drawing);
  // --morph takes four comma-separated values here; the usage cases show the fourth must be a
  // whole number from 0 to 64.
  TRun run = RunCli({"merge", files.plot, files.drawing, "--match", "--dry-run", "--morph", "0.5,1.5,0,3"});
  ASSERT_EQ(run.status, ExitLoaded) << run.err;
  // In a dry run the report goes to standard output and must begin with its heading.
  EXPECT_EQ(run.out.rfind("Merge Report:\n", 0), 0u) << run.out;
  EXPECT_NE(run.out.find("Line pairs: 2\n"), std::string::npos);
  EXPECT_NE(run.out.find("Survey shots not in the drawing: 1: A3_B1\n"), std::string::npos);
  EXPECT_NE(run.out.find("Largest move: "), std::string::npos);
  EXPECT_NE(run.out.find("\nFit: median "), std::string::npos);
  EXPECT_NE(run.out.find("\nWorst shots: A2_A3 "), std::string::npos);
  // A dry run writes no merged file and leaves the drawing byte for byte unchanged.
  EXPECT_FALSE(std::filesystem::exists(files.folder + "/cave_Mrg.svg"));
  EXPECT_EQ(ReadBytes(files.drawing), drawing);
}

TEST(CliMerge, ReplacesTheDrawingMergedFromOnlyWhenToldTo) {
  TMergeFiles files;
  const std::string drawing = ReadBytes(files.drawing);
  // Using the drawing itself as the output is refused unless --replace-target is given, and the
  // drawing is left untouched.
  TRun run = RunCli({"merge", files.plot, files.drawing, "--match", "-o", files.drawing});
  EXPECT_EQ(run.status, ExitFailed);
  EXPECT_NE(run.err.find("give --replace-target"), std::string::npos) << run.err;
  EXPECT_EQ(ReadBytes(files.drawing), drawing);
  run = RunCli({"merge", files.plot, files.drawing, "--match", "-o", files.drawing, "--replace-target"});
  ASSERT_EQ(run.status, ExitLoaded) << run.err;
  // With --replace-target the original drawing is kept as drawing.bak1 before it is replaced.
  EXPECT_EQ(ReadBytes(files.folder + "/drawing.bak1"), drawing);
  EXPECT_NE(ReadBytes(files.drawing).find("id=\"A3_B1\""), std::string::npos);
}

TEST(CliMerge, RefusesBadUsageAndWritesNothing) {
  TMergeFiles files;
  const std::string noSvg = WriteScratchFile("plain.svg", "<a/>");
  // noPairs has a vectors layer whose only shot, Q1_Q2, is not in the survey, so nothing can pair.
  const std::string noPairs = WriteScratchFile("strange.svg", "<svg xmlns=\"http://www.w3.org/2000/svg\">"
                                                              "<g id=\"w2d_Vectors\"><path id=\"Q1_Q2\" d=\"M0,0l5,5\"/></g></svg>");
  // Each case gives the command line, the expected exit status, and text that must appear in
  // standard error. The "./m.svg" case checks that a report path spelled differently but naming
  // the merged output is still caught.
  const struct {
    std::vector<std::string> args;
    int status;
    const char* saying;
  } cases[] = {
      {{"merge", files.plot}, ExitUsage, "no drawing"},
      {{"merge", files.plot, files.drawing, "--morph", "1,2"}, ExitUsage, "A,B,P"},
      {{"merge", files.plot, files.drawing, "--morph", "1,2,2,4,4"}, ExitUsage, "A,B,P,N"},
      {{"merge", files.plot, files.drawing, "--morph", "1,2,2,2.5"}, ExitUsage, "\"2.5\" is not a whole number from 0 to 64"},
      {{"merge", files.plot, files.drawing, "--morph", "1,x,0"}, ExitUsage, "\"x\" is not a number"},
      {{"merge", files.plot, files.drawing, "--json"}, ExitUsage, "--json"},
      {{"merge", files.plot, files.drawing, "--report", files.folder}, ExitUsage, "folder"},
      // A report has no backups: it never replaces a file of the run, nor another without --overwrite.
      {{"merge", files.plot, files.drawing, "--report", files.drawing, "--overwrite"}, ExitUsage, "the drawing merged from"},
      {{"merge", files.plot, files.drawing, "--dry-run", "--report", files.drawing}, ExitUsage, "the drawing merged from"},
      {{"merge", files.plot, files.drawing, "-o", files.folder + "/m.svg", "--report", files.folder + "/./m.svg"},
       ExitUsage, "the merged drawing"},
      {{"merge", files.plot, files.drawing, "--report", files.plot, "--overwrite"}, ExitUsage, "input file"},
      {{"merge", files.plot, files.drawing, "--report", noSvg}, ExitUsage, "give --overwrite"},
      {{"compare", files.plot, files.drawing, "-o", files.folder + "/x.svg"}, ExitUsage, "no merge or output options"},
      {{"merge", files.plot, noSvg}, ExitFailed, "w2d_vectors Missing"},
      {{"merge", files.plot, noPairs}, ExitFailed, "No shot of the drawing is in the survey"},
      {{"merge", files.folder + "/none.plt", files.drawing}, ExitFailed, "none.plt"},
  };
  for (const auto& c : cases) {
    TRun run = RunCli(c.args);
    EXPECT_EQ(run.status, c.status) << c.saying << "\n" << run.err;
    EXPECT_NE(run.err.find(c.saying), std::string::npos) << run.err;
  }
  // None of the refused cases may leave a merged file, whether at the default name, at the name
  // for the missing plot, or at the -o path.
  EXPECT_FALSE(std::filesystem::exists(files.folder + "/cave_Mrg.svg"));
  EXPECT_FALSE(std::filesystem::exists(files.folder + "/none_Mrg.svg"));
  EXPECT_FALSE(std::filesystem::exists(files.folder + "/m.svg"));
  EXPECT_EQ(ReadBytes(noSvg), "<a/>");
}

TEST(CliCompare, ShowsTheReferenceValuesAndHowTheSurveyChanged) {
  TMergeFiles files;
  // Without --match the plot is drawn at its own settings, so the scale differs and is marked with
  // *, and every station moves on paper.
  TRun run = RunCli({"compare", files.plot, files.drawing});
  ASSERT_EQ(run.status, ExitLoaded) << run.err;
  EXPECT_EQ(run.out.rfind("Field       Target              Source\n", 0), 0u) << run.out;
  EXPECT_NE(run.out.find("Scale:      1:100.000           1:140.487   *\n"), std::string::npos) << run.out;
  EXPECT_NE(run.out.find("Pitch:      0.00"), std::string::npos) << run.out;
  EXPECT_NE(run.out.find("Stations only in the survey: 1: B1\n"), std::string::npos) << run.out;
  // Stations are listed by how far they moved, largest first, in points on paper.
  EXPECT_NE(run.out.find("most (points on paper):\n  A3: 240.41\n  A2: 239.90\n"), std::string::npos) << run.out;
  // With --match the source uses the drawing's frame, so only real survey changes remain.
  run = RunCli({"compare", files.plot, files.drawing, "--match", "--json"});
  ASSERT_EQ(run.status, ExitLoaded) << run.err;
  EXPECT_EQ(run.out.rfind("{\"fields\": [{\"field\": ", 0), 0u) << run.out;
  // Matched: the same frame; only the name and the shots differ, and only A3 moved.
  EXPECT_NE(run.out.find("{\"field\": \"Scale\", \"target\": \"1:100.000\", \"source\": \"1:100.000\", \"differs\": false}"),
            std::string::npos);
  // A3 keeps its x of 878.40 and goes from y 36.00 to -136.80, a move of 36.00 + 136.80 = 172.80
  // points.
  EXPECT_NE(run.out.find("\"onlyInSource\": [\"B1\"], \"moved\": [{\"station\": \"A3\", \"pt\": 172.80, "
                         "\"from\": [878.40, 36.00], \"to\": [878.40, -136.80]}]}\n"),
            std::string::npos)
      << run.out;
}

}  // namespace
