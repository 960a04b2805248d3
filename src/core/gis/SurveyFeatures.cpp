/*
 * Fills a GIS map's stations, shots and passage outlines from two walks of the plot. The shot walk
 * adds stations and shots, and records each shot's from-station under its to-vector. The LRUD walk
 * then reads that record to name each passage's ends. Depths are set only after every station is
 * in, measured from the highest.
 */
#include "SurveyFeatures.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <limits>
#include <unordered_map>
#include <unordered_set>

#include "export/PassageWalks.h"
#include "export/ShotWalk.h"

namespace {

std::string DateText(const TCaveDate& date) {
  char text[16];
  // Sixteen characters hold a four-digit year, two-digit month and day and the terminator;
  // snprintf truncates longer values to fit.
  std::snprintf(text, sizeof text, "%04u-%02u-%02u", static_cast<unsigned>(date.Year), static_cast<unsigned>(date.Month),
                static_cast<unsigned>(date.Day));
  return text;
}

// The section of every survey, by index.
std::vector<int> SectionsOfSurveys(const TPlotState& plot) {
  // A survey that no section's range covers keeps section 0.
  std::vector<int> sections(static_cast<std::size_t>(std::max(0L, static_cast<long>(plot.SurveyArray.Count()))), 0);
  for (int section = 0; section < plot.SectionArray.Count(); ++section) {
    const TIndexRange surveys = plot.SectionStartEnd(section);
    for (int survey = surveys.First; survey <= surveys.Last; ++survey)
      if (survey >= 0 && static_cast<std::size_t>(survey) < sections.size()) sections[static_cast<std::size_t>(survey)] = section;
  }
  return sections;
}

}  // namespace

void AddSurveyFeatures(TGisMap& map, const TPlotState& plot, const TSurveyTree& tree,
                       const TPassageParameters& passage, bool selective, double unitsPerFoot) {
  const std::vector<int> sections = SectionsOfSurveys(plot);
  auto sectionName = [&](int survey) {
    return std::string(plot.SectionArray[sections[static_cast<std::size_t>(survey)]].Name.View());
  };
  std::unordered_set<std::string> named;  // a station once, where first met
  std::unordered_map<int, int> fromOf;                      // a shot's from-station by its to-vector
  auto addStation = [&](int vector, int survey) {
    const TPlotVector& v = plot.VectorArray[vector];
    const std::string name(v.Station.View());
    // A station met again, by another shot or survey, keeps the survey, section and date of the
    // shot that first added it.
    if (!named.insert(name).second) return;
    const TSurveyID& id = plot.SurveyArray[survey];
    map.Stations.push_back({name, std::string(id.Name.View()), sectionName(survey), DateText(id.Date),
                            v.Location.Vector() * unitsPerFoot, 0});
  };
  WalkShots(plot, tree, selective, [&](bool start, int survey, const TShotSelection& shot, int vector) {
    const TSurveyID& id = plot.SurveyArray[survey];
    if (id.SurveyType != stSurvey) return;
    if (start) addStation(shot.FromInx, survey);
    addStation(shot.ToInx, survey);
    const TPlotVector &from = plot.VectorArray[shot.FromInx], &to = plot.VectorArray[shot.ToInx];
    const T3DVector p1 = from.Location.Vector() * unitsPerFoot, p2 = to.Location.Vector() * unitsPerFoot;
    const T3DVector d = p2 - p1;
    // The LRUD pass below knows a shot only by its to-vector, so the from-station is kept under
    // it.
    fromOf[vector] = shot.FromInx;
    // A shot is flagged when its to-vector's flags hold 'S'; its length is the 3D distance between
    // the scaled ends, e.g. (0,0,0) to (3,4,0) gives 5.
    map.Shots.push_back({std::string(from.Station.View()), std::string(to.Station.View()), std::string(id.Name.View()),
                         sectionName(survey), DateText(id.Date),
                         plot.VectorArray[vector].Flags.View().find('S') != std::string_view::npos,
                         std::sqrt(d.X * d.X + d.Y * d.Y + d.Z * d.Z), p1, p2});
  });
  double highest = -std::numeric_limits<double>::infinity();
  for (const TGisStation& station : map.Stations) highest = std::max(highest, station.At.Z);
  // Depth is 0 at the highest station and positive below it; e.g. Z values 10 and 4 give depths 0
  // and 6.
  for (TGisStation& station : map.Stations) station.Depth = highest - station.At.Z;

  // The walls at both stations of each shot, as the export's LRUD layer has them.
  TProjection identity;
  // With the identity projection the walls stay in plot coordinates and are only scaled by
  // unitsPerFoot.
  TSVGInfo info;
  info.PlotParams.Selective = selective;
  PlotLRUDs(identity, plot, tree, passage, info,
            [&](int vector, const T3DVector&, const T3DVector&, const T3DLRUDVector& fromWalls,
                const T3DLRUDVector& toWalls, const TPlotParams&) {
              TGisPassage outline;
              outline.To = std::string(plot.VectorArray[vector].Station.View());
              const auto from = fromOf.find(vector);
              // A to-vector that the shot walk never recorded leaves From empty.
              if (from != fromOf.end()) outline.From = std::string(plot.VectorArray[from->second].Station.View());
              // From-left, to-left, to-right, from-right runs round the quadrilateral rather than
              // across it.
              for (const T3DVector* p : {&fromWalls.Left, &toWalls.Left, &toWalls.Right, &fromWalls.Right})
                outline.Outline.push_back(T2DVector{p->X, p->Y} * unitsPerFoot);
              // The shoelace sum is twice the signed area; e.g. (0,0), (2,0), (2,1), (0,1) sum to
              // 4. Sums within 1e-9 of zero are dropped.
              double area = 0;  // a passage of no width is no polygon
              for (std::size_t i = 0; i < outline.Outline.size(); ++i) {
                const T2DVector a = outline.Outline[i], b = outline.Outline[(i + 1) % outline.Outline.size()];
                area += a.X * b.Y - b.X * a.Y;
              }
              if (std::abs(area) > 1e-9) map.Passages.push_back(std::move(outline));
            });
}
