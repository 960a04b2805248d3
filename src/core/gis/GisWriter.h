#pragma once
// A GIS map written through GDAL/OGR: GeoPackage, GeoJSON, KML or ESRI
// Shapefile, one layer per list of the map (stations, shots, passages, and
// with a drawing artwork and labels). The output is written beside and
// renamed into place. GeoJSON and Shapefile hold one layer a file: there the
// output is a folder (named without the extension) of one file per layer,
// and a Shapefile's artwork areas go apart (artwork_areas), as it holds one
// kind of geometry a file. KML is in WGS 84 and needs the coordinates' CRS.

#include <functional>
#include <string>

#include "GisMap.h"

struct TGisOptions {
  std::string Format;  // an OGR driver name; empty: from the output's extension
  std::string Crs;     // the coordinates' CRS ("EPSG:27700"); empty: none (local)
  bool Overwrite = false;
};

// The driver for an output name: .gpkg, .geojson/.json, .kml, .shp, else GeoPackage.
std::string GisFormatOf(const std::string& output);
// Whether the name is one of the formats written ("GPKG", "GeoJSON", "KML", "ESRI Shapefile").
bool IsGisFormat(const std::string& format);

// Metres in one unit of the CRS's axes; throws std::runtime_error for a CRS
// that is not known or not projected (the plot's coordinates are lengths).
double GisMetresPerUnit(const std::string& crs);

// Told the features written so far of all, every few hundred; what it throws
// (a cancel) stops the write.
using TGisStep = std::function<void(long done, long total)>;

// Throws std::runtime_error naming the output and what is wrong; nothing is
// left behind on failure. Returns the path written (a Shapefile's folder).
std::string WriteGisMap(const std::string& output, const TGisMap& map, const TGisOptions& options,
                        const TGisStep& step = {});
