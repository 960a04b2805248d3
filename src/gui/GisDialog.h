#pragma once
// "Export GIS": the plot (and, when one is named, a plan drawing made from
// it) into a GeoPackage, GeoJSON, KML or Shapefile, with the CRS of the
// plot's coordinates; the same choices as `quillmap gis`.

#include <QDialog>

#include "QtUserInterface.h"
#include "app/AppContext.h"

class QComboBox;
class QLineEdit;

class TGisDialog : public QDialog {
public:
  TGisDialog(TAppContext& app, TQtUserInterface& ui, QWidget* parent);

  // Shows the dialog modally and exports when it is accepted.
  void ShowGisExport();
  // Exports with what the dialog holds; false (the failure shown) when it failed.
  bool Export();

protected:
  // While the export works, Cancel (and closing) cancels it.
  void reject() override;

private:
  TAppContext& app_;
  TQtUserInterface& ui_;
  QLineEdit *output_, *drawing_, *crs_;
  QComboBox* format_;
};
