/*
 * Strips the five sodipodi shape parameters from one element so an editor keeps the path data the
 * morph wrote.
 */
#include "QMSodiPodi.h"

namespace {

constexpr std::string_view SodiPodiTags[] = {"sodipodi:ry", "sodipodi:rx", "sodipodi:cy", "sodipodi:cx", "sodipodi:type"};

}  // namespace

void RemoveSodipodi(TXMLNode element) { element.RemoveAttributes(SodiPodiTags); }
