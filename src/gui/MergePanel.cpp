/*
 * Builds the merge page's widgets and ties them to the application context. The reference table is
 * filled from the context's comparison of target and survey, the buttons run the context's load,
 * match and merge commands, and the target overlay goes to the preview widget. Each command
 * catches its exceptions and hands them to the user interface's Failed, except
 * LoadAnalizeMergeTarget, which rethrows to its caller. Plot updates from the context reach the
 * table only through ScheduleRefresh, which folds a burst of updates into one deferred refresh and
 * waits while a command is busy. The overlay is recomputed after each load and merge and on each
 * toggle of Show Target.
 */
#include "MergePanel.h"

#include <QDir>
#include <QFileDialog>
#include <QFileInfo>
#include <QFormLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLocale>
#include <QMouseEvent>
#include <QTimer>
#include <QVBoxLayout>

#include <algorithm>

#include "CompatibilityDialog.h"
#include "WidgetHelpers.h"
#include "export/QMColors.h"
#include "merge/QMGraph.h"
#include "merge/UnwarpedLayers.h"

namespace {

using S = TSetting;

}  // namespace

TMergePanel::TMergePanel(TAppContext& app, TSettingWidgets& bindings, TQtUserInterface& ui, TPlotWindowWidget& preview,
                         QWidget* parent)
    : QWidget(parent), app_(app), bindings_(bindings), ui_(ui), preview_(preview) {
  // Twelve rows, one per reference value, with the target in column 0 and the current survey in
  // column 1; the cells are display only.
  reference_ = new QTableWidget(12, 2);
  reference_->setObjectName("ReferenceGrid");
  reference_->setHorizontalHeaderLabels({"Target", "Source"});
  reference_->horizontalHeader()->setSectionResizeMode(QHeaderView::Stretch);
  reference_->setEditTriggers(QAbstractItemView::NoEditTriggers);
  reference_->setSelectionMode(QAbstractItemView::NoSelection);
  reference_->verticalHeader()->setDefaultSectionSize(22);
  reference_->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
  // The fixed height is the header, plus 12 rows of 22 pixels (264), plus the frame on both sides.
  // With the scroll bar off, this shows exactly the twelve rows.
  reference_->setFixedHeight(reference_->horizontalHeader()->sizeHint().height() + 12 * 22 + 2 * reference_->frameWidth());
  auto* referenceLayout = new QVBoxLayout;
  referenceLayout->addWidget(reference_);

  // Debug Merge starts hidden; a Ctrl+Shift click on the morph group shows or hides it (see
  // eventFilter).
  debugMerge_ = Button("Debug Merge", this, [this] { DebugMerge(); }, "DebugMergeBtn");
  debugMerge_->hide();
  auto* buttons = new QHBoxLayout;
  for (QPushButton* button : {Button("Load SVG Target", this, [this] { LoadSVGTarget(); }, "LoadTargetBtn"),
                              Button("Match Target", this, [this] { MatchTarget(); }, "MatchTargetBtn"),
                              Button("Merge/Morph/Save", this, [this] { MergeMorphSave(); }, "MergeBtn"), debugMerge_})
    buttons->addWidget(button);

  targetName_ = new QLineEdit;
  targetName_->setObjectName("TargetDis");
  targetName_->setReadOnly(true);
  showTarget_ = new QCheckBox("Show Target");
  showTarget_->setObjectName("ShowTargetChk");
  showTarget_->setToolTip("Draw the target's shot lines on the map, to see how far the survey moved");
  // Toggling redraws the overlay at once instead of waiting for a plot update.
  connect(showTarget_, &QCheckBox::toggled, this, [this] { ShowTargetShots(); });
  auto* checks = new QHBoxLayout;
  checks->addWidget(bindings.Create(S::ShowCompatibilityOptions));
  checks->addWidget(showTarget_);
  checks->addStretch();

  auto* morph = new QFormLayout;
  for (S spin : {S::MorphA, S::MorphB, S::MorphP, S::MorphN}) morph->addRow(bindings.Caption(spin), bindings.Create(spin));
  morphGroup_ = Group("Morph Parameters", morph);
  morphGroup_->setObjectName("MorphParameters");
  // The panel watches mouse presses on this group only for the hidden Debug Merge toggle.
  morphGroup_->installEventFilter(this);
  // Holds one check box per target layer; it stays empty and hidden until ListOwnLayers fills it
  // for a loaded target.
  ownLayers_ = Group("Layers To Warp", new QVBoxLayout);
  ownLayers_->setObjectName("OwnLayers");
  ownLayers_->hide();

  // The page scrolls rather than hold the window larger than a small screen.
  auto* content = new QWidget;
  auto* layout = new QVBoxLayout(content);
  auto* page = new QVBoxLayout(this);
  page->setContentsMargins(0, 0, 0, 0);
  page->addWidget(Scrolled(content));
  layout->addWidget(Group("Reference Values", referenceLayout));
  layout->addLayout(buttons);
  layout->addWidget(targetName_);
  layout->addLayout(checks);
  layout->addWidget(morphGroup_);
  layout->addWidget(ownLayers_);
  layout->addStretch();

  // Fills the table at once if a plot is already loaded; otherwise the call returns without
  // touching it.
  DisplaySVGComparision();
  // Many settings change at once (Match Target): one refresh for them all.
  app_.OnUpdatePlot([this] { ScheduleRefresh(); });
}

void TMergePanel::ScheduleRefresh() {
  // refreshPending_ keeps at most one timer queued, so any further update before it fires adds
  // nothing.
  if (refreshPending_) return;
  refreshPending_ = true;
  // A load or merge lets the window paint while it works: the refresh,
  // which reads the target, waits until it is done.
  QTimer::singleShot(ui_.Busy() ? 100 : 0, this, [this] {
    refreshPending_ = false;
    // A command that began after scheduling makes the timer queue itself again, polling every 100
    // ms, rather than read a half-loaded target. The flag is cleared first so that this re-queue
    // is allowed.
    if (ui_.Busy()) return ScheduleRefresh();
    try {
      DisplaySVGComparision();
    } catch (const std::exception& error) {
      ui_.Failed(error);
    }
  });
}

void TMergePanel::DisplaySVGComparision() {
  if (!app_.Plot.FileLoaded) return;
  // The merge state is read before the comparison runs. A target already merged then gets its
  // overlay redone after the table data is built.
  const bool reloads = app_.Merge.TargetLoaded && app_.Merge.MergeMorph;
  QLocale locale;
  // The panel's texts are UTF-8: the target's name comes from its document.
  const TRefComparison comparison = app_.CompareSVGFiles(
      [&locale](double value, int decimals) { return locale.toString(value, 'f', decimals).toStdString(); });
  if (reloads) ShowTargetShots();
  for (std::size_t row = 0; row < comparison.Rows.size(); ++row) {
    const TRefComparison::TRow& field = comparison.Rows[row];
    const int r = static_cast<int>(row);
    // Each refresh makes new items; setItem takes ownership and deletes the item it replaces.
    reference_->setVerticalHeaderItem(r, new QTableWidgetItem(QString::fromStdString(field.Caption)));
    auto* target = new QTableWidgetItem(QString::fromStdString(field.TargetText));
    // A target cell is highlighted only when there is a target and that row differs; otherwise it
    // is white. The black text keeps it readable on either background, whatever the theme.
    target->setBackground(comparison.HasTarget && field.Differs ? ToQColor(RefHighlightColor) : QColor(Qt::white));
    target->setForeground(QColor(Qt::black));
    reference_->setItem(r, 0, target);
    reference_->setItem(r, 1, new QTableWidgetItem(QString::fromStdString(field.SourceText)));
  }
}

void TMergePanel::LoadSVGTarget() {
  if (!app_.IsFileLoaded()) return;
  // When the option is ticked, the compatibility dialog runs modally before the file is chosen.
  if (app_.Settings.Checked(S::ShowCompatibilityOptions)) TCompatibilityDialog(bindings_, this).exec();
  QFileDialog dialog(this, "Open SVG File", QDir::currentPath(), "SVG Files (*.svg);;XML Files (*.xml);;All Files (*)");
  dialog.setFileMode(QFileDialog::ExistingFile);
  if (dialog.exec() != QDialog::Accepted) return;
  try {
    // value(0) yields an empty name if the dialog returned no file.
    LoadAnalizeMergeTarget(dialog.selectedFiles().value(0));
  } catch (const std::exception& error) {
    ui_.Failed(error);
  }
}

void TMergePanel::LoadAnalizeMergeTarget(const QString& fileName) {
  const QFileInfo file(fileName);
  // The old name is cleared first, so a failed load leaves no stale name on show.
  targetName_->clear();
  try {
    // The busy guard ends with this block, before the widgets are updated for the new target.
    TBusyGuard busy(ui_);
    app_.LoadMergeTarget(ToCore(file.absoluteFilePath()));
  } catch (...) {
    // A failed load clears the overlay; the error then goes on to the caller (LoadSVGTarget
    // reports it).
    ShowTargetShots();  // no target any more
    throw;
  }
  targetName_->setText(file.fileName());
  ListOwnLayers();
  ShowTargetShots();
  DisplaySVGComparision();
}

void TMergePanel::ListOwnLayers() {
  QLayout* list = ownLayers_->layout();
  // Deletes the previous target's check boxes and their layout items.
  while (QLayoutItem* item = list->takeAt(0)) {
    delete item->widget();
    delete item;
  }
  std::vector<std::string>& warp = app_.Merge.WarpLayers;
  const std::vector<TUnwarpedLayer> layers = FindUnwarpedLayers(app_.Merge.TargetDoc, {});
  // Drops remembered ids the new target lacks, so ids that remain keep their tick. Example:
  // WarpLayers {"a","x"} and target layers a, b give {"a"}, with box a ticked and b unticked.
  std::erase_if(warp, [&](const std::string& id) {
    return std::none_of(layers.begin(), layers.end(), [&](const TUnwarpedLayer& layer) { return layer.Id == id; });
  });
  for (const TUnwarpedLayer& layer : layers) {
    // A labelled layer shows as "Label (Id)" and an unlabelled one by its id; the element count
    // follows.
    const std::string name = layer.Label.empty() ? layer.Id : layer.Label + " (" + layer.Id + ")";
    auto* check = new QCheckBox(QString::fromStdString(name + ", " + std::to_string(layer.Elements) + " elements"));
    check->setObjectName(QString::fromStdString("Warp_" + layer.Id));
    check->setToolTip("Warp this layer like the walls; unticked, its artwork stays where it was drawn");
    check->setChecked(std::find(warp.begin(), warp.end(), layer.Id) != warp.end());
    // Erasing before pushing keeps each id at most once in WarpLayers, however often the box is
    // toggled.
    connect(check, &QCheckBox::toggled, this, [this, id = layer.Id](bool on) {
      std::vector<std::string>& layers = app_.Merge.WarpLayers;
      std::erase(layers, id);
      if (on) layers.push_back(id);
    });
    list->addWidget(check);
  }
  ownLayers_->setVisible(!layers.empty());
}

void TMergePanel::MatchTarget() {
  if (!app_.IsFileLoaded()) return;
  try {
    app_.MatchTargetCommand();  // the settings it changes refresh the panel
  } catch (const std::exception& error) {
    ui_.Failed(error);
  }
}

void TMergePanel::MergeMorphSave() {
  if (!app_.IsFileLoaded()) return;
  const QFileInfo plot(FromCore(app_.Plot.PlotFile));
  QFileDialog dialog(this, "Save Merged Files As SVG ", QDir::currentPath(), "SVG Files (*.svg);;All Files (*)");
  dialog.setAcceptMode(QFileDialog::AcceptSave);
  dialog.setDefaultSuffix("svg");
  // Suggests the plot's base name with "_Mrg.svg"; for example "Cave.plt" becomes "Cave_Mrg.svg".
  dialog.selectFile(plot.completeBaseName() + "_Mrg.svg");
  if (dialog.exec() != QDialog::Accepted) return;
  RunMerge(ToCore(dialog.selectedFiles().value(0)));
}

void TMergePanel::DebugMerge() {
  // An empty output name asks DoMorphMerge for the merge in memory only.
  if (app_.IsFileLoaded()) RunMerge("");
}

void TMergePanel::RunMerge(const std::string& output) {
  try {
    app_.DoMorphMerge(output);
  } catch (const std::exception& error) {
    ui_.Failed(error);
  }
  // Runs after a failed merge as well, so the overlay follows whatever merge state the attempt
  // left.
  ShowTargetShots();
}

// The overlay shows the target as loaded from its file, not as merged.
void TMergePanel::ShowTargetShots() {
  const TMergeState& merge = app_.Merge;
  // The overlay shows only when ticked, with a target loaded and not yet merged; an empty vector
  // clears it.
  const bool show = showTarget_->isChecked() && merge.TargetLoaded && !merge.MergeMorph;
  preview_.SetTargetShots(show ? SurveyShotLines(merge.TargetDoc) : std::vector<T2DLine>{});
}

bool TMergePanel::eventFilter(QObject* watched, QEvent* event) {
  if (watched == morphGroup_ && event->type() == QEvent::MouseButtonPress) {
    const auto modifiers = static_cast<QMouseEvent*>(event)->modifiers();
    // Ctrl+Shift press toggles Debug Merge; the event still goes on to the group.
    if ((modifiers & Qt::ShiftModifier) && (modifiers & Qt::ControlModifier)) debugMerge_->setHidden(!debugMerge_->isHidden());
  }
  return QWidget::eventFilter(watched, event);
}
