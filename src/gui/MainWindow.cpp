/*
 * Builds the program's main window: a left pane of settings tabs whose widgets come from
 * bindings_, which ties each one to a setting in app_.Settings, and a right pane with the map
 * preview, the merge panel and a pointer read-out. The window listens to the settings so that it
 * can redraw the colour swatches, fit margins to the sheet and resize the preview when the
 * magnification changes. The preview's zoom and pan come through eventFilter and ZoomAbout. Tool
 * dialogs are created on first request and kept. The window's size and place are read from the
 * user defaults file and written back on close. The recent-files list is loaded in the constructor
 * and saved in the destructor.
 */
#include "MainWindow.h"

#include <algorithm>
#include <cmath>
#include <utility>

#include <QApplication>
#include <QDir>
#include <QFileDialog>
#include <QFileInfo>
#include <QFormLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QMenuBar>
#include <QMessageBox>
#include <QPushButton>
#include <QSplitter>
#include <QStatusBar>
#include <QTableWidget>
#include <QColorDialog>
#include <QCloseEvent>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QNativeGestureEvent>
#include <QScrollBar>
#include <QShortcut>
#include <QWheelEvent>
#include <QScreen>
#include <QTimer>
#include <QVBoxLayout>

#include "CompatibilityDialog.h"
#include "GisDialog.h"
#include "GraphsDialog.h"
#include "MergePanel.h"
#include "SVGTreeDialog.h"
#include "ShotSelectDialog.h"
#include "StationTieInDialog.h"
#include "PlotWindowWidget.h"
#include "QtDrawingSurface.h"
#include "app/Magnification.h"
#include "app/SettingsFile.h"
#include "WindowPlace.h"
#include "app/QMIni.h"
#include <QScrollArea>
#include <QScrollBar>
#include "ProcessLogDialog.h"
#include "RepairDialog.h"
#include "ValidateDialog.h"
#include "UserGuide.h"
#include "WidgetHelpers.h"
#include "app/Version.h"
#include "export/QMColors.h"

namespace {

using S = TSetting;

// Puts the parts one under another, and the closing stretch keeps them at the top of a tall page.
// Because the layout is installed on the page, the page becomes the parent of every part.
QWidget* Page(std::initializer_list<QWidget*> parts) {
  auto* page = new QWidget;
  auto* layout = new QVBoxLayout(page);
  for (QWidget* part : parts) layout->addWidget(part);
  layout->addStretch();
  return page;
}

}  // namespace

TMainWindow::TMainWindow(TQtUserInterface& ui, bool surveyFoot, QWidget* parent)
    : QMainWindow(parent), ui_(ui), app_(ui, surveyFoot), bindings_(new TSettingWidgets(app_.Settings, this)) {
  // The list must be read before BuildMenus, because building the Reopen menu fills it from
  // recent_.
  recent_.Load(TIniFile(ConfigFiles().RecentFiles));
  setWindowTitle("Quillmap");
  BuildStatusBar();

  settingsTabs_ = new QTabWidget;
  treePanel_ = new TSurveyTreePanel(app_, *bindings_);
  // Pages scroll rather than hold the window larger than a laptop's screen.
  settingsTabs_->addTab(treePanel_, "Survey ");
  settingsTabs_->addTab(Scrolled(PosScalePage()), "Pos/Scale");
  settingsTabs_->addTab(Scrolled(PaperPage()), "Paper");
  settingsTabs_->addTab(Scrolled(SVGPage()), "SVG");
  settingsTabs_->addTab(Scrolled(PassagePage()), "Passage");
  settingsTabs_->addTab(Scrolled(DisplayPage()), "Display");
  settingsTabs_->setMinimumWidth(300);

  views_ = new QTabWidget;
  views_->addTab(MapDisplay(), "Map Display");
  // preview_ is created by MapDisplay on the line before, and the merge panel takes it by
  // reference, so the map tab has to be built first.
  mergePanel_ = new TMergePanel(app_, *bindings_, ui_, *preview_);
  views_->addTab(mergePanel_, " Merge / Morph");
  auto* right = new QWidget;
  auto* rightLayout = new QVBoxLayout(right);
  rightLayout->setContentsMargins(0, 0, 0, 0);
  rightLayout->addWidget(views_, 1);
  // ReadOutBar fills readOut_, which the preview's OnReadOut callback writes into.
  rightLayout->addWidget(ReadOutBar());

  splitter_ = new QSplitter;
  splitter_->addWidget(settingsTabs_);
  splitter_->addWidget(right);
  // Only the right pane has a stretch factor, so width gained by the window goes to the map rather
  // than to the settings.
  splitter_->setStretchFactor(1, 1);
  splitter_->setCollapsible(0, true);  // the settings can give the map the whole width
  splitter_->setSizes({440, 840});
  setCentralWidget(splitter_);
  BuildMenus();
  // Any colour change redraws the swatch table. A change to either margin or to either paper
  // dimension checks whether the sheet still has printable room.
  app_.Settings.AddListener([this](TSettingsChange change, std::optional<TSetting> setting) {
    if (change == TSettingsChange::Colors) ShowColors();
    if (change == TSettingsChange::Value && setting &&
        (*setting == S::MarginX || *setting == S::MarginY || *setting == S::PaperX || *setting == S::PaperY))
      RefuseMarginsWithoutASheet();
  });
  // The unit labels and factors follow the units choice, without converting.
  app_.Settings.SetUnitsStrings(app_.Settings.Choice(S::Units) == 0, false);
}

// Margins that leave less than MinPrintable of the sheet are refused: once
// the change is done, each such margin is set to the most the sheet allows.
void TMainWindow::RefuseMarginsWithoutASheet() {
  // The flag lets only one fit be queued while one is pending, even when several sheet settings
  // change in a row, such as the paper's width and then its height.
  if (MarginsRefusal(app_.Settings).empty() || marginsRefused_) return;
  marginsRefused_ = true;
  QTimer::singleShot(0, this, [this] {
    // FitMarginsToSheet returns a description of what it changed, or an empty string when nothing
    // needed changing. The flag is cleared only after the fit, so the fit's own margin changes
    // come back through the listener, find the flag set, and queue nothing more.
    const std::string refused = FitMarginsToSheet(app_.Settings);
    marginsRefused_ = false;
    if (!refused.empty()) ui_.Warning(refused);
  });
}

// Each group's Reset button calls a settings method and leaves the bound widgets to show the new
// values. Stay Centered and Center share a row.
QWidget* TMainWindow::PosScalePage() {
  auto* offsets = new QFormLayout;
  offsets->addRow(bindings_->Caption(S::PaperOffsetX), bindings_->Create(S::PaperOffsetX));
  offsets->addRow(bindings_->Caption(S::PaperOffsetY), bindings_->Create(S::PaperOffsetY));
  offsets->addRow(Button("Reset", this, [this] { app_.Settings.ResetPaperOffset(); }));
  auto* scaling = new QFormLayout;
  scaling->addRow(bindings_->Caption(S::ScaleFactor), bindings_->Create(S::ScaleFactor));
  scaling->addRow(bindings_->Caption(S::FeetPerInch), bindings_->Create(S::FeetPerInch));
  scaling->addRow(bindings_->Caption(S::Ratio), bindings_->Create(S::Ratio));
  scaling->addRow(Button("Reset", this, [this] { app_.Settings.ResetScale(); }));
  auto* rotation = new QFormLayout;
  rotation->addRow(bindings_->Caption(S::Yaw), bindings_->Create(S::Yaw));
  rotation->addRow(bindings_->Caption(S::PaperRotation), bindings_->Create(S::PaperRotation));
  rotation->addRow(bindings_->Caption(S::Pitch), bindings_->Create(S::Pitch));
  rotation->addRow(Button("Reset", this, [this] { app_.Settings.ResetRotation(); }));
  auto* centring = new QHBoxLayout;
  centring->addWidget(bindings_->Create(S::StayCentered));
  centring->addWidget(Button("Center", this, [this] { app_.Settings.Center(); }));
  auto* choices = new QHBoxLayout;
  choices->addWidget(bindings_->CreateRadioGroup(S::Units));
  choices->addWidget(bindings_->CreateRadioGroup(S::View));
  return Page({Group("", centring), Group("Paper Offset", offsets), Group("Scaling/Rotation", scaling),
               Group("", choices), Group("Rotation", rotation)});
}

QWidget* TMainWindow::PaperPage() {
  auto* size = new QFormLayout;
  size->addRow(bindings_->Caption(S::PaperX), bindings_->Create(S::PaperX));
  size->addRow(bindings_->Caption(S::PaperY), bindings_->Create(S::PaperY));
  auto* standard = new QVBoxLayout;
  standard->addWidget(bindings_->Create(S::PaperSize));
  auto* margin = new QFormLayout;
  margin->addRow(bindings_->Caption(S::MarginX), bindings_->Create(S::MarginX));
  margin->addRow(bindings_->Caption(S::MarginY), bindings_->Create(S::MarginY));
  return Page({Group("Paper Size", size), Group("Standard Sizes", standard), bindings_->CreateRadioGroup(S::Orientation),
               Group("Margin", margin)});
}

QWidget* TMainWindow::SVGPage() {
  auto* grid = new QFormLayout;
  grid->addRow(bindings_->Caption(S::GridSpacing), bindings_->Create(S::GridSpacing));
  grid->addRow(Button("Reset", this, [this] { app_.Settings.ResetGrid(); }));
  // There is one row for each entry of SVAColorSetArray, in the array's order, so a row index is
  // also the index that SetColor and the pointer-to-member lookup use.
  colorTable_ = new QTableWidget(static_cast<int>(SVAColorSetArray.size()), 2);
  colorTable_->setObjectName("ColorGrid");
  colorTable_->setHorizontalHeaderLabels({"Item", "Color"});
  colorTable_->verticalHeader()->hide();
  // Cells cannot be edited; a colour changes only through the button and the colour dialog.
  colorTable_->setEditTriggers(QAbstractItemView::NoEditTriggers);
  colorTable_->setSelectionBehavior(QAbstractItemView::SelectRows);
  colorTable_->horizontalHeader()->setStretchLastSection(true);
  colorTable_->setMinimumHeight(300);
  // This fills the table once. Later colour changes refill it through the settings listener.
  ShowColors();
  auto* colors = new QVBoxLayout;
  colors->addWidget(colorTable_);
  colors->addWidget(Button("Edit Selected Colors", this, [this] {
    int row = colorTable_->currentRow();
    // currentRow is -1 when no row is selected, and then the button does nothing.
    if (row < 0) return;
    // The entry's Color is a pointer to a member, so this reads that row's field out of the
    // current colour set.
    TColor current = app_.Settings.Colors().*SVAColorSetArray[static_cast<std::size_t>(row)].Color;
    QColor chosen = QColorDialog::getColor(ToQColor(current), this);
    // A cancelled dialog returns an invalid QColor, which leaves the setting unchanged.
    if (chosen.isValid())
      app_.Settings.SetColor(row, FromQColor(chosen));
  }));
  return Page({Group("Grid", grid), Group("Colors", colors), bindings_->CreateRadioGroup(S::ScaleBarType)});
}

void TMainWindow::ShowColors() {
  // Each call builds new items for both columns of every row, writing the tag and a swatch painted
  // with the current colour.
  for (std::size_t row = 0; row < SVAColorSetArray.size(); ++row) {
    const TColorItem& item = SVAColorSetArray[row];
    colorTable_->setItem(static_cast<int>(row), 0, new QTableWidgetItem(item.Tag));
    auto* swatch = new QTableWidgetItem;
    swatch->setBackground(ToQColor(app_.Settings.Colors().*item.Color));
    colorTable_->setItem(static_cast<int>(row), 1, swatch);
  }
}

QWidget* TMainWindow::PassagePage() {
  auto* form = new QFormLayout;
  form->addRow(bindings_->CreateRadioGroup(S::PassageShape));
  form->addRow(bindings_->Caption(S::CornerThreshold), bindings_->Create(S::CornerThreshold));
  form->addRow(bindings_->CreateRadioGroup(S::RoundingDepth));
  form->addRow(bindings_->Caption(S::SubstituteDiameter), bindings_->Create(S::SubstituteDiameter));
  for (S check : {S::SubstituteMissingLRUDs, S::ExpandPassages, S::VerticalPrisms}) form->addRow(bindings_->Create(check));
  form->addRow(bindings_->Caption(S::VerticalThreshold), bindings_->Create(S::VerticalThreshold));
  for (S check : {S::MergePassages, S::SealPassageEnds}) form->addRow(bindings_->Create(check));
  // This label sits on the Passage page, but it is updated from the preview's OnPainted callback
  // with the count of polygons drawn.
  polygonsRendered_ = new QLabel(" Polygons Rendered: ");
  polygonsRendered_->setObjectName("PolygonsRendered");
  form->addRow(polygonsRendered_);
  return Page({Group("Passages", form)});
}

QWidget* TMainWindow::DisplayPage() {
  auto* note = new QLabel("Note: These option only affect the display not what is exported to the SVG File");
  note->setWordWrap(true);
  auto* checks = new QVBoxLayout;
  for (S check : {S::ShowPassageWalls, S::ShowLRUDBars, S::ShowGrid, S::ShowCenterPoint, S::LabelStations, S::ShowFeatures})
    checks->addWidget(bindings_->Create(check));
  return Page({note, Group("", checks)});
}

QWidget* TMainWindow::MapDisplay() {
  auto* page = new QWidget;
  auto* layout = new QVBoxLayout(page);
  // preview_ is created here and nowhere else; the constructor needs it before the merge panel is
  // built.
  preview_ = new TPlotWindowWidget(app_);
  previewArea_ = new QScrollArea;
  previewArea_->setObjectName("PreviewArea");
  previewArea_->setWidget(preview_);
  previewArea_->setMinimumSize(240, 160);
  // The viewport is watched only for its resizes, which resize the preview. The preview itself is
  // watched for zoom, pan and Space.
  previewArea_->viewport()->installEventFilter(this);
  preview_->installEventFilter(this);  // zoom with Ctrl+wheel or a pinch, pan with the middle button or Space
  // Without keyboard focus the preview would never receive the Space press that turns the left
  // button into a pan.
  preview_->setFocusPolicy(Qt::ClickFocus);  // for Space
  layout->addWidget(previewArea_, 1);
  preview_->OnPainted = [this](const TPreviewCounters& counters) {
    polygonsRendered_->setText(" Polygons Rendered: " + QString::number(counters.RectCnt));
  };
  preview_->OnReadOut = [this](const QString& mouse, const QString& paper, const QString& cave) {
    readOut_[0]->setText(mouse);
    readOut_[1]->setText(paper);
    readOut_[2]->setText(cave);
  };
  app_.Settings.AddListener([this](TSettingsChange change, std::optional<TSetting> setting) {
    // setting is an optional, and a Value change with no setting does not compare equal to
    // Magnification.
    if (change == TSettingsChange::Value && setting == S::Magnification) {
      SizePreview();
      // The file's name stays in the caption, the preview's size after it.
      setWindowTitle(caption_ + " - " + FromCore(MagnificationCaption({preview_->width(), preview_->height()})));
    }
  });
  auto* bar = new QHBoxLayout;
  auto* exportButton = Button("Export SVG", this, [this] { ExportSVG(); });
  exportButton->setObjectName("ExportSVGBtn");
  bar->addWidget(exportButton);
  bar->addStretch();
  bar->addWidget(bindings_->Caption(S::Magnification));
  bar->addWidget(bindings_->Create(S::Magnification));
  // A magnification of 0 is the fitted size. By the width rule in ZoomAbout, M = 0 gives a preview
  // of W - 4 for a viewport of width W.
  bar->addWidget(Button("Reset", this, [this] { app_.Settings.Set(S::Magnification, 0); }, "MagResetBtn"));
  auto* fit = new QShortcut(QKeySequence("Ctrl+0"), this);  // the whole sheet again
  connect(fit, &QShortcut::activated, this, [this] { app_.Settings.Set(S::Magnification, 0); });
  layout->addLayout(bar);
  return page;
}

QWidget* TMainWindow::ReadOutBar() {
  auto* bar = new QWidget;
  auto* layout = new QHBoxLayout(bar);
  layout->setContentsMargins(6, 0, 6, 0);
  int part = 0;
  // The order Mouse, Paper, Cave puts the labels at readOut_[0..2] in the same order in which
  // OnReadOut passes its three strings. The object names come from the trimmed captions without
  // the colon, for example "MouseReadOut".
  for (const char* caption : {" Mouse:", " Paper:", " Cave:"}) {
    layout->addWidget(new QLabel(caption));
    auto* value = new QLabel;
    value->setMinimumWidth(110);
    value->setObjectName(QString(caption).trimmed().remove(':') + "ReadOut");
    readOut_[part++] = value;
    layout->addWidget(value);
  }
  layout->addStretch();
  layout->addWidget(bindings_->Create(S::RelativeCoordinates));
  return bar;
}

// The preview grows with the magnification around the area that shows it.
void TMainWindow::SizePreview() {
  // The viewport's size is used rather than the scroll area's, so scroll bars and frame are not
  // counted in the room.
  QSize area = previewArea_->viewport()->size();
  TPixelSize size = MagnifiedPreviewSize({area.width(), area.height()}, app_.Settings.Value(S::Magnification));
  preview_->resize(size.Width, size.Height);
}

void TMainWindow::ZoomAbout(QPoint at, int notches) {
  const QSize area = previewArea_->viewport()->size(), before = preview_->size();
  // A zero step, or an empty viewport or preview, would leave nothing to zoom or would divide by
  // zero, so the method returns early.
  if (notches == 0 || area.width() <= 0 || before.width() <= 0) return;
  // Each notch multiplies the width by 1.25 in, or by 0.8 out, so one notch in and one out return
  // to the start. Two notches in on a preview of 1000 give 1562.5.
  const double width = before.width() * std::pow(notches > 0 ? 1.25 : 0.8, std::abs(notches));
  // The preview's width is W * M / 100 + W - 4 for a viewport of W: the M for that width, in the spin's steps.
  const TSettingSpec& spec = SpecOf(S::Magnification);
  // Example: for a viewport of 1000 and a target width of 1245, M = (1245 - 1000 + 4) * 100 / 1000
  // = 24.9. With a step of 1 that rounds to 25, and the result is then held between the spec's Min
  // and Max.
  const double magnification =
      std::clamp(std::round((width - area.width() + 4) * 100 / area.width() / spec.Step) * spec.Step, spec.Min, spec.Max);
  QScrollBar *horizontal = previewArea_->horizontalScrollBar(), *vertical = previewArea_->verticalScrollBar();
  // The preview-space point under the pointer is the scroll offset plus the pointer's place in the
  // viewport.
  const QPointF under(horizontal->value() + at.x(), vertical->value() + at.y());
  app_.Settings.Set(S::Magnification, magnification);
  // The scroll bars take their new ranges once the preview's new size is known.
  QTimer::singleShot(0, this, [this, at, under, before, horizontal, vertical] {
    const QSize after = preview_->size();
    // The point is scaled by the growth of the preview and the pointer's offset is taken back off,
    // so the same content stays under the pointer. Example: under 500, width 1000 to 1250 gives
    // 625; with the pointer at 100 the scroll value becomes 525.
    horizontal->setValue(static_cast<int>(std::lround(under.x() * after.width() / before.width() - at.x())));
    vertical->setValue(static_cast<int>(std::lround(under.y() * after.height() / before.height() - at.y())));
  });
}

bool TMainWindow::eventFilter(QObject* watched, QEvent* event) {
  // The preview is resized for every viewport resize, so the magnification stays relative to the
  // visible room.
  if (watched == previewArea_->viewport() && event->type() == QEvent::Resize) SizePreview();
  if (watched == preview_) {
    switch (event->type()) {
      case QEvent::Wheel: {
        auto* wheel = static_cast<QWheelEvent*>(event);
        if (!(wheel->modifiers() & Qt::ControlModifier)) break;  // the wheel alone scrolls
        // A standard wheel notch is an angleDelta of 120. Smaller touchpad deltas truncate to 0
        // notches, which ZoomAbout ignores, but the event is still consumed.
        ZoomAbout(preview_->mapTo(previewArea_->viewport(), wheel->position().toPoint()), wheel->angleDelta().y() / 120);
        return true;
      }
      case QEvent::NativeGesture: {  // a pinch on a touchpad
        auto* gesture = static_cast<QNativeGestureEvent*>(event);
        if (gesture->gestureType() != Qt::ZoomNativeGesture) break;
        // pinch_ collects small gesture values until they make whole notches, and the remainder
        // carries over. With a notch size of p, a total of 2.5p gives 2 notches and keeps 0.5p.
        // Truncation toward zero handles pinching in and out alike.
        pinch_ += gesture->value();
        const int notches = static_cast<int>(pinch_ / PinchPerNotch);
        pinch_ -= notches * PinchPerNotch;
        ZoomAbout(preview_->mapTo(previewArea_->viewport(), gesture->position().toPoint()), notches);
        return true;
      }
      case QEvent::KeyPress:
      case QEvent::KeyRelease: {
        auto* key = static_cast<QKeyEvent*>(event);
        // Auto-repeat events are ignored, so holding Space sets the flag once and releasing it
        // clears the flag once.
        if (key->key() != Qt::Key_Space || key->isAutoRepeat()) break;
        spaceHeld_ = event->type() == QEvent::KeyPress;
        preview_->setCursor(spaceHeld_ ? Qt::OpenHandCursor : Qt::ArrowCursor);
        return true;
      }
      case QEvent::MouseButtonPress: {
        auto* mouse = static_cast<QMouseEvent*>(event);
        if (mouse->button() != Qt::MiddleButton && !(mouse->button() == Qt::LeftButton && spaceHeld_)) break;
        // Global positions are used because the preview moves under the pointer as it scrolls,
        // which would shift coordinates taken relative to the preview.
        panFrom_ = mouse->globalPosition().toPoint();
        return true;
      }
      case QEvent::MouseMove: {
        auto* mouse = static_cast<QMouseEvent*>(event);
        // buttons() gives the buttons held during the move, whereas a press reports button().
        // Either the middle button, or the left button while Space is held, pans the view.
        if (!(mouse->buttons() & Qt::MiddleButton) && !(mouse->buttons() & Qt::LeftButton && spaceHeld_)) break;
        const QPoint to = mouse->globalPosition().toPoint(), moved = to - panFrom_;
        panFrom_ = to;
        // The view scrolls against the drag, so the map follows the hand.
        previewArea_->horizontalScrollBar()->setValue(previewArea_->horizontalScrollBar()->value() - moved.x());
        previewArea_->verticalScrollBar()->setValue(previewArea_->verticalScrollBar()->value() - moved.y());
        break;  // the read-out follows the pointer too
      }
      default: break;
    }
  }
  // Events that are not handled above, including moves that fall through to update the read-out,
  // go on to the base class.
  return QMainWindow::eventFilter(watched, event);
}

// The status widgets are built here and handed to ui_, which then drives the gauge, both lines and
// the Cancel button. The object names let the widgets be found by name.
void TMainWindow::BuildStatusBar() {
  TQtUserInterface::TStatusBar parts;
  parts.Gauge = new QProgressBar;
  parts.Gauge->setRange(0, 100);
  parts.Gauge->setMaximumWidth(160);
  parts.Gauge->setObjectName("Gauge");
  parts.Line1 = new QLabel;
  parts.Line1->setObjectName("StatusDis1");
  parts.Line2 = new QLabel;
  parts.Line2->setObjectName("StatusDis2");
  parts.Elements = new QLabel;
  parts.Elements->setStyleSheet("color: rgb(0,255,0);");
  parts.Cancel = new QPushButton("Cancel");
  parts.Cancel->setObjectName("CancelBtn");
  parts.Cancel->setToolTip("Stop the running export, merge or repair (Esc); nothing is written");
  statusBar()->setStyleSheet("QStatusBar { background: #202428; } QLabel { color: #d0d0d0; }");
  statusBar()->addWidget(new QLabel(" Status:"));
  statusBar()->addWidget(parts.Gauge);
  statusBar()->addWidget(parts.Line1, 1);
  statusBar()->addWidget(parts.Line2, 1);
  statusBar()->addPermanentWidget(parts.Elements);
  statusBar()->addPermanentWidget(parts.Cancel);
  ui_.Attach(this, parts);
}

// The menus are built from a table: each menu is created the first time its title appears, so
// menus and entries follow the table's order. An entry with no run is added greyed out.
void TMainWindow::BuildMenus() {
  struct TCommand {
    const char* menu;
    const char* caption;
    std::function<void()> run;  // none: its part is not built yet
    QKeySequence shortcut = {};
  };
  const TCommand commands[] = {
      {"&File", "&Open PLT File...", [this] { ReadNewPlotFile(); }, QKeySequence::Open},
      {"&File", "&Reopen", {}},
      {"&File", "Open S&VG File...", [this] { mergePanel_->LoadSVGTarget(); }},
      {"&File", "&Load Settings...", [this] {
         // The dialog opens in the current folder, which loading a plot file sets to that plot's
         // folder.
         QFileDialog dialog(this, "Open Map Settings File", QDir::currentPath(), "Map Settings Files (*.vmsf);;All Files (*)");
         dialog.setDefaultSuffix("vmsf");
         dialog.setFileMode(QFileDialog::ExistingFile);
         if (dialog.exec() == QDialog::Accepted) LoadSettingsFile(dialog.selectedFiles().value(0));
       }},
      {"&File", "&Save Settings...", [this] {
         QFileDialog dialog(this, "Save Map Settings Files", QDir::currentPath(), "Map Settings Files (*.vmsf);;All Files (*)");
         dialog.setAcceptMode(QFileDialog::AcceptSave);
         dialog.setDefaultSuffix("vmsf");
         dialog.selectFile("MapSettings.vmsf");
         if (dialog.exec() == QDialog::Accepted) SaveSettingsFile(dialog.selectedFiles().value(0));
       }},
      {"&File", "Export &GIS...", [this] { GisDialog().ShowGisExport(); }},
      {"&File", "E&xit", [this] { close(); }, QKeySequence::Quit},
      {"&View", "SVG &Trees...", [this] { SVGTreeDialog().DoSVGTreeDisplay(); }},
      {"&View", "View &Log...", [this] { TProcessLogDialog(app_.Log, this).exec(); }},
      {"&View", "&Graphs...", [this] { GraphsDialog().ShowGraphsDlg(); }},
      {"&Tools", "&File Errors/Validate...", [this] { ValidateDialog().ShowValidateDlg(); }},
      {"&Tools", "&Repair/Convert Files...", [this] { RepairDialog().exec(); }},
      {"&Tools", "&Shot Select Tool...", [this] { ShotSelectDialog().DoShotSelectDialog(); }},
      {"&Tools", "&Station &Tie-Ins...", [this] { StationTieInDialog().ShowTieIns(); }},
      {"&Options", "&Compatibility...", [this] { TCompatibilityDialog(*bindings_, this).exec(); }},
      {"&Options", "&Save User Defaults", [this] {
         // A failure to open or write the defaults file is reported through ui_ instead of
         // escaping the menu action.
         try {
           TIniFile file(ConfigFiles().UserDefaults);
           SaveUserDefaults(app_.Settings, file);
         } catch (const std::exception& error) {
           ui_.Failed(error);
         }
       }},
      {"&Options", "&Get User Defaults", [this] { ApplyUserDefaults(); }},
      {"&Help", "&Contents", [this] { OpenUserGuide(ui_); }},
      {"&Help", "&About", [this] {
         QMessageBox::about(this, "About Quillmap",
                            "<b>Quillmap</b><br>" + FromCore(AboutVersionText()) +
                                "<br><br>Cave survey plots to layered SVG drawings.");
       }},
  };
  std::map<QString, QMenu*> menus;
  for (const TCommand& command : commands) {
    // The map's operator[] yields a null pointer for a title not seen before, and that is the
    // signal to add a new menu.
    QMenu*& menu = menus[command.menu];
    if (!menu) menu = menuBar()->addMenu(command.menu);
    // Reopen becomes a submenu that ShowRecentFiles fills, not an action.
    if (QString(command.caption) == "&Reopen") {
      reopenMenu_ = menu->addMenu(command.caption);
      ShowRecentFiles();
      continue;
    }
    QAction* action = menu->addAction(command.caption);
    // The object name is the caption without ampersands, dots or spaces; for example "&Open PLT
    // File..." becomes "OpenPLTFile".
    action->setObjectName(QString(command.caption).remove('&').remove('.').remove(' '));
    if (!command.shortcut.isEmpty()) action->setShortcut(command.shortcut);
    if (command.run) connect(action, &QAction::triggered, this, command.run);
    else action->setEnabled(false);
  }
}

// The list belongs to the suite's cave viewer too: a failed write costs nothing.
TMainWindow::~TMainWindow() {
  // The write sits in a try block because a destructor must not let an exception escape.
  try {
    TIniFile file(ConfigFiles().RecentFiles);
    recent_.Save(file);
  } catch (const std::exception&) {
  }
}

void TMainWindow::ShowRecentFiles() {
  // The menu is rebuilt from scratch, so the order after each load is whatever recent_ now holds.
  // Each action captures its own path by value.
  reopenMenu_->clear();
  for (std::size_t i = 0; i < recent_.Paths().size(); ++i) {
    const QString file = QString::fromLocal8Bit(recent_.Paths()[i].c_str());
    reopenMenu_->addAction(QString::fromLocal8Bit(recent_.Caption(i).c_str()), this, [this, file] { LoadPlotFile(file); });
  }
  reopenMenu_->setEnabled(!recent_.Paths().empty());
}

void TMainWindow::ApplyUserDefaults() { GetUserDefaults(app_.Settings, TIniFile(ConfigFiles().UserDefaults)); }

void TMainWindow::RestorePlace(QSize room) {
  // With no saved place, a default-constructed TWindowPlace is used. The saved size is cut down to
  // the room the screen offers.
  const TWindowPlace place = ReadWindowPlace(TIniFile(ConfigFiles().UserDefaults)).value_or(TWindowPlace{});
  resize(QSize(place.Width, place.Height).boundedTo(room));
  // The right pane gets whatever the window's width leaves after the saved settings width, but
  // never less than 1.
  splitter_->setSizes({place.SettingsWidth, std::max(1, width() - place.SettingsWidth)});
  if (place.Maximized) setWindowState(windowState() | Qt::WindowMaximized);
  // Only a window placed this way is refitted after showing and has its place saved on close, so a
  // screenshot run does neither.
  keepPlace_ = true;
}

// A window manager's frame (its title bar) comes on top of the size asked
// for, and is known only some moments after the window shows: the window is
// fitted again then, so that its status bar stays on a small screen.
void TMainWindow::showEvent(QShowEvent* event) {
  QMainWindow::showEvent(event);
  if (!keepPlace_) return;
  // The frame arrives at an unknown moment, so the fit is tried several times over about a second.
  // Each try does nothing once the window already fits.
  for (int ms : {0, 100, 300, 1000}) QTimer::singleShot(ms, this, [this] { KeepFrameOnScreen(); });
}

void TMainWindow::KeepFrameOnScreen() {
  QScreen* shownOn = screen();
  if (!shownOn || isMaximized() || isFullScreen()) return;
  const QRect room = shownOn->availableGeometry();
  const QRect frame = frameGeometry();
  // The frame margins are what the window manager adds around the client area.
  const QSize margins = frame.size() - size();
  // Example: on a screen with 1366x728 available, margins of 0x30 and a client of 1280x800, the
  // client becomes 1280x698, unless the minimum size hint is larger.
  const QSize fitted = size().boundedTo(room.size() - margins).expandedTo(minimumSizeHint());
  if (fitted != size()) resize(fitted);
  QRect placed(frame.topLeft(), fitted + margins);
  // The right and bottom edges are pulled in first and the left and top edges last, so a frame
  // wider than the screen ends with its top-left corner on screen.
  if (placed.right() > room.right()) placed.moveRight(room.right());
  if (placed.bottom() > room.bottom()) placed.moveBottom(room.bottom());
  if (placed.left() < room.left()) placed.moveLeft(room.left());
  if (placed.top() < room.top()) placed.moveTop(room.top());
  if (placed.topLeft() != frame.topLeft()) move(placed.topLeft());
}

void TMainWindow::closeEvent(QCloseEvent* event) {
  if (keepPlace_) {
    try {
      TIniFile file(ConfigFiles().UserDefaults);
      // When maximized, the normal geometry is saved, so a restore does not bring back a window
      // the size of the whole screen.
      const QSize size = isMaximized() ? normalGeometry().size() : this->size();
      WriteWindowPlace(file, {size.width(), size.height(), splitter_->sizes().value(0), isMaximized()});
      // The file is written only when the place actually changed.
      if (file.Changed()) file.Save();
    } catch (const std::exception& error) {
      ui_.Warning(error.what());  // the window closes all the same
    }
  }
  QMainWindow::closeEvent(event);
}

// Any failure to write the settings file is reported through ui_ instead of propagating.
void TMainWindow::SaveSettingsFile(const QString& fileName) {
  try {
    SaveCaveTreeXML(app_, ToCore(fileName));
  } catch (const std::exception& error) {
    ui_.Failed(error);
  }
}

void TMainWindow::LoadSettingsFile(const QString& fileName) {
  try {
    LoadCaveTreeFromFile(app_, ToCore(fileName), [this](int position, int total) {
      // Progress is a percentage, and a total of 0 shows 0 instead of dividing by zero. For
      // example, 30 of 120 gives 25.
      ui_.Progress(total > 0 ? position * 100 / total : 0);
    });
  } catch (const std::exception& error) {
    ui_.Failed(error);
  }
}

void TMainWindow::ReadNewPlotFile() {
  QFileDialog dialog(this, "Open Plot File", QDir::currentPath(), "Vandral Plot Files (*.plt *.PLT *.plf *.PLF);;All Files (*)");
  dialog.setDefaultSuffix("plt");
  dialog.setFileMode(QFileDialog::ExistingFile);
  // A cancelled dialog loads nothing; otherwise the first selected file is loaded.
  if (dialog.exec() == QDialog::Accepted) LoadPlotFile(dialog.selectedFiles().value(0));
}

void TMainWindow::LoadPlotFile(const QString& fileName) {
  // The path is made absolute before the current folder changes, because a relative path would
  // resolve differently afterwards.
  QFileInfo file(QFileInfo(fileName).absoluteFilePath());
  QDir::setCurrent(file.absolutePath());  // later file dialogs start there
  treePanel_->PlotLoading();
  try {
    app_.LoadPlotFile(ToCore(file.absoluteFilePath()),
                      [this](int surveys, int shots) { treePanel_->ShowCounters(surveys, shots); });
  } catch (const std::exception& error) {
    // On failure the tree panel is cleared and the recent list, title and tab are left as they
    // were.
    treePanel_->PlotLoaded("");
    ui_.Failed(error);
    return;
  }
  treePanel_->PlotLoaded(file.fileName());
  // Only a file that loaded without an exception joins the recent list.
  recent_.Add(file.absoluteFilePath().toLocal8Bit().toStdString());
  // An existing shot-select dialog is reset for the new plot. One created later presets itself
  // when it is constructed.
  if (shotSelect_) shotSelect_->PresetComplex();
  ShowRecentFiles();
  caption_ = "Quillmap - " + file.fileName();
  setWindowTitle(caption_);
  // The Survey tab is shown so the newly loaded tree is in view.
  settingsTabs_->setCurrentIndex(0);
}

TValidateDialog& TMainWindow::ValidateDialog() {
  // Each dialog is created on the first request with the window as its parent, and later calls
  // return the same instance with whatever state it keeps.
  if (!validateDialog_) validateDialog_ = new TValidateDialog(app_.Validation, this);
  return *validateDialog_;
}

TShotSelectDialog& TMainWindow::ShotSelectDialog() {
  if (!shotSelect_) {
    shotSelect_ = new TShotSelectDialog(app_, ui_, this);
    shotSelect_->PresetComplex();
  }
  return *shotSelect_;
}

TStationTieInDialog& TMainWindow::StationTieInDialog() {
  if (!tieIns_) tieIns_ = new TStationTieInDialog(app_, *bindings_, ui_, this);
  return *tieIns_;
}

TGisDialog& TMainWindow::GisDialog() {
  if (!gisDialog_) gisDialog_ = new TGisDialog(app_, ui_, this);
  return *gisDialog_;
}

TGraphsDialog& TMainWindow::GraphsDialog() {
  if (!graphsDialog_) graphsDialog_ = new TGraphsDialog(app_, ui_, this);
  return *graphsDialog_;
}

TSVGTreeDialog& TMainWindow::SVGTreeDialog() {
  if (!svgTreeDialog_) svgTreeDialog_ = new TSVGTreeDialog(app_, ui_, this);
  return *svgTreeDialog_;
}

TRepairDialog& TMainWindow::RepairDialog() {
  if (!repairDialog_) repairDialog_ = new TRepairDialog(app_, *bindings_, ui_, this);
  return *repairDialog_;
}

bool TMainWindow::OpenPltOrSVG(const QString& fileName) {
  QFileInfo file(QFileInfo(fileName).absoluteFilePath());
  // A missing file returns false and leaves the current folder unchanged.
  if (!file.exists()) return false;
  QDir::setCurrent(file.absolutePath());
  // Only the suffixes plt and svg, in any letter case, open anything. A .plt file's result is
  // whether the plot ended up loaded.
  if (file.suffix().compare("plt", Qt::CaseInsensitive) == 0) {
    LoadPlotFile(file.absoluteFilePath());
    return app_.Plot.FileLoaded;
  }
  if (file.suffix().compare("svg", Qt::CaseInsensitive) == 0) {
    try {
      mergePanel_->LoadAnalizeMergeTarget(file.absoluteFilePath());
    } catch (const std::exception&) {
      return false;  // opening says nothing; the result tells
    }
    // After a successful SVG load the Merge / Morph tab is shown.
    views_->setCurrentWidget(mergePanel_);
  }
  return true;  // other files open nothing
}

void TMainWindow::ExportSVG() {
  // Without a loaded plot, exporting does nothing and shows no message.
  if (!app_.IsFileLoaded()) return;
  if (app_.Settings.Checked(S::ShowCompatibilityOptions)) TCompatibilityDialog(*bindings_, this).exec();
  QFileInfo plot(FromCore(app_.Plot.PlotFile));
  QFileDialog dialog(this, "Save Plot As SVG File", QDir::currentPath(), "SVG Files (*.svg);;All Files (*)");
  dialog.setAcceptMode(QFileDialog::AcceptSave);
  dialog.setDefaultSuffix("svg");
  // The suggested name keeps all of the plot's name but its last suffix, so "a.b.plt" becomes
  // "a.b.svg".
  dialog.selectFile(plot.completeBaseName() + ".svg");
  if (dialog.exec() != QDialog::Accepted) return;
  try {
    // The busy guard lasts only as long as the export, and its scope ends before any failure is
    // reported.
    TBusyGuard busy(ui_);
    app_.ExportSVG(ToCore(dialog.selectedFiles().value(0)));
  } catch (const std::exception& error) {
    ui_.Failed(error);
  }
}
