/*
 * Builds the GIS export dialog from an output path, a format, a CRS and an optional drawing, each
 * with a browse button where a file is picked. OK runs Export, which asks before replacing an
 * existing file and then calls the application's export under a busy guard; the dialog closes only
 * when that returns true. While the export is busy, Cancel and closing request cancellation
 * instead of closing.
 */
#include "GisDialog.h"

#include <QComboBox>
#include <QDialogButtonBox>
#include <QFileDialog>
#include <QFileInfo>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QLineEdit>
#include <QPushButton>

#include "WidgetHelpers.h"

namespace {

// A line for a file name with a button that picks one.
QWidget* FileLine(QLineEdit* line, QPushButton* pick) {
  auto* row = new QWidget;
  auto* layout = new QHBoxLayout(row);
  layout->setContentsMargins(0, 0, 0, 0);
  layout->addWidget(line, 1);
  layout->addWidget(pick);
  return row;
}

// This first combo entry is matched by its text in Export and turned into an empty format.
constexpr const char* ByExtension = "By the file's extension";

}  // namespace

TGisDialog::TGisDialog(TAppContext& app, TQtUserInterface& ui, QWidget* parent)
    : QDialog(parent), app_(app), ui_(ui), output_(new QLineEdit), drawing_(new QLineEdit), crs_(new QLineEdit),
      format_(new QComboBox) {
  setWindowTitle("Export GIS");
  output_->setObjectName("GisOutput");
  drawing_->setObjectName("GisDrawing");
  crs_->setObjectName("GisCrs");
  format_->setObjectName("GisFormat");
  drawing_->setPlaceholderText("none: the survey only");
  crs_->setPlaceholderText("e.g. EPSG:27700; none: local metres");
  format_->addItems({ByExtension, "GPKG", "GeoJSON", "KML", "ESRI Shapefile"});
  auto* pickOutput = Button("Browse...", this, [this] {
    const QString file = QFileDialog::getSaveFileName(this, "Export GIS To", output_->text(),
                                                      "GeoPackage (*.gpkg);;GeoJSON (*.geojson);;KML (*.kml);;Shapefiles (*.shp)");
    if (!file.isEmpty()) output_->setText(file);
  });
  auto* pickDrawing = Button("Browse...", this, [this] {
    const QString file = QFileDialog::getOpenFileName(this, "Plan Drawing Made From The Plot", drawing_->text(), "SVG Files (*.svg)");
    if (!file.isEmpty()) drawing_->setText(file);
  });
  auto* form = new QFormLayout;
  form->addRow("Output:", FileLine(output_, pickOutput));
  form->addRow("Format:", format_);
  form->addRow("CRS of the plot:", crs_);
  form->addRow("Drawing:", FileLine(drawing_, pickDrawing));
  auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel);
  // A declined replacement or a failed export leaves the dialog open with its entries for another
  // try.
  connect(buttons, &QDialogButtonBox::accepted, this, [this] {
    if (Export()) accept();
  });
  connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
  ui_.AddCancelButton(buttons->button(QDialogButtonBox::Cancel));
  auto* layout = new QVBoxLayout(this);
  layout->addLayout(form);
  layout->addWidget(buttons);
  resize(620, sizeHint().height());
}

void TGisDialog::reject() {
  // A busy export is asked to stop and the dialog stays open until it returns.
  if (ui_.Busy()) ui_.RequestCancel();
  else QDialog::reject();
}

void TGisDialog::ShowGisExport() {
  if (!app_.IsFileLoaded()) return;
  // The default output sits beside the plot file: "cave.plt" gives "cave.gpkg", and "a.b.plt"
  // gives "a.b.gpkg", since only the last extension is dropped.
  if (output_->text().isEmpty())
    output_->setText(QFileInfo(FromCore(app_.Plot.PlotFile)).absoluteDir().filePath(
        QFileInfo(FromCore(app_.Plot.PlotFile)).completeBaseName() + ".gpkg"));
  exec();
}

bool TGisDialog::Export() {
  TGisOptions options;
  options.Format = format_->currentText() == ByExtension ? std::string() : ToCore(format_->currentText());
  options.Crs = ToCore(crs_->text().trimmed());
  const QString output = output_->text().trimmed();
  // Overwrite is set only after the file was found absent or the user agreed to replace it.
  if (QFileInfo::exists(output) && !ui_.Question(ToCore("Replace the existing " + output + "?"))) return false;
  options.Overwrite = true;
  try {
    // The guard ends with the try block, so the busy state is cleared before a failure is shown.
    TBusyGuard busy(ui_);
    app_.ExportGIS(ToCore(output), ToCore(drawing_->text().trimmed()), options);
  } catch (const std::exception& error) {
    ui_.Failed(error);
    return false;
  }
  return true;
}
