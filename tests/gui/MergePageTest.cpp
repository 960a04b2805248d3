// The Merge / Morph page, the Graphs dialog and the SVG tree viewer, driven
// as a person would, offscreen.

#include <gtest/gtest.h>

#include <QApplication>
#include <QGroupBox>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTableWidget>
#include <QTest>
#include <algorithm>
#include <filesystem>

#include "GraphsDialog.h"
#include "GuiTestSupport.h"
#include "MainWindow.h"
#include "MergePanel.h"
#include "PlotWindowWidget.h"
#include "SVGTreeDialog.h"
#include "support/TestSupport.h"

namespace {

using S = TSetting;

// Two levels up from the test data folder into the examples folder.
const QString Sample = QString(QUILLMAP_TEST_DATA_DIR) + "/../../examples/blue-spring.plt";

// The golden plot exported under other settings than the window's defaults.
std::string OtherTarget() {
  // Exported once per test process through a static local and shared by every test that uses it. A
  // window-less context with a quiet interface does the export at ratio 750 and yaw 30.
  static const std::string file = [] {
    TRecordingUserInterface quiet;
    TAppContext exporter(quiet);
    exporter.LoadPlotFile(Sample.toStdString());
    exporter.Settings.Set(S::Ratio, 750);
    exporter.Settings.Set(S::Yaw, 30);
    const std::string path = WriteScratchFile("other.svg", "");
    exporter.ExportSVG(path);
    return path;
  }();
  return file;
}

// Each test gets a fresh window. `panel` refers into `window`, so it is declared after it.
struct TMergePageFixture : ::testing::Test {
  template <typename Widget>
  Widget* Find(const char* name) {
    auto* widget = window.findChild<Widget*>(name);
    EXPECT_NE(widget, nullptr) << name;
    return widget;
  }
  // The rows whose target field is highlighted, by caption.
  std::vector<QString> Highlighted() {
    auto* grid = Find<QTableWidget>("ReferenceGrid");
    std::vector<QString> rows;
    for (int row = 0; row < grid->rowCount(); ++row)
      if (grid->item(row, 0) && grid->item(row, 0)->background().color() == ToQColor(RefHighlightColor))
        rows.push_back(grid->verticalHeaderItem(row)->text());
    return rows;
  }
  void Click(const char* button) { QTest::mouseClick(Find<QPushButton>(button), Qt::LeftButton); }

  TRecordingQtUserInterface ui;
  TMainWindow window{ui};
  TMergePanel& panel = window.MergePanel();
};

TEST_F(TMergePageFixture, LoadsATargetMatchesItAndMergesWithBackups) {
  window.LoadPlotFile(Sample);
  window.App().Settings.Set(S::ShowCompatibilityOptions, 0);
  AnswerNextFileDialog(QString::fromStdString(OtherTarget()));
  Click("LoadTargetBtn");
  // The field shows only the target's file name, not its folder.
  EXPECT_EQ(Find<QLineEdit>("TargetDis")->text(), "other.svg");
  auto* grid = Find<QTableWidget>("ReferenceGrid");
  EXPECT_EQ(grid->horizontalHeaderItem(0)->text(), "Target");
  EXPECT_FALSE(grid->item(0, 0)->text().isEmpty());
  EXPECT_FALSE(grid->item(0, 1)->text().isEmpty());
  // Before matching, six rows are highlighted, from Rotation to Center-Y.
  EXPECT_EQ(Highlighted(), (std::vector<QString>{" Rotation:", " Scale:", " Frame-X:", " Frame-Y:", " Center-X:", " Center-Y:"}));

  // Matching takes the target's values, leaving no row highlighted and the ratio at the target's
  // 750.
  Click("MatchTargetBtn");
  QApplication::processEvents();
  EXPECT_EQ(Highlighted(), std::vector<QString>{}) << grid->item(2, 0)->text().toStdString();
  EXPECT_EQ(window.App().Settings.Value(S::Ratio), 750);

  // Show Target draws the target's shots on the map.
  Find<QCheckBox>("ShowTargetChk")->setChecked(true);
  EXPECT_GT(window.Preview().TargetShots().size(), 10u);

  const std::string output = WriteScratchFile("blue-spring_Mrg.svg", "an older merge");
  // Drops the 4 characters of ".svg" and adds ".bak". The backups are then told apart by a number
  // after it.
  const std::string backup = output.substr(0, output.size() - 4) + ".bak";
  // Two merges onto a file that already has content. Afterwards the original bytes must be in the
  // ".bak2" file, and a ".bak1" file must exist.
  for (int run = 0; run < 2; ++run) {
    AnswerNextFileDialog(QString::fromStdString(output));
    Click("MergeBtn");
  }
  EXPECT_EQ(ui.messages, std::vector<std::string>{});
  EXPECT_EQ(ReadBytes(backup + "2"), "an older merge");
  EXPECT_TRUE(std::filesystem::exists(backup + "1"));
  // The merged output contains the node with the id `w2d_Vectors`.
  EXPECT_NE(ReadBytes(output).find("w2d_Vectors"), std::string::npos);
  // The report reaches the processing log; the fit shows in the status line.
  EXPECT_TRUE(std::ranges::any_of(window.App().Log.Lines(), [](const std::string& line) { return line.starts_with("Fit: median"); }));
  EXPECT_TRUE(Find<QLabel>("StatusDis2")->text().startsWith(" Written to " + QString::fromStdString(output) + "; Fit: median"))
      << Find<QLabel>("StatusDis2")->text().toStdString();
  EXPECT_EQ(QApplication::overrideCursor(), nullptr);  // the busy cursor is back
}

// A drawing with a layer of the surveyor's own: the page offers it to warp,
// and the status line names it when it is left as drawn.
TEST_F(TMergePageFixture, OffersTheLayersOfYourOwnToWarp) {
  window.LoadPlotFile(Sample);
  window.App().Settings.Set(S::ShowCompatibilityOptions, 0);
  // The box of own layers stays hidden until a target with such a layer is loaded.
  EXPECT_TRUE(Find<QGroupBox>("OwnLayers")->isHidden());
  AnswerNextFileDialog(QString(QUILLMAP_TEST_DATA_DIR) + "/artwork/blue-spring-artwork.svg");
  Click("LoadTargetBtn");
  EXPECT_FALSE(Find<QGroupBox>("OwnLayers")->isHidden());
  auto* check = Find<QCheckBox>("Warp_layer1");
  ASSERT_NE(check, nullptr);
  EXPECT_EQ(check->text(), "My walls (layer1), 1 elements");
  // An own layer starts unchecked, so it is left as drawn unless chosen.
  EXPECT_FALSE(check->isChecked());
  Click("MatchTargetBtn");
  Click("DebugMergeBtn");
  EXPECT_TRUE(Find<QLabel>("StatusDis2")->text().contains("not warped: My walls (1)"))
      << Find<QLabel>("StatusDis2")->text().toStdString();
  check->setChecked(true);
  // Checking the box records the layer's id in the merge state at once.
  EXPECT_EQ(window.App().Merge.WarpLayers, std::vector<std::string>{"layer1"});
  Click("DebugMergeBtn");
  EXPECT_FALSE(Find<QLabel>("StatusDis2")->text().contains("not warped"));
}

// A drawing made at other settings: Merge/Morph/Save asks first, and Cancel
// writes nothing.
TEST_F(TMergePageFixture, AsksBeforeMergingADrawingMadeAtOtherSettings) {
  window.LoadPlotFile(Sample);
  window.App().Settings.Set(S::ShowCompatibilityOptions, 0);
  AnswerNextFileDialog(QString::fromStdString(OtherTarget()));
  Click("LoadTargetBtn");
  // The recording interface answers the next question with Cancel.
  ui.choice = TAnswer::Cancel;
  const std::string output = WriteScratchFile("asked_Mrg.svg", "untouched");
  AnswerNextFileDialog(QString::fromStdString(output));
  Click("MergeBtn");
  ASSERT_FALSE(ui.messages.empty());
  EXPECT_NE(ui.messages.back().find("Match Target first?"), std::string::npos) << ui.messages.back();
  EXPECT_EQ(ReadBytes(output), "untouched");
}

TEST_F(TMergePageFixture, GuardsItsCommandsWithoutAPlotOrTarget) {
  panel.LoadSVGTarget();
  panel.MatchTarget();
  panel.MergeMorphSave();
  // Each of the three commands refuses with the same message while no plot is loaded.
  EXPECT_EQ(ui.messages, std::vector<std::string>(3, "No Plot File Loaded."));
  ui.messages.clear();
  window.LoadPlotFile(Sample);
  panel.MatchTarget();
  panel.DebugMerge();
  ASSERT_EQ(ui.messages.size(), 2u);
  // `rfind` at position 0 tests that the message begins with the text.
  EXPECT_EQ(ui.messages[0].rfind("No Target File Loaded - Nothing to Match", 0), 0u);
  EXPECT_EQ(ui.messages[1].rfind("No Target File Loaded - Nothing to Merge", 0), 0u);
  // A target that is no drawing: the validation's warning, no target, the busy cursor back.
  ui.messages.clear();
  // The closing `</svg>` comes while `<g>` is still open, so the XML is not well formed.
  const std::string broken = WriteScratchFile("broken.svg", "<svg><g></svg>");
  // Opening fails, leaves no target loaded and gives one warning.
  EXPECT_FALSE(window.OpenPltOrSVG(QString::fromStdString(broken)));
  ASSERT_EQ(ui.messages.size(), 1u);
  EXPECT_EQ(ui.messages[0].rfind("1 XML Syntax Errors Found", 0), 0u);
  EXPECT_FALSE(window.App().Merge.TargetLoaded);
  EXPECT_EQ(QApplication::overrideCursor(), nullptr);
}

TEST_F(TMergePageFixture, ShiftControlClickOnTheMorphGroupTogglesDebugMerge) {
  auto* debug = Find<QPushButton>("DebugMergeBtn");
  auto* group = Find<QWidget>("MorphParameters");
  EXPECT_TRUE(debug->isHidden());
  // Shift alone does not show the button.
  QTest::mouseClick(group, Qt::LeftButton, Qt::ShiftModifier);
  EXPECT_TRUE(debug->isHidden());
  // Each click with Shift and Ctrl together flips the button between shown and hidden.
  QTest::mouseClick(group, Qt::LeftButton, Qt::ShiftModifier | Qt::ControlModifier);
  EXPECT_FALSE(debug->isHidden());
  QTest::mouseClick(group, Qt::LeftButton, Qt::ShiftModifier | Qt::ControlModifier);
  EXPECT_TRUE(debug->isHidden());
}

TEST_F(TMergePageFixture, GraphsListThePairsAndTheirDetails) {
  window.LoadPlotFile(Sample);
  ASSERT_TRUE(window.OpenPltOrSVG(QString::fromStdString(OtherTarget())));
  // Opening an SVG file brings the merge page to the front.
  EXPECT_EQ(window.Views().currentWidget(), &panel);
  TGraphsDialog& graphs = window.GraphsDialog();
  graphs.ShowGraphsDlg();
  QAbstractItemModel* model = graphs.PairsGrid()->model();
  EXPECT_EQ(model->rowCount(), 24);  // 25 rows with the heading, until the first listing
  // Listing the graphs fills the grid with more rows than the 24 shown before.
  QTest::mouseClick(graphs.findChild<QPushButton*>("DisplayGraphsBtn"), Qt::LeftButton);
  ASSERT_GT(model->rowCount(), 10);
  EXPECT_EQ(model->headerData(1, Qt::Horizontal).toString(), "From");
  // Every plot shot finds its partner in a target exported from the same plot.
  for (int row = 0; row < window.App().Merge.BaseGraph.EdgeCount(); ++row) {
    EXPECT_FALSE(model->index(row, 3).data().toString().isEmpty()) << row;
    EXPECT_EQ(model->index(row, 1).data(), model->index(row, 3).data()) << row;
  }
  // Row 1 is both selected and passed to the details, so the two agree.
  graphs.PairsGrid()->selectRow(1);
  graphs.ShowDetails(1);
  const QString details = graphs.DetailsMemo()->toPlainText();
  EXPECT_TRUE(details.startsWith("Plot File\n---------\nFrom: ")) << details.toStdString();
  // The target drawn turned by 30 degrees at 1:750 (to the rounding of its numbers).
  EXPECT_TRUE(details.contains("Rotation: 29.99") || details.contains("Rotation: 30.00")) << details.toStdString();
  // 7 is the length of "Ratio: ". The number runs from there to the end of its line and must be
  // within 1 of 750.
  const qsizetype ratioAt = details.indexOf("Ratio: ");
  ASSERT_GE(ratioAt, 0) << details.toStdString();
  EXPECT_NEAR(details.mid(ratioAt + 7).section('\n', 0, 0).toDouble(), 750, 1) << details.toStdString();
}

TEST_F(TMergePageFixture, TreeViewerFindsNodesOfBothDocuments) {
  window.LoadPlotFile(Sample);
  ASSERT_TRUE(window.OpenPltOrSVG(QString::fromStdString(OtherTarget())));
  TSVGTreeDialog& trees = window.SVGTreeDialog();
  // Both trees must be filled before the loop searches them.
  ASSERT_TRUE(trees.FillTrees());
  for (auto side : {TSVGTreeDialog::Source, TSVGTreeDialog::Target}) {
    TSVGTreeModel* model = trees.Model(side);
    const QModelIndex root = model->RootIndex();
    EXPECT_EQ(root.data().toString(), "blue-spring");
    EXPECT_EQ(model->index(0, 0, root).data().toString(), "Nm:  Id: Tp:Document");
    trees.Tree(side)->setCurrentIndex(root);
    // The upper-case text still finds the node `w2d_Vectors`, and the found node is opened.
    ASSERT_TRUE(trees.FindInTree(side, "W2D_VECTORS", true));
    EXPECT_EQ(trees.Tree(side)->currentIndex().data().toString(), "Nm: g Id:w2d_Vectors Tp:Element");
    EXPECT_TRUE(trees.Tree(side)->isExpanded(trees.Tree(side)->currentIndex()));
    // With false the search runs back toward the top: it reaches the Document node, then the root.
    // A further search from the root finds nothing.
    EXPECT_TRUE(trees.FindInTree(side, "Tp:Document", false));
    EXPECT_TRUE(trees.FindInTree(side, "blue-spring", false));  // up to the top node
    EXPECT_FALSE(trees.FindInTree(side, "blue-spring", false));
  }
  trees.Tree(TSVGTreeDialog::Target)->setCurrentIndex(trees.Model(TSVGTreeDialog::Target)->RootIndex());
  // The root node carries no XML of its own, so a message is shown instead.
  trees.ShowSelectedXML(TSVGTreeDialog::Target);
  EXPECT_EQ(ui.messages, std::vector<std::string>{"No XML Data"});
}

}  // namespace
