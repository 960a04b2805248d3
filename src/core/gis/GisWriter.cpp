#include "GisWriter.h"

#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <filesystem>
#include <stdexcept>

#include "GdalCalls.h"
#include "support/SafeFile.h"
#include "support/TextMatch.h"

namespace fs = std::filesystem;

namespace {

struct TFormat {
  std::string_view Driver;
  std::string_view Extensions[2];
};

constexpr TFormat Formats[] = {
    {"GPKG", {".gpkg", ""}},
    {"GeoJSON", {".geojson", ".json"}},
    {"KML", {".kml", ""}},
    {"ESRI Shapefile", {".shp", ""}},
};

// A name beside the output that nothing else uses, with the output's extension.
fs::path Beside(const fs::path& output) {
  static std::atomic<int> count{0};
  for (;;) {
    const fs::path candidate = output.parent_path() / ("." + output.stem().string() + ".tmp" + std::to_string(getpid()) +
                                                       "-" + std::to_string(count++) + output.extension().string());
    std::error_code ignored;
    if (!fs::exists(fs::symlink_status(candidate, ignored))) return candidate;
  }
}

// What an earlier export wrote into a folder output: one file (set) a layer.
constexpr std::string_view LayerNames[] = {"stations", "shots", "passages", "artwork", "artwork_areas", "labels"};
constexpr std::string_view LayerFileExtensions[] = {".geojson", ".shp", ".shx", ".dbf", ".prj", ".cpg", ".qix", ".sbn", ".sbx"};

// The first entry of the folder that no earlier export wrote (a plot, a
// drawing, another folder), or empty: a folder is replaced only when it
// holds nothing of the surveyor's.
std::string ForeignEntry(const fs::path& folder) {
  std::error_code error;
  for (const fs::directory_entry& entry : fs::directory_iterator(folder, error)) {
    const fs::path name = entry.path().filename();
    const std::string stem = name.stem().string(), extension = AsciiLowerCase(name.extension().string());
    const bool layerFile =
        entry.is_regular_file(error) && !entry.is_symlink(error) &&
        std::find(std::begin(LayerNames), std::end(LayerNames), stem) != std::end(LayerNames) &&
        std::find(std::begin(LayerFileExtensions), std::end(LayerFileExtensions), extension) != std::end(LayerFileExtensions);
    if (!layerFile) return name.string();
  }
  return error ? std::string("(its content cannot be read: " + error.message() + ")") : std::string();
}

}  // namespace

std::string GisFormatOf(const std::string& output) {
  const std::string extension = AsciiLowerCase(fs::path(output).extension().string());
  for (const TFormat& format : Formats)
    for (std::string_view known : format.Extensions)
      if (!known.empty() && extension == known) return std::string(format.Driver);
  return "GPKG";
}

bool IsGisFormat(const std::string& format) {
  return std::any_of(std::begin(Formats), std::end(Formats), [&](const TFormat& f) { return f.Driver == format; });
}

double GisMetresPerUnit(const std::string& crs) { return GdalCalls().MetresPerUnit(crs); }

std::string WriteGisMap(const std::string& output, const TGisMap& map, const TGisOptions& options,
                        const TGisStep& step) {
  const std::string format = options.Format.empty() ? GisFormatOf(output) : options.Format;
  if (!IsGisFormat(format)) throw std::runtime_error("\"" + format + "\" is no format written here (GPKG, GeoJSON, KML, ESRI Shapefile)");
  const bool shapefile = format == "ESRI Shapefile", kml = format == "KML", geojson = format == "GeoJSON";
  const bool folder = shapefile || geojson;
  if (kml && options.Crs.empty())
    throw std::runtime_error("Cannot write \"" + output + "\": KML is in WGS 84 (longitude, latitude), so it needs the CRS "
                             "of the plot's coordinates: give --crs (e.g. --crs EPSG:27700 for British grid data)");
  // A folder of one file (set) per layer, named without the extension.
  const std::string extension = AsciiLowerCase(fs::path(output).extension().string());
  fs::path target = folder && (extension == ".shp" || extension == ".geojson" || extension == ".json")
                        ? fs::path(output).replace_extension()
                        : fs::path(output);
  std::error_code error;
  // Through a symbolic link the file it points to is written, as the
  // export writes; a folder output is never taken through one.
  if (fs::is_symlink(fs::symlink_status(target, error))) {
    if (folder) throw std::runtime_error("\"" + target.string() + "\" is a symbolic link: it is not replaced");
    target = fs::weakly_canonical(target, error);
    if (error) throw std::runtime_error("Cannot write \"" + output + "\": " + error.message());
  }
  const bool exists = fs::exists(fs::symlink_status(target, error));
  if (exists && !options.Overwrite) throw std::runtime_error("\"" + target.string() + "\" exists: give --overwrite to replace it");
  if (exists && fs::is_directory(target) != folder)
    throw std::runtime_error("\"" + target.string() + "\" is " + (folder ? "no folder" : "a folder") + ": it is not replaced");
  // A device or a pipe in the place of the file is never replaced.
  if (exists && !folder)
    if (const std::string refused = RefusedOutput(target.string()); !refused.empty())
      throw std::runtime_error("Cannot write \"" + output + "\": " + refused);
  if (exists && folder)
    if (const std::string foreign = ForeignEntry(target); !foreign.empty())
      throw std::runtime_error("\"" + target.string() + "\" holds more than an earlier GIS export (" + foreign +
                               "): it is not replaced; name another output");

  const fs::path temporary = Beside(target);
  auto removeTemporary = [&] {
    std::error_code ignored;
    fs::remove_all(temporary, ignored);
  };
  try {
    // GeoJSON holds one layer a file: there, as for Shapefiles, the output is a folder.
    if (folder) fs::create_directory(temporary);
    GdalCalls().WriteFiles({output, temporary, format, options.Crs, map, step});
    if (exists && folder) {  // a folder is not renamed over another
      const fs::path old = Beside(target);
      fs::rename(target, old);
      fs::rename(temporary, target);
      fs::remove_all(old, error);
    } else {
      fs::rename(temporary, target);
    }
    return target.string();
  } catch (const fs::filesystem_error& failure) {
    removeTemporary();
    throw std::runtime_error("Cannot write \"" + output + "\": " + failure.code().message());
  } catch (...) {
    removeTemporary();
    throw;
  }
}
