// The GDAL module of the GIS export (see GdalCalls.h).

#include <cpl_error.h>
#include <gdal_priv.h>
#include <ogr_spatialref.h>
#include <ogrsf_frmts.h>

#include <cmath>
#include <functional>
#include <memory>
#include <span>
#include <stdexcept>
#include <vector>

#include "GdalCalls.h"

namespace fs = std::filesystem;

namespace {

// GDAL's own messages are collected, not printed, for the error thrown.
class TQuietGdal {
public:
  // Registers the drivers and routes GDAL's messages to the quiet handler, which keeps the last
  // one for Fail. The reset keeps an earlier message from being reported with this call's error.
  TQuietGdal() {
    GDALAllRegister();
    CPLPushErrorHandler(CPLQuietErrorHandler);
    CPLErrorReset();
  }
  // Pops the handler pushed in the constructor, so each call scopes its own.
  ~TQuietGdal() { CPLPopErrorHandler(); }
  TQuietGdal(const TQuietGdal&) = delete;
  TQuietGdal& operator=(const TQuietGdal&) = delete;
};

// GDAL's last recorded message is added in parentheses only when there is one.
[[noreturn]] void Fail(const std::string& output, const std::string& what) {
  const std::string gdal = CPLGetLastErrorMsg();
  throw std::runtime_error("Cannot write \"" + output + "\": " + what + (gdal.empty() ? "" : " (" + gdal + ")"));
}

// The features written of all, told to the caller every few hundred and at
// each layer.
class TWriteSteps {
public:
  // The total counts every entry of the five lists. Stations and shots with non-finite points are
  // never written, so done can end below total.
  TWriteSteps(const std::function<void(long, long)>& step, const TGisMap& map)
      : step_(step),
        total_(static_cast<long>(map.Stations.size() + map.Shots.size() + map.Passages.size() + map.Artwork.size() +
                                 map.Labels.size())) {}
  void Written() {
    // Told after the 256th, 512th, … feature.
    if (++done_ % Every == 0) Tell();
  }
  // At each layer too: a small map has few hundreds.
  void Tell() {
    // Nothing is told without a step function or for an empty map.
    if (step_ && total_ > 0) step_(done_, total_);
  }

private:
  static constexpr long Every = 256;
  const std::function<void(long, long)>& step_;
  long total_, done_ = 0;
};

// Field values and geometries of one layer's features.
class TLayerWriter {
public:
  // Tells the progress first, then makes the layer and its fields in the order given. The names
  // are kept so that Add can match its values to them by position.
  TLayerWriter(GDALDataset& data, const std::string& output, TWriteSteps& steps, const char* name,
               OGRwkbGeometryType type, OGRSpatialReference* srs,
               std::initializer_list<std::pair<const char*, OGRFieldType>> fields)
      : output_(output), steps_(steps) {
    steps_.Tell();
    layer_ = data.CreateLayer(name, srs, type, nullptr);
    if (!layer_) Fail(output, std::string("the layer ") + name + " cannot be made");
    for (const auto& [field, kind] : fields) {
      OGRFieldDefn definition(field, kind);
      if (layer_->CreateField(&definition) != OGRERR_NONE) Fail(output, std::string("the field ") + field + " cannot be made");
      names_.push_back(field);
    }
  }

  // The values of the fields made, in their order. Set by name: a driver may
  // put fields of its own first (KML's Name is where "name" goes).
  template <typename... Values>
  void Add(std::unique_ptr<OGRGeometry> geometry, const Values&... values) {
    std::unique_ptr<OGRFeature> feature(OGRFeature::CreateFeature(layer_->GetLayerDefn()));
    std::size_t field = 0;
    (Set(*feature, feature->GetFieldIndex(names_[field++]), values), ...);
    // The geometry is transformed in place while still owned here. The feature then takes it over.
    if (transform_ && geometry->transform(transform_) != OGRERR_NONE) Fail(output_, "a point cannot be put into WGS 84");
    feature->SetGeometryDirectly(geometry.release());
    if (layer_->CreateFeature(feature.get()) != OGRERR_NONE) Fail(output_, "a feature cannot be written");
    steps_.Written();
  }

  // Borrowed: the transformation stays owned by WriteFiles, which outlives every layer writer.
  void TransformWith(OGRCoordinateTransformation* transform) { transform_ = transform; }

private:
  static void Set(OGRFeature& feature, int field, const std::string& value) { feature.SetField(field, value.c_str()); }
  // int serves the splay flag; double serves depth and length.
  static void Set(OGRFeature& feature, int field, int value) { feature.SetField(field, value); }
  static void Set(OGRFeature& feature, int field, double value) { feature.SetField(field, value); }

  const std::string& output_;
  TWriteSteps& steps_;
  std::vector<const char*> names_;
  OGRLayer* layer_ = nullptr;
  OGRCoordinateTransformation* transform_ = nullptr;
};

std::unique_ptr<OGRGeometry> Line(std::span<const T2DVector> points) {
  auto line = std::make_unique<OGRLineString>();
  for (T2DVector p : points) line->addPoint(p.X, p.Y);
  return line;
}

// closeRings repeats the first point at the end, which gives the unclosed outline its closing
// vertex. The polygon takes ownership of the ring.
std::unique_ptr<OGRGeometry> Polygon(std::span<const T2DVector> points) {
  auto ring = new OGRLinearRing;
  for (T2DVector p : points) ring->addPoint(p.X, p.Y);
  ring->closeRings();
  auto polygon = std::make_unique<OGRPolygon>();
  polygon->addRingDirectly(ring);
  return polygon;
}

std::unique_ptr<OGRGeometry> Line3D(T3DVector a, T3DVector b) {
  auto line = std::make_unique<OGRLineString>();
  line->addPoint(a.X, a.Y, a.Z);
  line->addPoint(b.X, b.Y, b.Z);
  return line;
}

bool Finite(T3DVector p) { return std::isfinite(p.X) && std::isfinite(p.Y) && std::isfinite(p.Z); }

// The dataset that takes a layer of the given name.
using TDatasetFor = std::function<GDALDataset&(const char* layer)>;

// Layers go in a fixed order: stations, shots and passages, then the drawing's layers when there
// is a drawing. Each is made in the dataset that data returns for its name.
void WriteLayers(const TDatasetFor& data, const std::string& output, TWriteSteps& steps, const TGisMap& map,
                 OGRSpatialReference* srs, OGRCoordinateTransformation* transform, bool oneGeometryType) {
  TLayerWriter stations(data("stations"), output, steps, "stations", wkbPoint25D, srs,
                        {{"name", OFTString}, {"survey", OFTString}, {"section", OFTString}, {"date", OFTString}, {"depth", OFTReal}});
  stations.TransformWith(transform);
  for (const TGisStation& s : map.Stations)
    if (Finite(s.At)) stations.Add(std::make_unique<OGRPoint>(s.At.X, s.At.Y, s.At.Z), s.Name, s.Survey, s.Section, s.Date, s.Depth);

  TLayerWriter shots(data("shots"), output, steps, "shots", wkbLineString25D, srs,
                     {{"from", OFTString}, {"to", OFTString}, {"survey", OFTString}, {"section", OFTString},
                      {"date", OFTString}, {"splay", OFTInteger}, {"length", OFTReal}});
  shots.TransformWith(transform);
  for (const TGisShot& s : map.Shots)
    if (Finite(s.P1) && Finite(s.P2))
      shots.Add(Line3D(s.P1, s.P2), s.From, s.To, s.Survey, s.Section, s.Date, s.Splay ? 1 : 0, s.Length);

  TLayerWriter passages(data("passages"), output, steps, "passages", wkbPolygon, srs, {{"from", OFTString}, {"to", OFTString}});
  passages.TransformWith(transform);
  for (const TGisPassage& p : map.Passages) passages.Add(Polygon(p.Outline), p.From, p.To);

  if (!map.HasDrawing) return;
  // A Shapefile holds one kind of geometry: there the areas go apart.
  TLayerWriter artwork(data("artwork"), output, steps, "artwork", oneGeometryType ? wkbLineString : wkbUnknown, srs,
                       {{"layer", OFTString}, {"label", OFTString}, {"id", OFTString}, {"kind", OFTString}});
  artwork.TransformWith(transform);
  std::unique_ptr<TLayerWriter> areas;
  if (oneGeometryType) {
    areas = std::make_unique<TLayerWriter>(data("artwork_areas"), output, steps, "artwork_areas", wkbPolygon, srs,
                                           std::initializer_list<std::pair<const char*, OGRFieldType>>{
                                               {"layer", OFTString}, {"label", OFTString}, {"id", OFTString}, {"kind", OFTString}});
    areas->TransformWith(transform);
  }
  for (const TGisArtwork& a : map.Artwork) {
    // Closed shapes go to areas only when that layer exists. Otherwise they stay in artwork as
    // polygons.
    TLayerWriter& into = a.Closed && areas ? *areas : artwork;
    into.Add(a.Closed ? Polygon(a.Points) : Line(a.Points), a.Layer, a.Label, a.Id, a.Kind);
  }
  TLayerWriter labels(data("labels"), output, steps, "labels", wkbPoint, srs, {{"text", OFTString}, {"layer", OFTString}, {"id", OFTString}});
  labels.TransformWith(transform);
  // Labels are plain 2D points, with no height.
  for (const TGisLabel& l : map.Labels) labels.Add(std::make_unique<OGRPoint>(l.At.X, l.At.Y), l.Text, l.Layer, l.Id);
}

double MetresPerUnit(const std::string& crs) {
  TQuietGdal gdal;
  OGRSpatialReference srs;
  // SetFromUserInput accepts more forms than EPSG:CODE, which the message suggests.
  if (srs.SetFromUserInput(crs.c_str()) != OGRERR_NONE)
    throw std::runtime_error("The CRS \"" + crs + "\" is not known (give it as EPSG:CODE)");
  if (!srs.IsProjected())
    throw std::runtime_error("The CRS \"" + crs + "\" is not projected: give the projected CRS the plot's east and north are in");
  // GetLinearUnits gives metres per unit of the CRS's axes.
  const double metres = srs.GetLinearUnits();
  if (!(metres > 0) || !std::isfinite(metres)) throw std::runtime_error("The CRS \"" + crs + "\" has no linear unit");
  return metres;
}

void WriteFiles(const TGdalWrite& write) {
  const std::string& output = write.Output;
  const std::string& format = write.Format;
  const fs::path& temporary = write.Temporary;
  const TGisMap& map = write.Map;
  const bool shapefile = format == "ESRI Shapefile", kml = format == "KML", geojson = format == "GeoJSON";
  TQuietGdal gdal;
  std::unique_ptr<OGRSpatialReference> srs, wgs84;
  std::unique_ptr<OGRCoordinateTransformation> transform;
  if (!write.Crs.empty()) {
    srs = std::make_unique<OGRSpatialReference>();
    if (srs->SetFromUserInput(write.Crs.c_str()) != OGRERR_NONE)
      throw std::runtime_error("The CRS \"" + write.Crs + "\" is not known (give it as EPSG:CODE)");
    // The traditional GIS order puts east, or longitude, first, which matches the plot's X.
    srs->SetAxisMappingStrategy(OAMS_TRADITIONAL_GIS_ORDER);
    // KML is written in WGS 84: the layers are given that CRS and every geometry is transformed
    // into it. KML without a CRS gets no transform, and its points are written as given.
    if (kml) {
      wgs84 = std::make_unique<OGRSpatialReference>();
      wgs84->SetWellKnownGeogCS("WGS84");
      wgs84->SetAxisMappingStrategy(OAMS_TRADITIONAL_GIS_ORDER);
      transform.reset(OGRCreateCoordinateTransformation(srs.get(), wgs84.get()));
      if (!transform) Fail(output, "no way from " + write.Crs + " to WGS 84");
    }
  }
  GDALDriver* driver = GetGDALDriverManager()->GetDriverByName(format.c_str());
  if (!driver) throw std::runtime_error("GDAL has no " + format + " driver here");

  std::vector<std::unique_ptr<GDALDataset>> files;
  // Each dataset is owned by files. An empty raster size makes it a vector dataset.
  auto create = [&](const fs::path& path) -> GDALDataset& {
    files.emplace_back(driver->Create(path.c_str(), 0, 0, 0, GDT_Unknown, nullptr));
    if (!files.back()) Fail(output, "the " + format + " file " + path.filename().string() + " cannot be made");
    return *files.back();
  };
  TWriteSteps steps(write.Step, map);
  // GeoJSON gets one file per layer in the temporary folder, with no transform.
  if (geojson) {
    WriteLayers([&](const char* layer) -> GDALDataset& { return create(temporary / (std::string(layer) + ".geojson")); },
                output, steps, map, srs.get(), nullptr, false);
  } else {
    GDALDataset& data = create(temporary);
    // A transaction is used only where the driver grants one.
    const bool transaction = data.StartTransaction() == OGRERR_NONE;
    WriteLayers([&](const char*) -> GDALDataset& { return data; }, output, steps, map, kml ? wgs84.get() : srs.get(),
                transform.get(), shapefile);
    if (transaction && data.CommitTransaction() != OGRERR_NONE) Fail(output, "the layers cannot be stored");
  }
  // Cleared so that only errors raised while closing the files decide the check below.
  CPLErrorReset();
  files.clear();  // closes, and writes what was buffered
  if (CPLGetLastErrorType() >= CE_Failure) Fail(output, "the file cannot be finished");
}

constexpr TGdalCalls Calls{MetresPerUnit, WriteFiles};

}  // namespace

// Unmangled and visible by default, so that dlsym finds it by its plain name.
extern "C" __attribute__((visibility("default"))) const TGdalCalls* QuillmapGdalCalls() { return &Calls; }
