#pragma once
// What a surveyor drew inside a layer that a merge writes anew (the layer
// an editor opened on, a stray click on the grid) is not the survey's: the
// merge moves it into a layer of its own, warped like the walls, and says
// so, instead of replacing it with the survey.

#include <string>
#include <string_view>
#include <vector>

#include "dom/XMLDom.h"
#include "export/QMColors.h"

constexpr std::string_view RescuedLayerId = "w2d_Rescued";
constexpr std::string_view RescuedLayerLabel = "Rescued drawing";

// What the export writes right inside each layer a merge replaces: the
// kinds of element and the styles it gives them. A style is known as the
// export writes it ("&G_0;"), as the drawing's own document type spells it
// out, and as the current colours do (an editor that saved the drawing
// wrote the text in the reference's place).
class TSurveyElements {
public:
  explicit TSurveyElements(const TSVGColors& colors, const TXMLDocument* drawing = nullptr);
  // Whether an element right inside a layer the merge replaces was drawn
  // there by the surveyor (layers inside are kept whole, or replaced whole):
  // of a kind or a style the export never writes in that layer, or with an
  // editor's drawing marks (attributes of Inkscape's or Sodipodi's, which
  // the export writes on no element there). False outside those layers.
  bool DrawnBySurveyor(std::string_view layerId, std::string_view localName, std::string_view style,
                       bool editorMarks) const;

private:
  std::vector<std::vector<std::string>> styles_;  // of each layer CopiedLayers lists
};

// Whether an attribute of that prefix is an editor's drawing mark.
bool IsEditorMark(std::string_view prefix);

// Moves what was drawn in the replaced layers into the rescued layer, made
// after the walls' layer when the drawing has none, where it keeps its
// place on the sheet. Returns the elements moved.
int RescueDrawing(TXMLDocument& drawing, const TSVGColors& colors, bool inkscapeMarks, bool illustratorMarks);
