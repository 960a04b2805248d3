#pragma once
// What of the GIS export needs GDAL lives in a module of its own
// (quillmap_gdal), loaded when a GIS file is first written or a CRS first
// read: GDAL and the hundred libraries it brings take longer to load than
// most commands take to run. The module holds no code of the program's
// other than this interface; its calls throw std::runtime_error with the
// message for the user.

#include <filesystem>
#include <functional>
#include <string>

#include "GisMap.h"

struct TGdalWrite {
  const std::string& Output;  // as the user named it, for messages
  std::filesystem::path Temporary;  // the file, or for GeoJSON and Shapefiles the folder made, to write
  std::string Format;  // an OGR driver name
  std::string Crs;     // empty: none
  const TGisMap& Map;
  // Told the features written so far of all; it may throw to stop the write.
  const std::function<void(long done, long total)>& Step;
};

struct TGdalCalls {
  // Metres in one unit of a projected CRS's axes.
  double (*MetresPerUnit)(const std::string& crs);
  // The map's layers into the temporary file or folder, complete and closed.
  void (*WriteFiles)(const TGdalWrite& write);
};

// The module's one entry point.
extern "C" const TGdalCalls* QuillmapGdalCalls();

// The module's calls, loaded on first use; throws when it cannot be.
const TGdalCalls& GdalCalls();
