#pragma once
// A cave map for a GIS: the survey's stations, shots and passage outlines,
// and a drawing's artwork and texts, in the coordinates of the plot (east,
// north, vertical) converted to the output's unit. The writer turns each
// list into a layer of the same name; the fields are its interface.

#include <string>
#include <vector>

#include "support/Vector.h"

struct TGisStation {
  std::string Name, Survey, Section, Date;  // the date as YYYY-MM-DD
  T3DVector At;
  double Depth = 0;  // below the cave's highest station
};

struct TGisShot {
  std::string From, To, Survey, Section, Date;
  bool Splay = false;
  double Length = 0;
  T3DVector P1, P2;
};

struct TGisPassage {
  std::string From, To;
  std::vector<T2DVector> Outline;  // a ring, not closed: the writer closes it
};

struct TGisArtwork {
  std::string Layer, Label, Id, Kind;  // Kind: the element's name ("path", "rect"...)
  bool Closed = false;                 // a polygon, else a line
  std::vector<T2DVector> Points;
};

struct TGisLabel {
  std::string Text, Layer, Id;
  T2DVector At;
};

struct TGisMap {
  std::vector<TGisStation> Stations;
  std::vector<TGisShot> Shots;
  std::vector<TGisPassage> Passages;
  std::vector<TGisArtwork> Artwork;
  std::vector<TGisLabel> Labels;
  bool HasDrawing = false;  // the artwork and labels layers are written, empty or not
};
