/*
 * Checks how settings are kept between runs: the XML settings file written by SaveCaveTreeXML and
 * read by LoadCaveTreeFromFile, the user-defaults ini file, and the recent-files list kept in ini
 * files shared with other programs. The fixture loads a plot of two sections North and South, each
 * holding a survey named A, plus the feature survey Pools, so names can match more than one node.
 * Round trips save from one context and load into a fresh one over the same plot, then compare
 * values and check marks node by node. Bad files must fail naming the file and change nothing, and
 * ini files must keep every line that is not ours.
 */
#include "app/SettingsFile.h"

#include <gtest/gtest.h>

#include <clocale>
#include <locale>

#include "app/AppContext.h"
#include "app/QMIni.h"
#include "support/TestSupport.h"

namespace {

using S = TSetting;

// Two sections with a survey of the same name, a feature survey.
const std::string Plot = Lines({"Z 0 50 0 95 -10 0", "SNorth", "NA D 5 17 2001 C", "M 0 0 0 SA1 P 1 1 1 1 I 0",
                                "D 0 95 -10 SA2 P 1 1 1 1 I 95", "D 50 95 -10 SA3 P 1 1 1 1 I 50",
                                "X 0 50 0 95 -10 0", "SSouth", "NA D 5 18 2001 C", "M 0 0 0 SB1 P 1 1 1 1 I 0",
                                "D 10 10 0 SB2 P 1 1 1 1 I 14", "X 0 10 0 10 0 0", "FPools R 1.0E1 2.5E1",
                                "L 5 5 0 SP1 P -9 -9 -9 -9 V 12", "L 6 6 0 SP2 P -9 -9 -9 -9 V 20",
                                "X 5 6 5 6 0 0"});

struct TSettingsFileFixture : ::testing::Test {
  // The members are declared with plot first, so the scratch plot exists before the constructor
  // body loads it.
  TSettingsFileFixture() { EXPECT_TRUE(app.LoadPlotFile(plot).Loaded); }
  int NodeOf(TItemTypes kind, const std::string& text) {
    for (int node = 0; node < app.Tree.NodeCount(); ++node)
      if (app.Tree.Info(node).ItemType == kind && app.Tree.Text(node) == text) return node;
    // An unknown name records a failure and falls back to node 0, so the test goes on.
    ADD_FAILURE() << text;
    return 0;
  }
  std::string plot = WriteScratchFile("settings.plt", Plot);
  TRecordingUserInterface ui;
  TAppContext app{ui};
};

TEST_F(TSettingsFileFixture, RestoresEveryValueAndCheckMarkInACommaLocaleToo) {
  // Copied at once, since a later setlocale call may overwrite the string it returns.
  const std::string saved = std::setlocale(LC_ALL, nullptr);
  // Without the comma locale installed, setlocale returns null and the round trip runs in the
  // current locale only.
  const bool comma = std::setlocale(LC_ALL, "de_DE.UTF-8") != nullptr;
  // std::locale::global returns the previous global locale, kept to restore it.
  const std::locale previous = comma ? std::locale::global(std::locale("de_DE.UTF-8")) : std::locale();
  const std::pair<S, double> values[] = {{S::Units, 1},         {S::View, 1},          {S::ExcludeSections, 1},
                                         {S::AI10Compatible, 1}, {S::MarginX, 20.5},    {S::MarginY, 17.25},
                                         {S::PaperX, 420},      {S::PaperY, 297},      {S::GridSpacing, 12.5},
                                         {S::ScaleFactor, 1.75}, {S::Yaw, 33.3},        {S::PaperOffsetX, 12.125},
                                         {S::PaperOffsetY, -3.5}, {S::CaveOffsetX, 1.5}, {S::CaveOffsetZ, -2}};
  for (const auto& [setting, value] : values) app.Settings.Set(setting, value);
  app.Tree.ToggleCheck(NodeOf(itShot, "A2 - A3"));
  app.Tree.ToggleCheck(NodeOf(itSection, "South"));
  TSurveyID pools = app.Plot.SurveyArray.Get(2);
  pools.Attributes.FeatureInfo.Symbol = 77;
  pools.Attributes.FeatureInfo.SizeHigh = 40;
  app.Plot.SurveyArray.Put(2, pools);
  std::vector<double> before;
  // The expected values are read back through Value, as the settings hold them, not as they were
  // passed to Set.
  for (const auto& [setting, value] : values) before.push_back(app.Settings.Value(setting));
  // An empty scratch file supplies the path; SaveCaveTreeXML fills it.
  const std::string file = WriteScratchFile("round.vmsf", "");
  SaveCaveTreeXML(app, file);

  // The fresh context loads the same plot, so its nodes line up with app's one for one.
  TAppContext fresh(ui);
  ASSERT_TRUE(fresh.LoadPlotFile(plot).Loaded);
  LoadCaveTreeFromFile(fresh, file);
  // The locale is restored before any check, so the rest of the run never sees comma decimals.
  if (comma) {
    std::locale::global(previous);
    std::setlocale(LC_ALL, saved.c_str());
  }
  for (std::size_t i = 0; i < std::size(values); ++i)
    EXPECT_NEAR(fresh.Settings.Value(values[i].first), before[i], 1e-9) << SpecOf(values[i].first).Key;
  EXPECT_NEAR(fresh.Settings.Value(S::FeetPerInch), app.Settings.Value(S::FeetPerInch), 1e-9);
  for (int node = 0; node < app.Tree.NodeCount(); ++node)
    EXPECT_EQ(fresh.Tree.Checked(node), app.Tree.Checked(node)) << app.Tree.Text(node);
  EXPECT_EQ(fresh.Plot.SurveyArray[2].Attributes.FeatureInfo.Symbol, 77);
  EXPECT_EQ(fresh.Plot.SurveyArray[2].Attributes.FeatureInfo.SizeHigh, 40);
  // The file is written with a dot even while the comma locale was active.
  EXPECT_NE(ReadBytes(file).find("<Float>1.75</Float>"), std::string::npos);
}

// A profile's base scale differs from a plan's: the file's scale factor
// comes back whichever view the window showed before.
TEST(SettingsFile, RestoresTheScaleFactorOfAnotherView) {
  TRecordingUserInterface ui;
  // A sample plot from the examples folder.
  const std::string sample = std::string(QUILLMAP_TEST_DATA_DIR) + "/../../examples/blue-spring.plt";
  TAppContext app(ui);
  ASSERT_TRUE(app.LoadPlotFile(sample).Loaded);
  app.Settings.Set(S::View, 1);
  app.Settings.Set(S::ScaleFactor, 2);
  const std::string file = WriteScratchFile("profile.vmsf", "");
  SaveCaveTreeXML(app, file);
  TAppContext fresh(ui);
  ASSERT_TRUE(fresh.LoadPlotFile(sample).Loaded);
  // A fresh load starts in plan view (choice 0), so the file has to switch the view before its
  // scale factor comes back as saved.
  ASSERT_EQ(fresh.Settings.Choice(S::View), 0);
  LoadCaveTreeFromFile(fresh, file);
  EXPECT_EQ(fresh.Settings.Choice(S::View), 1);
  EXPECT_NEAR(fresh.Settings.Value(S::ScaleFactor), 2, 1e-9);
}

TEST_F(TSettingsFileFixture, MatchesTheTreeByKindAndName) {
  // Both surveys named A are checked by the one mark; names of another tree match nothing.
  const std::string file = WriteScratchFile("names.vmsf", R"(<SVGSettings Quillmap="1.0"><CheckBoxes>
      <Section Name="Gone" Enabled="True"><Survey Name="a" Enabled="True"/></Section>
      <Shot Name="B1 - B2" Enabled="False"/><Survey Name="B1 - B2" Enabled="True"/>
      <Range Name="Pools" Enabled="False"><FeatureInfo><SizeLow>3</SizeLow></FeatureInfo></Range>
    </CheckBoxes></SVGSettings>)");
  const double yaw = app.Settings.Value(S::Yaw);
  const int symbol = app.Plot.SurveyArray[2].Attributes.FeatureInfo.Symbol;
  LoadCaveTreeFromFile(app, file);
  std::vector<std::string> checked;
  for (int node = 0; node < app.Tree.NodeCount(); ++node)
    if (app.Tree.Checked(node))
      checked.push_back(std::string(ItemTypeName(app.Tree.Info(node).ItemType)) + " " + app.Tree.Text(node));
  // Only the two surveys stay checked: Survey a matches both A surveys despite the letter case and
  // the absent section Gone, the Survey named B1 - B2 finds no survey of that name, and the Shot
  // and the Range are marked False.
  EXPECT_EQ(checked, (std::vector<std::string>{"Survey A", "Survey A"}));
  // The SizeLow in the Range's FeatureInfo reaches the Pools survey, at index 2.
  EXPECT_EQ(app.Plot.SurveyArray[2].Attributes.FeatureInfo.SizeLow, 3);
  EXPECT_EQ(app.Plot.SurveyArray[2].Attributes.FeatureInfo.Symbol, symbol);  // no Symbol element: unchanged
  EXPECT_EQ(app.Settings.Value(S::Yaw), yaw);  // no MapSettings: the values stay
}

// Each bad file must throw an error whose text starts with the file's path, leaving the settings
// and feature info as they were, even when a valid ViewAngle precedes the bad part.
TEST_F(TSettingsFileFixture, RefusesBadFilesNamingThemAndApplyingNothing) {
  const struct {
    const char* content;
    const char* message;
  } cases[] = {
      {"", "Empty Information File"},
      {"<SVGSettings><MapSettings><ViewAngle><Float>10</Float></ViewAngle><Scale><Boolean>True</Boolean></Scale>"
       "</MapSettings></SVGSettings>",
       "Expected Float. Found: Boolean"},
      {"<SVGSettings><MapSettings><ViewAngle><Float>10</Float></ViewAngle><PaperSize><Vector2D>1;2</Vector2D>"
       "</PaperSize></MapSettings></SVGSettings>",
       "\"1;2\" is not a vector of 2"},
      {"<SVGSettings><MapSettings>", "does not parse"},
      // Values beyond what the window allows are refused before any arithmetic.
      {"<SVGSettings><MapSettings><ViewAngle><Float>10</Float></ViewAngle></MapSettings><CheckBoxes>"
       "<Range Name=\"Pools\"><FeatureInfo><Digits>400</Digits></FeatureInfo></Range></CheckBoxes></SVGSettings>",
       "Digits: \"400\" is not from 0 to 15"},
      {"<SVGSettings><CheckBoxes><Range Name=\"Pools\"><FeatureInfo><SizeLow>2147483648</SizeLow></FeatureInfo></Range>"
       "</CheckBoxes><MapSettings><ViewAngle><Float>10</Float></ViewAngle></MapSettings></SVGSettings>",
       "SizeLow: \"2147483648\" is not from 1 to 1000"},
      {"<SVGSettings><MapSettings><ViewAngle><Float>10</Float></ViewAngle></MapSettings><CheckBoxes>"
       "<Range Name=\"Pools\"><FeatureInfo><FontColor>1e308</FontColor></FeatureInfo></Range></CheckBoxes></SVGSettings>",
       "\"1e308\" is not a valid integer value"},
  };
  // The SizeLow case puts CheckBoxes before MapSettings, so refusal holds whichever part comes
  // first.
  for (const auto& bad : cases) {
    const std::string file = WriteScratchFile("bad.vmsf", bad.content);
    try {
      LoadCaveTreeFromFile(app, file);
      ADD_FAILURE() << bad.content;
    } catch (const std::exception& error) {
      const std::string message = error.what();
      // rfind from position 0 is a prefix test: the message must begin with the path and a colon.
      EXPECT_EQ(message.rfind(file + ": ", 0), 0u) << message;
      // The parser's own words for a truncated document are not fixed, so that case checks only
      // the prefix.
      if (std::string(bad.message) != "does not parse") {
        EXPECT_NE(message.find(bad.message), std::string::npos) << message;
      }
    }
    // ViewAngle 10 came before the bad value, yet the yaw is still the default.
    EXPECT_EQ(app.Settings.Value(S::Yaw), SpecOf(S::Yaw).Default);  // the yaw of 10 never applied
    EXPECT_EQ(app.Plot.SurveyArray[2].Attributes.FeatureInfo.Digits, TFeatureInfo().Digits);
  }
}

TEST(UserDefaults, ReadsAndWritesTheKeysWithADotAndKeepsOthers) {
  // One file holds a section of another program, a valid margin and a margin that is not a number.
  const std::string path = WriteScratchFile("Quillmap.ini", "[Other]\r\nKeep=yes\r\n[Paper]\r\nXMargin=0.75\r\nYMargin=nonsense\r\n");
  TRecordingUserInterface ui;
  TAppContext app(ui);
  app.Settings.Set(S::MarginY, 0.9);
  GetUserDefaults(app.Settings, TIniFile(path));
  EXPECT_EQ(app.Settings.Value(S::MarginX), 0.75);
  // The 0.9 set before the read does not survive: an entry that does not parse yields the factory
  // value.
  EXPECT_EQ(app.Settings.Value(S::MarginY), 0.5);  // the factory default; the bad value is ignored
  app.Settings.Set(S::Generator, 2);
  app.Settings.Set(S::AI10Compatible, 1);
  TIniFile file(path);
  SaveUserDefaults(app.Settings, file);
  const std::string text = ReadBytes(path);
  // The AI-compatibility setting is stored under the key A10Mode, and the [Other] section's line
  // stays.
  for (const char* line : {"Keep=yes", "XMargin=0.75", "YMargin=0.5", "Generator=2", "A10Mode=1", "Units=0"})
    EXPECT_NE(text.find(line), std::string::npos) << line;
  TAppContext other(ui);
  GetUserDefaults(other.Settings, TIniFile(path));
  EXPECT_EQ(other.Settings.Value(S::Generator), 2);
  EXPECT_TRUE(other.Settings.Checked(S::AI10Compatible));
  // A missing file leaves the factory defaults.
  TAppContext none(ui);
  GetUserDefaults(none.Settings, TIniFile(path + ".missing"));
  EXPECT_EQ(none.Settings.Value(S::MarginX), 0.5);
  // A file without the key counts as using the international foot; InternationalFoot=0 turns it
  // off.
  EXPECT_TRUE(InternationalFoot(TIniFile(path)));
  EXPECT_FALSE(InternationalFoot(TIniFile(WriteScratchFile("Vandral32.ini", "[Units]\nInternationalFoot=0\n"))));
}

// Seven files added in order leave 6, 5, 4, 3, 2; adding 3 again moves it to the front, giving 3,
// 6, 5, 4, 2, and a path that does not exist is not added.
TEST(RecentFiles, KeepsFiveExistingFilesMostRecentFirst) {
  TRecentFiles recent;
  std::vector<std::string> files;
  for (int i = 0; i < 7; ++i) files.push_back(WriteScratchFile("recent" + std::to_string(i) + ".plt", "Z"));
  for (const std::string& file : files) recent.Add(file);
  recent.Add(files[3]);
  recent.Add(files[0] + ".gone");
  EXPECT_EQ(recent.Paths(), (std::vector<std::string>{files[3], files[6], files[5], files[4], files[2]}));
  // The caption is an ampersand accelerator with the list position from 1 and the file name alone.
  EXPECT_EQ(recent.Caption(0), "&1 recent3.plt");
  // The list's section already holds Count=9 and Path0=old; Save replaces them while the Viewer
  // section stays.
  TIniFile ini(WriteScratchFile("Lumbra32.ini", "[Export3D]\r\nCount=9\r\nPath0=old\r\n[Viewer]\r\nZoom=2\r\n"));
  recent.Save(ini);
  TRecentFiles loaded;
  loaded.Load(TIniFile(ini.Path()));
  EXPECT_EQ(loaded.Paths(), recent.Paths());
  EXPECT_NE(ReadBytes(ini.Path()).find("Zoom=2"), std::string::npos);
  // Read from the file, a path listed again moves to the bottom.
  TRecentFiles duplicated;
  duplicated.Load(TIniFile(WriteScratchFile("Lumbra32.ini", "[Export3D]\r\nCount=3\r\nPath0=a\r\nPath1=b\r\nPath2=a\r\n")));
  EXPECT_EQ(duplicated.Paths(), (std::vector<std::string>{"b", "a"}));
}

// The suite's shared files keep every line of the other programs byte for
// byte, and are written only when a value of ours changed.
TEST(SharedIniFiles, KeepEveryOtherLineAndAreWrittenOnlyOnChange) {
  // Lines the reader must keep byte for byte: a comment, a key outside any section, a line without
  // an equals sign and a section header with no closing bracket.
  const std::string others = "; the viewer's settings\r\nLoose=1\r\nno equals sign here\r\n[Viewer\r\nZoom=2\r\n"
                             "[Export3D]\r\nCount=1\r\n; a comment in the list\r\nPath0=";
  const std::string plot = WriteScratchFile("listed.plt", "Z");
  // Once with the last line ending in CR LF, once with no line end after it.
  for (const std::string ending : {"\r\n", ""}) {
    const std::string text = others + plot + ending;
    const std::string path = WriteScratchFile("Shared.ini", text);
    TRecentFiles recent;
    recent.Load(TIniFile(path));
    EXPECT_EQ(recent.Paths(), std::vector<std::string>{plot});
    std::filesystem::remove(path);
    // The file the list was read from now points nowhere writable, so any write back to it would
    // fail.
    std::filesystem::create_symlink("/nonexistent/dir/never-written", path);  // a write would fail
    TIniFile unchanged(WriteScratchFile("Shared.ini.copy", text));
    recent.Save(unchanged);  // nothing changed: nothing written
    EXPECT_EQ(ReadBytes(unchanged.Path()), text);
    // Save found every value already equal, so the file reports no change.
    EXPECT_FALSE(unchanged.Changed());
    const std::string other = WriteScratchFile("other.plt", "Z");
    recent.Add(other);
    TIniFile changed(unchanged.Path());
    recent.Save(changed);
    // Count becomes 2, the new file is Path0 and the old one Path1, the comment in the list keeps
    // its place, and a file that had no final line end gains one.
    EXPECT_EQ(ReadBytes(changed.Path()),
              "; the viewer's settings\r\nLoose=1\r\nno equals sign here\r\n[Viewer\r\nZoom=2\r\n"
              "[Export3D]\r\nCount=2\r\n; a comment in the list\r\nPath0=" + other + "\r\nPath1=" + plot + ending +
                  (ending.empty() ? "\r\n" : ""));
    std::filesystem::remove(path);
  }
  // A count beyond any list reads only what there is.
  TRecentFiles huge;
  // Count at the largest 32-bit int; only the one Path entry present is read.
  huge.Load(TIniFile(WriteScratchFile("Huge.ini", "[Export3D]\r\nCount=2147483647\r\nPath0=" + plot + "\r\n")));
  EXPECT_EQ(huge.Paths(), std::vector<std::string>{plot});
}

}  // namespace
