// The GIS export read back through GDAL: stations where the plot has them,
// a drawing's lines where they were drawn on the ground, KML in WGS 84.

#include <gdal_priv.h>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <ogrsf_frmts.h>

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <fstream>
#include <map>
#include <regex>

#include "app/AppContext.h"
#include "Cli.h"
#include "cli/CliRun.h"
#include "support/TestSupport.h"

namespace {

using S = TSetting;
// Plot files hold feet, so the grid's metres are divided by this to write them, and a vertical of
// -3 in the plot is expected back as -3 × 0.3048 m.
constexpr double FootInMetres = 0.3048;

// A plot of three stations on the British grid (east 530 000 m, north
// 180 000 m and beside), in feet as plot files hold them.
std::string GridPlot() {
  // std::to_string keeps six decimals, so for example 180000 m is written as 590551.181102 ft.
  auto feet = [](double metres) { return std::to_string(metres / FootInMetres); };
  const std::string n0 = feet(180000), e0 = feet(530000);
  // The plot's coordinates are north, east, vertical. A1 is at the origin. A2 is 40 m east of it
  // and 3 ft down. A3 is 30 m north of A2 and 6 ft down.
  return WriteScratchFile("grid.plt", Lines({"SGrid Cave", "NA D 5 17 2001 C",
                                             "M " + n0 + " " + e0 + " 0 SA1 P 3 3 1 3 I 0",
                                             "D " + n0 + " " + feet(530040) + " -3 SA2 P 3 3 1 3 I 40",
                                             "D " + feet(180030) + " " + feet(530040) + " -6 SA3 P 3 3 1 3 I 30",
                                             "X 0 0 0 0 0 0"}));
}

// A file of layers, or a folder of one file per layer.
struct TReadBack {
  // This is a single file (a GeoPackage or KML), or a folder that gets one .geojson per layer.
  std::string path;
  // Each dataset is opened once per path and kept open for this object's life. A failed open
  // leaves null here, so the next call tries again.
  std::map<std::string, std::unique_ptr<GDALDataset>> open;
  // GDALAllRegister makes GDAL's drivers known, which GDALOpenEx needs before it can open
  // anything.
  explicit TReadBack(std::string written) : path(std::move(written)) { GDALAllRegister(); }
  GDALDataset* Data(const std::string& layer) {
    std::string file = path;
    // A layer's own GeoJSON file is preferred. Otherwise the path itself is opened, which serves a
    // GeoPackage or a folder of shapefiles.
    if (std::filesystem::exists(path + "/" + layer + ".geojson")) file = path + "/" + layer + ".geojson";
    auto& data = open[file];
    if (!data) data.reset(static_cast<GDALDataset*>(GDALOpenEx(file.c_str(), GDAL_OF_VECTOR, nullptr, nullptr, nullptr)));
    return data.get();
  }
  OGRLayer* Layer(const char* name) {
    GDALDataset* data = Data(name);
    // This is null when nothing opens or the dataset has no layer of that name, which lets a test
    // expect a layer to be absent.
    return data ? data->GetLayerByName(name) : nullptr;
  }
  // The first feature whose field has the value.
  std::unique_ptr<OGRFeature> Find(const char* layer, const char* field, const std::string& value) {
    OGRLayer* l = Layer(layer);
    if (!l) return nullptr;
    // Without the reset, a second Find on the same layer would go on from where the last one
    // stopped.
    l->ResetReading();
    // Each reset frees the previous feature. A match is handed to the caller by moving the owning
    // pointer out.
    for (std::unique_ptr<OGRFeature> f(l->GetNextFeature()); f; f.reset(l->GetNextFeature()))
      if (value == f->GetFieldAsString(field)) return f;
    return nullptr;
  }
};

std::string Folder(const std::string& name) {
  // The empty gis.txt only locates the scratch folder; the named folder is made beside it.
  const auto folder = std::filesystem::path(WriteScratchFile("gis.txt", "")).parent_path() / name;
  std::filesystem::create_directories(folder);
  return folder.string();
}

TEST(GisExport, StationsLandWhereThePlotHasThemInEveryFormat) {
  const std::string plot = GridPlot(), folder = Folder("formats");
  // The shapefile and GeoJSON outputs become a folder named after the output's stem ("cave"). The
  // folder is removed first so that an earlier run's files cannot answer for this one.
  for (const char* name : {"cave.gpkg", "cave.geojson", "cave.shp"}) {
    std::filesystem::remove_all(folder + "/cave");
    const std::string output = folder + "/" + name;
    TRun run = RunCli({"gis", plot, "-o", output, "--crs", "EPSG:27700"});
    ASSERT_EQ(run.status, ExitLoaded) << run.err;
    const bool folderOfLayers = std::string(name) != "cave.gpkg";
    const std::string written = folderOfLayers ? folder + "/cave" : output;
    // The command's output must name the place it actually wrote, which is the folder rather than
    // the -o path for the two folder formats.
    EXPECT_NE(run.out.find(" to " + written), std::string::npos) << run.out;
    TReadBack back(written);
    ASSERT_TRUE(back.Layer("stations")) << written;
    const struct {
      const char* station;
      double east, north, up, depth;
    } expected[] = {{"A1", 530000, 180000, 0, 0}, {"A2", 530040, 180000, -3 * FootInMetres, 3 * FootInMetres},
                    {"A3", 530040, 180030, -6 * FootInMetres, 6 * FootInMetres}};
    for (const auto& e : expected) {
      auto station = back.Find("stations", "name", e.station);
      ASSERT_TRUE(station) << name << " " << e.station;
      const auto* point = station->GetGeometryRef()->toPoint();
      EXPECT_NEAR(point->getX(), e.east, 0.001) << name;
      EXPECT_NEAR(point->getY(), e.north, 0.001) << name;
      EXPECT_NEAR(point->getZ(), e.up, 0.001) << name;
      EXPECT_NEAR(station->GetFieldAsDouble("depth"), e.depth, 0.001) << name;
      // GDAL gives a date field as 2001/05/17. Swapping '/' for '-' lets a date field and a plain
      // text field compare alike.
      std::string date = station->GetFieldAsString("date");  // GeoJSON's reader takes it for a date
      std::replace(date.begin(), date.end(), '/', '-');
      EXPECT_EQ(date, "2001-05-17") << name;
      EXPECT_STREQ(station->GetFieldAsString("section"), "Grid Cave");
    }
    auto shot = back.Find("shots", "to", "A2");
    ASSERT_TRUE(shot) << name;
    EXPECT_STREQ(shot->GetFieldAsString("from"), "A1");
    EXPECT_EQ(shot->GetFieldAsInteger("splay"), 0);
    // The shot length is three-dimensional: the hypotenuse of 40 m and 0.9144 m is about 40.0105
    // m.
    EXPECT_NEAR(shot->GetFieldAsDouble("length"), std::hypot(40.0, 3 * FootInMetres), 0.001);
    EXPECT_EQ(back.Layer("passages")->GetFeatureCount(), 2) << name;
    EXPECT_EQ(back.Layer("artwork"), nullptr) << name;  // no drawing named
  }
}

// Lines drawn in a plan drawing through the stations of a shot and 5 pt
// beside it (inside a moved group) come back onto the ground.
TEST(GisExport, ADrawingsLinesComeBackToTheGround) {
  const std::string plot = GridPlot(), folder = Folder("drawing");
  // With a yaw of 30 the sheet is turned, so the ground points below check that the drawing's
  // placement undoes the turn.
  for (double yaw : {0.0, 30.0}) {
    TRecordingUserInterface ui;
    TAppContext app(ui);
    ASSERT_TRUE(app.LoadPlotFile(plot).Loaded);
    // The scale is 1:600, which is what the 5 pt offset checked further down is converted with.
    app.Settings.Set(S::Ratio, 600);
    app.Settings.Set(S::Yaw, yaw);
    const std::string drawing = folder + "/drawn.svg";
    std::filesystem::remove(drawing);
    app.ExportSVG(drawing);
    std::string text = ReadBytes(drawing);
    std::smatch shot;
    // The regex captures the shot path's absolute start (M x,y) and its relative step (l dx,dy),
    // and the end is rebuilt as start plus step.
    ASSERT_TRUE(std::regex_search(text, shot, std::regex("id=\"A1_A2\"[^>]*d=\"M([-0-9.]+),([-0-9.]+)l([-0-9.]+),([-0-9.]+)\"")));
    const double x1 = std::stod(shot[1]), y1 = std::stod(shot[2]), x2 = x1 + std::stod(shot[3]), y2 = y1 + std::stod(shot[4]);
    // The left of the shot on the sheet, whose y runs down.
    const double length = std::hypot(x2 - x1, y2 - y1), nx = (y2 - y1) / length * 5, ny = -(x2 - x1) / length * 5;
    auto pair = [](double x, double y) { return std::to_string(x) + "," + std::to_string(y); };
    const std::string layer = "<g id=\"w2d_Walls_shp\"";
    // The new paths go just after the '>' of the walls layer's opening tag, so they become that
    // layer's first children.
    const std::size_t open = text.find('>', text.find(layer)) + 1;
    // "through" runs exactly from A1 to A2. "beside" is shifted 5 pt along the normal, then by
    // (-10,+4), inside a group translated (10,-4). It lands beside the shot only if the group's
    // transform is applied. Its curve has control points at its ends, so it is a straight line.
    text.insert(open, "<path id=\"through\" d=\"M" + pair(x1, y1) + " L" + pair(x2, y2) + "\"/>" +
                          "<g transform=\"translate(10,-4)\"><path id=\"beside\" d=\"M" + pair(x1 + nx - 10, y1 + ny + 4) +
                          " C" + pair(x1 + nx - 10, y1 + ny + 4) + " " + pair(x2 + nx - 10, y2 + ny + 4) + " " +
                          pair(x2 + nx - 10, y2 + ny + 4) + "\"/></g>");
    // The file is written back in binary so that the drawing's line endings are kept as exported.
    std::ofstream(drawing, std::ios::binary) << text;

    const std::string output = folder + "/drawn.gpkg";
    TGisOptions options{"", "EPSG:27700", true};
    // On success ExportGIS returns the path it wrote.
    ASSERT_EQ(app.ExportGIS(output, drawing, options), output);
    TReadBack back(output);
    auto through = back.Find("artwork", "id", "through"), beside = back.Find("artwork", "id", "beside");
    ASSERT_TRUE(through && beside) << yaw;
    EXPECT_STREQ(through->GetFieldAsString("layer"), "w2d_Walls_shp");
    EXPECT_STREQ(through->GetFieldAsString("kind"), "path");
    const auto* line = through->GetGeometryRef()->toLineString();
    ASSERT_EQ(line->getNumPoints(), 2);
    // The 0.05 m tolerance takes in the rounding of coordinates in the drawing's text.
    EXPECT_NEAR(line->getX(0), 530000, 0.05) << yaw;
    EXPECT_NEAR(line->getY(0), 180000, 0.05) << yaw;
    EXPECT_NEAR(line->getX(1), 530040, 0.05) << yaw;
    EXPECT_NEAR(line->getY(1), 180000, 0.05) << yaw;
    // 5 pt at 1:600 is 5 / 72 x 600 inches on the ground, to the left of the shot (north).
    const double off = 5.0 / 72 * 600 * 0.0254;
    const auto* side = beside->GetGeometryRef()->toLineString();
    ASSERT_GE(side->getNumPoints(), 2);
    // Every point of "beside" must lie on the shifted northing and within the shot's east extent,
    // with a 0.1 m margin.
    for (int i = 0; i < side->getNumPoints(); ++i) {
      EXPECT_NEAR(side->getY(i), 180000 + off, 0.05) << yaw << " point " << i;
      EXPECT_GT(side->getX(i), 529999.9);
      EXPECT_LT(side->getX(i), 530040.1);
    }
    EXPECT_GT(back.Layer("labels")->GetFeatureCount(), -1);
  }
}

TEST(GisExport, KmlIsInWgs84AndNeedsTheCrs) {
  const std::string plot = GridPlot(), folder = Folder("kml");
  // Without --crs a KML output is refused as a usage error, and no file is created.
  TRun refused = RunCli({"gis", plot, "-o", folder + "/cave.kml"});
  EXPECT_EQ(refused.status, ExitUsage);
  EXPECT_NE(refused.err.find("--crs"), std::string::npos) << refused.err;
  EXPECT_FALSE(std::filesystem::exists(folder + "/cave.kml"));
  TRun run = RunCli({"gis", plot, "-o", folder + "/cave.kml", "--crs", "EPSG:27700"});
  ASSERT_EQ(run.status, ExitLoaded) << run.err;
  TReadBack back(folder + "/cave.kml");
  auto station = back.Find("stations", "name", "A1");
  ASSERT_TRUE(station);
  const auto* point = station->GetGeometryRef()->toPoint();
  // East 530 000, north 180 000 on the British grid (by PROJ's own transformation).
  EXPECT_NEAR(point->getX(), -0.128353940479469, 1e-6);
  EXPECT_NEAR(point->getY(), 51.5039908276338, 1e-6);
}

TEST(GisExport, RefusesWhatItCannotMapAndLeavesNothing) {
  const std::string plot = GridPlot(), folder = Folder("refused");
  TRecordingUserInterface ui;
  TAppContext app(ui);
  ASSERT_TRUE(app.LoadPlotFile(plot).Loaded);
  // View 1 exports a profile, which the first refused case below expects to be rejected.
  app.Settings.Set(S::View, 1);
  const std::string profile = folder + "/profile.svg";
  std::filesystem::remove(profile);
  app.ExportSVG(profile);
  const std::string noReference = WriteScratchFile("plain.svg", "<svg xmlns=\"http://www.w3.org/2000/svg\"/>");
  // This file lets the check further down confirm that an existing file is left alone when
  // --overwrite is not given.
  std::ofstream(folder + "/taken.gpkg") << "mine";
  // Each case pairs arguments with an exit status and a phrase the error must contain. The cases
  // are: a profile drawing, an SVG with no reference data, an existing output, a geographic CRS,
  // an unknown code, an unsupported format, and the input named as the output.
  const struct {
    std::vector<std::string> args;
    int status;
    const char* saying;
  } cases[] = {
      {{"gis", plot, profile, "-o", folder + "/a.gpkg"}, ExitFailed, "profile"},
      {{"gis", plot, noReference, "-o", folder + "/b.gpkg"}, ExitFailed, "reference data"},
      {{"gis", plot, "-o", folder + "/taken.gpkg"}, ExitFailed, "--overwrite"},
      {{"gis", plot, "-o", folder + "/c.gpkg", "--crs", "EPSG:4326"}, ExitFailed, "not projected"},
      {{"gis", plot, "-o", folder + "/d.gpkg", "--crs", "EPSG:99999999"}, ExitFailed, "not known"},
      {{"gis", plot, "-o", folder + "/e.gpkg", "--format", "DXF"}, ExitUsage, "--format"},
      {{"gis", plot, "-o", plot}, ExitUsage, "input file"},
  };
  for (const auto& c : cases) {
    TRun run = RunCli(c.args);
    EXPECT_EQ(run.status, c.status) << c.saying << "\n" << run.err;
    EXPECT_NE(run.err.find(c.saying), std::string::npos) << run.err;
  }
  EXPECT_EQ(ReadBytes(folder + "/taken.gpkg"), "mine");
  // A folder output is replaced only when it holds just an earlier export:
  // never the folder of the plot itself.
  const std::string survey = folder + "/survey";
  std::filesystem::create_directories(survey);
  std::ofstream(survey + "/cave.plt") << "the surveyor's plot";
  for (const char* format : {"survey.shp", "survey.geojson"}) {
    TRun run = RunCli({"gis", plot, "-o", folder + "/" + format, "--overwrite"});
    EXPECT_EQ(run.status, ExitFailed) << run.err;
    EXPECT_NE(run.err.find("holds more than an earlier GIS export (cave.plt)"), std::string::npos) << run.err;
  }
  EXPECT_EQ(ReadBytes(survey + "/cave.plt"), "the surveyor's plot");
  std::filesystem::remove_all(survey);
  // The second run succeeds because the folder holds nothing but the first run's export.
  ASSERT_EQ(RunCli({"gis", plot, "-o", folder + "/again.shp"}).status, ExitLoaded);
  EXPECT_EQ(RunCli({"gis", plot, "-o", folder + "/again.shp", "--overwrite"}).status, ExitLoaded);  // its own export
  std::filesystem::remove_all(folder + "/again");
  // A pipe in the output's place is never replaced; through a link the file
  // it points to is written, and the link stays.
  const std::string pipe = folder + "/pipe.gpkg";
  // mkfifo creates a named pipe, so the output path is not a regular file.
  ASSERT_EQ(mkfifo(pipe.c_str(), 0600), 0);
  TRun piped = RunCli({"gis", plot, "-o", pipe, "--overwrite"});
  EXPECT_EQ(piped.status, ExitFailed);
  EXPECT_NE(piped.err.find("not a regular file"), std::string::npos) << piped.err;
  EXPECT_TRUE(std::filesystem::is_fifo(pipe));
  std::filesystem::remove(pipe);
  const std::string real = folder + "/real.gpkg", link = folder + "/link.gpkg";
  ASSERT_EQ(RunCli({"gis", plot, "-o", real}).status, ExitLoaded);
  std::filesystem::create_symlink(real, link);
  // Writing through the link must leave the link itself in place, with a regular file behind it.
  EXPECT_EQ(RunCli({"gis", plot, "-o", link, "--overwrite"}).status, ExitLoaded);
  EXPECT_TRUE(std::filesystem::is_symlink(link));
  EXPECT_TRUE(std::filesystem::is_regular_file(real));
  std::filesystem::remove(link);
  std::filesystem::remove(real);
  // Only the two files made on purpose may remain, which shows that no refused case left a partial
  // output.
  std::vector<std::string> left;
  for (const auto& entry : std::filesystem::directory_iterator(folder)) left.push_back(entry.path().filename().string());
  std::sort(left.begin(), left.end());
  EXPECT_EQ(left, (std::vector<std::string>{"profile.svg", "taken.gpkg"}));
}

}  // namespace
