#pragma once
// Before the new survey is read for a merge, the drawing's survey elements
// that the merge replaces anyway are freed: a large cave's survey would be
// in memory twice, the drawing's old and the export's new.

#include "dom/XMLDom.h"

// Frees the elements of the drawing's markers, passage walls, LRUDs and
// labels layers. Kept: the shots (the drawing's graph is read from them),
// the reference data, layers inside those layers, and all of it when
// anything else in the drawing names an element in them (a clone of a
// marker, a connector to it). True when anything was freed: the drawing in
// memory is then no longer its file's.
bool ReleaseReplacedSurvey(TXMLDocument& drawing);
