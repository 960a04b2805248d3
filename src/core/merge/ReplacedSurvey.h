#pragma once
// Before the new survey is read for a merge, the drawing's survey elements
// that the merge replaces anyway are freed: a large cave's survey would be
// in memory twice, the drawing's old and the export's new. A drawing read
// for a merge alone need not build them at all.

#include <string>
#include <vector>

#include "RescuedDrawing.h"
#include "dom/XMLDom.h"

enum class TRelease {
  Kept,       // nothing to free, or something else in the drawing names an element there
  Freed,      // the drawing in memory is no longer its file's
  ReadAgain,  // the read left out what is to be kept: read the drawing again whole
};

// Frees the elements of the drawing's markers, passage walls, LRUDs,
// labels and grid layers. Kept: the shots (the drawing's graph is read
// from them), the reference data, layers inside those layers, and all of
// it when anything else in the drawing names an element in them (a clone
// of a marker, a connector to it). With leftOut, the drawing was read leaving
// out what ReplacedSurveyToLeaveOut() names: Freed when that was just what
// is freed here (and the layers inside it noted), ReadAgain when it was
// more or the read was unsure.
TRelease ReleaseReplacedSurvey(TXMLDocument& drawing, const TLeaveOut* leftOut = nullptr);
// What a read may leave out for the release: the content of those layers
// but their layers, and the layers inside them too, noted by id: a merge
// keeps those it does not replace, and reads the drawing again whole when
// one was left out. A group there with an id that later steps search the
// drawing for (the export's layers, searchedIds), or a layer deeper down,
// makes it unsure, and so does an element the surveyor drew right inside
// one (survey), which the merge keeps; both are held by reference.
TLeaveOut ReplacedSurveyToLeaveOut(const std::vector<std::string>& searchedIds, const TSurveyElements& survey);
