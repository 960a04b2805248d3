#pragma once
// The line pairs of the morph: the same shots as they lie in the new export
// and in the old drawing.

#include <cstddef>
#include <vector>

#include "support/Vector.h"

// Index-aligned line pairs: entry i is one shot in the source (Base, the
// new position) and in the target (Morph, where the artwork was drawn),
// with P1 at the same station in both; and the edges they came from.
struct TLinePairs {
  std::vector<T2DLine> BaseLines, MorphLines;
  std::vector<int> BaseEdges, MorphEdges;
  void Clear() {
    BaseLines.clear();
    MorphLines.clear();
    BaseEdges.clear();
    MorphEdges.clear();
  }
  std::size_t Size() const { return BaseLines.size(); }
};
