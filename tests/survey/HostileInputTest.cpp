// Damaged, extreme and unusual input: every read and every drawing of it
// ends in a clear report or a bounded, finite drawing, and no file of the
// user is lost.

#include <gtest/gtest.h>

#include <sys/stat.h>

#include <chrono>
#include <cmath>
#include <csignal>
#include <filesystem>
#include <fstream>
#include <set>
#include <thread>
#include <vector>

#include "app/AppContext.h"
#include "dom/FileLibrary.h"
#include "dom/XMLDocLibrary.h"
#include "support/IniFile.h"
#include "support/MappedFile.h"
#include "support/NumberText.h"
#include "support/SafeFile.h"
#include "support/TestSupport.h"

namespace {

const std::string HostileDir = std::string(QUILLMAP_TEST_DATA_DIR) + "/hostile/";

TEST(HostileInput, EveryFileReadsOrIsRefusedWithItsLine) {
  const struct {
    const char* file;
    bool loads;
    const char* report;  // of a refused file
  } cases[] = {
      {"continued-survey.plt", true, ""},
      {"huge-counts.plt", true, ""},
      {"bare-records.plt", true, ""},
      {"span-1e9.plt", true, ""},
      {"box-1e29.plt", true, ""},
      {"range-1e308.plt", false, "Value out of range\r\nLine: 7 \"L 0 0 0 SR1 P 0 0 0 0 V 1e308"},
      {"coincide-1e17.plt", false, "Value out of range (more than 1e9 feet)\r\nLine: 2 \"NA D 1 1 2001 C"},
      {"span-1e308.plt", false, "Value out of range (more than 1e9 feet)\r\nLine: 3 \"M 0 0 0 SA1"},
  };
  // Each file is read into a fresh plot. A refused file must carry its exact report: the reason,
  // CR LF, then the line number and the start of the offending line.
  for (const auto& c : cases) {
    TRecordingUserInterface ui;
    TPlotState plot;
    TPlotReadResult read = OpenAndReadPlot(plot, HostileDir + c.file, ui);
    EXPECT_EQ(read.Loaded, c.loads) << c.file << ": " << read.ErrorReport;
    if (!c.loads) {
      EXPECT_EQ(read.ErrorReport, c.report) << c.file;
    }
  }
}

TEST(HostileInput, BoxesBeyondAnyCaveGiveWayToTheBoxOfTheVectors) {
  TRecordingUserInterface ui;
  TPlotState plot;
  ASSERT_TRUE(OpenAndReadPlot(plot, HostileDir + "box-1e29.plt", ui).Loaded);
  // The cave box and the first survey's maximum come out as the span of the vectors, from the
  // origin to 10 on the first axis.
  EXPECT_EQ(plot.CaveBox.Min.Vector(), (T3DVector{0, 0, 0}));
  EXPECT_EQ(plot.CaveBox.Max.Vector(), (T3DVector{10, 0, 0}));
  EXPECT_EQ(plot.SurveyArray[0].Max.Vector(), (T3DVector{10, 0, 0}));
}

TEST(HostileInput, ANumberAcrossTheReadBufferReadsAsAnywhereElse) {
  const std::string number = std::string(300, '0') + "10.5";  // 304 characters
  std::string head = "SCave\r\nNA\r\nM 0 0 0 SA\r\nD ";
  // Pad with a comment line so that the number straddles the 64 KiB mark.
  const std::size_t padding = 65536 - 100 - head.size() - 3;
  std::string text = std::string("; ") + std::string(padding, 'x') + "\r\n" + head + number + " 0 0 SB\r\n";
  ASSERT_LT(text.find(number), 65536u);
  ASSERT_GT(text.find(number) + number.size(), 65536u);
  TRecordingUserInterface ui;
  TPlotState plot;
  TPlotReadResult read = OpenAndReadPlot(plot, WriteScratchFile("straddle.plt", text), ui);
  ASSERT_TRUE(read.Loaded) << read.ErrorReport;
  // The D record follows the M record, so its first value lands in the second vector, with the
  // leading zeros adding nothing.
  EXPECT_DOUBLE_EQ(plot.VectorArray[1].Location.North, 10.5);
}

TEST(HostileInput, AFolderIsNoPlotFile) {
  TRecordingUserInterface ui;
  TPlotState plot;
  // The scratch folder is found as the parent of a scratch file.
  const std::string folder = std::filesystem::path(WriteScratchFile("any.plt", "")).parent_path().string();
  try {
    OpenAndReadPlot(plot, folder, ui);
    ADD_FAILURE() << "a folder read as a plot";
  } catch (const std::runtime_error& error) {
    EXPECT_NE(std::string(error.what()).find("Is a directory"), std::string::npos) << error.what();
  }
  // The failed read leaves the plot not loaded.
  EXPECT_FALSE(plot.FileLoaded);
}

// A pipe or a device in the place of a file would block the reader or never
// end: every reader refuses it before opening it.
TEST(HostileInput, PipesAndDevicesAreNoFiles) {
  const std::string folder = std::filesystem::path(WriteScratchFile("any.plt", "")).parent_path().string();
  const std::string fifo = folder + "/pipe.svg";
  ASSERT_EQ(mkfifo(fifo.c_str(), 0600), 0);
  const std::string device = folder + "/zero.svg";
  // A link to /dev/zero reaches a device under an ordinary-looking path.
  std::filesystem::create_symlink("/dev/zero", device);
  for (const std::string& file : {fifo, device}) {
    TRecordingUserInterface ui;
    TPlotState plot;
    // The plot reader throws, and the mapped-file reader must throw with its exact message.
    EXPECT_THROW(OpenAndReadPlot(plot, file, ui), std::runtime_error) << file;
    try {
      TMappedFile mapped(file);
      ADD_FAILURE() << file << " was read";
    } catch (const std::runtime_error& error) {
      EXPECT_EQ(std::string(error.what()), "Cannot open \"" + file + "\": it is not a regular file");
    }
    TIniFile ini(file);  // as no file: nothing read, nothing blocked
    EXPECT_FALSE(ini.Read("Export3D", "Count"));
  }
}

// Documents made to exhaust the parser end in an error naming what is wrong.
TEST(HostileInput, HostileXMLIsRefusedWithItsReason) {
  // a0 is 15 characters and each later entity is ten of the one before, so a9 would expand to 15 ×
  // 10^9 characters.
  std::string entities = "<!ENTITY a0 \"lollollollollol\">";
  for (int i = 1; i <= 9; ++i) {
    entities += "<!ENTITY a" + std::to_string(i) + " \"";
    for (int k = 0; k < 10; ++k) entities += "&a" + std::to_string(i - 1) + ";";
    entities += "\">";
  }
  std::string attributes;
  // The loop runs from 0 to MaxAttributes inclusive, which gives one attribute more than that
  // count.
  for (int i = 0; i <= MaxAttributes; ++i) attributes += " a" + std::to_string(i) + "=\"1\"";
  const int deep = 100000;
  const struct {
    std::string text;
    const char* saying;
  } cases[] = {
      {"<svg>" + std::string(deep * 3, ' ').replace(0, std::string::npos, [&] {
         std::string open;
         for (int i = 0; i < deep; ++i) open += "<g>";
         return open;
       }()) + "</svg>",
       "elements nested deeper than 2000 levels"},
      {"<!DOCTYPE svg [" + entities + "]><svg><g style=\"&a9;\"/></svg>", "entities expand to far more text"},
      {"<svg><g" + attributes + "/></svg>", "more than 10000 attributes"},
  };
  for (const auto& c : cases) {
    TXMLDocument doc;
    try {
      doc.Parse(c.text, "hostile.svg");
      ADD_FAILURE() << c.saying << ": parsed";
    } catch (const TXMLParseError& error) {
      // The message must contain the case's reason; a parse that succeeds is itself a failure.
      EXPECT_NE(std::string(error.what()).find(c.saying), std::string::npos) << error.what();
    }
  }
  // In a text the nesting is kept, and the text is read one level deep.
  TXMLDocument laughs;
  ASSERT_NO_THROW(laughs.Parse("<!DOCTYPE svg [" + entities + "]><svg><text>&a9;</text></svg>", "laughs.svg"));
  std::string once;
  for (int k = 0; k < 10; ++k) once += "&a8;";
  // The text content keeps a9's replacement as written, ten "&a8;" references, without expanding
  // them further.
  EXPECT_EQ(XMLFindNode(laughs, "text").TextContent(), once);
  // Up to the limits a document reads, and an entity's text is given once.
  std::string nested = "<!DOCTYPE svg [<!ENTITY in \"inner\"><!ENTITY out \"[&in;]\">]><svg>";
  // With svg and text around them, MaxElementDepth − 2 groups make the depth exactly
  // MaxElementDepth.
  for (int i = 0; i < MaxElementDepth - 2; ++i) nested += "<g>";
  nested += "<text>&out;</text>";
  for (int i = 0; i < MaxElementDepth - 2; ++i) nested += "</g>";
  TXMLDocument doc;
  ASSERT_NO_THROW(doc.Parse(nested + "</svg>", "deep.svg"));
  // The replacement of out is given as written, with its "&in;" not expanded.
  EXPECT_EQ(XMLFindNode(doc, "text").TextContent(), "[&in;]");
}

TEST(HostileInput, DrawingsOfExtremeCavesAreBoundedAndFinite) {
  // Each file is loaded and exported whole; the text must stay under 2 MB and hold no "nan" or
  // "inf".
  for (const char* file : {"span-1e9.plt", "box-1e29.plt", "continued-survey.plt", "bare-records.plt"}) {
    TRecordingUserInterface ui;
    TAppContext app(ui);
    ASSERT_TRUE(app.LoadPlotFile(HostileDir + file).Loaded) << file;
    app.Settings.Set(TSetting::GridSpacing, 0.1);  // the finest grid on the largest cave
    std::string svg = ExportText(app);
    EXPECT_LT(svg.size(), 2'000'000u) << file;
    EXPECT_EQ(svg.find("nan"), std::string::npos) << file;
    EXPECT_EQ(svg.find("inf"), std::string::npos) << file;
  }
}

TEST(HostileInput, MarginsThatTakeTheWholeSheetLeaveAFiniteDrawing) {
  TRecordingUserInterface ui;
  TAppContext app(ui);
  // Margins of 0.5 are set on a 1 by 1 sheet, and the export must still contain no "nan".
  app.Settings.Set(TSetting::PaperX, 1);
  app.Settings.Set(TSetting::PaperY, 1);
  app.Settings.Set(TSetting::MarginX, 0.5);
  app.Settings.Set(TSetting::MarginY, 0.5);
  ASSERT_TRUE(app.LoadPlotFile(std::string(QUILLMAP_TEST_DATA_DIR) + "/golden/golden.plt").Loaded);
  std::string svg = ExportText(app);
  EXPECT_EQ(svg.find("nan"), std::string::npos);
}

TEST(HostileInput, NoNumberWriterWritesNaNOrInfinity) {
  for (double bad : {std::nan(""), HUGE_VAL, -HUGE_VAL}) {
    std::string out;
    EXPECT_THROW(AppendFixed(out, bad, 2), std::domain_error);
    // The throw comes before anything is appended.
    EXPECT_TRUE(out.empty());
  }
}

TEST(SafeFile, AFailedWriteLeavesTheOldFileAndNoTemporary) {
  const std::string path = WriteScratchFile("drawing.svg", "months of work");
  const std::filesystem::path folder = std::filesystem::path(path).parent_path();
  // Entries are counted before and after, so a leftover temporary would show.
  const auto filesBefore = std::distance(std::filesystem::directory_iterator(folder), {});
  try {
    WriteFileSafely(path, [](std::ostream& out) {
      out << std::string(100000, 'x');
      throw std::runtime_error("disk on fire");
    });
    ADD_FAILURE() << "the failure went unreported";
  } catch (const std::runtime_error& error) {
    // The writer's own exception is reported with the target path in front.
    EXPECT_EQ(std::string(error.what()), "Cannot write \"" + path + "\": disk on fire");
  }
  EXPECT_EQ(ReadBytes(path), "months of work");
  EXPECT_EQ(std::distance(std::filesystem::directory_iterator(folder), {}), filesBefore);
  // After the failed write the old bytes remain, and a later write still goes through.
  WriteFileSafely(path, [](std::ostream& out) { out << "new"; });
  EXPECT_EQ(ReadBytes(path), "new");
}

TEST(SafeFile, RefusesFoldersDevicesAndTheInput) {
  const std::string input = WriteScratchFile("input.plt", "plot");
  const std::string folder = std::filesystem::path(input).parent_path().string();
  // RefusedOutput gives the reason a path may not be written, or an empty string when it may. The
  // input is recognised even when spelled with "/./".
  EXPECT_EQ(RefusedOutput(folder), "it is a folder");
  EXPECT_EQ(RefusedOutput("/dev/null"), "it is not a regular file");
  EXPECT_EQ(RefusedOutput(input, input), "it is the input file");
  EXPECT_EQ(RefusedOutput(folder + "/./input.plt", input), "it is the input file");
  EXPECT_EQ(RefusedOutput(folder + "/new.svg", input), "");
  EXPECT_THROW(WriteFileSafely("/dev/null", [](std::ostream& out) { out << "x"; }), std::runtime_error);
}

TEST(SafeFile, ATerminatedWriteLeavesNoTemporary) {
  const std::string path = WriteScratchFile("killed.svg", "old");
  const std::filesystem::path folder = std::filesystem::path(path).parent_path();
  const auto filesBefore = std::distance(std::filesystem::directory_iterator(folder), {});
  // The child installs the cleanup before writing and is killed mid-write. The parent then finds
  // the old bytes and the same entry count.
  EXPECT_EXIT(
      {
        InstallTemporaryFileCleanup();
        WriteFileSafely(path, [](std::ostream& out) {
          out << std::string(200000, 'x');
          std::raise(SIGTERM);
        });
      },
      testing::KilledBySignal(SIGTERM), "");
  EXPECT_EQ(ReadBytes(path), "old");
  EXPECT_EQ(std::distance(std::filesystem::directory_iterator(folder), {}), filesBefore);
}

// A stop between the backups and the rename: the drawing's path still holds
// the old drawing, and the backup holds it too.
TEST(SafeFile, AStopBetweenBackupAndRenameLeavesTheOldFileInPlace) {
  const std::string path = WriteScratchFile("stopped.svg", "old");
  EXPECT_EXIT(
      {
        InstallTemporaryFileCleanup();
        WriteFileSafely(
            path, [](std::ostream& out) { out << "new"; },
            [&] {
              // The third argument runs after the new text is written and before the rename, so
              // the stop falls between the backup and the replacement.
              MultiLevelBackup(path, "bak", 4);
              std::raise(SIGTERM);
            });
      },
      testing::KilledBySignal(SIGTERM), "");
  EXPECT_EQ(ReadBytes(path), "old");
  // The backup name swaps the four-character ".svg" for ".bak1".
  EXPECT_EQ(ReadBytes(path.substr(0, path.size() - 4) + ".bak1"), "old");
}

// Writers of one file at once wait for each other: every result is either
// the file or one of its backups.
TEST(SafeFile, ConcurrentWritesOfOneFileLoseNothing) {
  const std::string path = WriteScratchFile("shared.svg", "first");
  const std::string stem = path.substr(0, path.size() - 4);
  {
    // The jthreads join when the block ends, so every writer has finished before the files are
    // read.
    std::vector<std::jthread> writers;
    for (int n = 0; n < 4; ++n)
      writers.emplace_back([&, n] {
        WriteFileSafely(
            path,
            [n](std::ostream& out) {
              std::this_thread::sleep_for(std::chrono::milliseconds(20));
              out << "writer " << n;
            },
            [&] {
              MultiLevelBackup(path, "bak", 4);
              std::this_thread::sleep_for(std::chrono::milliseconds(20));
            });
      });
  }
  std::set<std::string> kept{ReadBytes(path)};
  for (int level = 1; level <= 4; ++level) kept.insert(ReadBytes(stem + ".bak" + std::to_string(level)));
  // Four backup levels and the file give five places for the five contents, so each content must
  // appear exactly once for nothing to be lost.
  EXPECT_EQ(kept, (std::set<std::string>{"first", "writer 0", "writer 1", "writer 2", "writer 3"}));
}

// Through a symbolic link the file it points to is written, and its backup
// is a copy of the old content, not a second link; long names still fit.
TEST(SafeFile, WritesThroughLinksAndUnderLongNames) {
  const std::string target = WriteScratchFile("real.svg", "old");
  const std::string link = std::filesystem::path(target).parent_path().string() + "/link.svg";
  std::filesystem::create_symlink(target, link);
  WriteFileSafely(link, [](std::ostream& out) { out << "new"; }, [&] { MultiLevelBackup(link, "bak", 4); });
  // The link stays a link, the target takes the new bytes, and the backup is a plain file with the
  // old ones.
  EXPECT_TRUE(std::filesystem::is_symlink(link));
  EXPECT_EQ(ReadBytes(target), "new");
  const std::string backup = link.substr(0, link.size() - 4) + ".bak1";
  EXPECT_FALSE(std::filesystem::is_symlink(backup));
  EXPECT_EQ(ReadBytes(backup), "old");
  // 250 characters plus ".svg" make a 254-character name.
  const std::string longName = WriteScratchFile(std::string(250, 'n') + ".svg", "");
  EXPECT_NO_THROW(WriteFileSafely(longName, [](std::ostream& out) { out << "x"; }));
  EXPECT_EQ(ReadBytes(longName), "x");
}

}  // namespace
