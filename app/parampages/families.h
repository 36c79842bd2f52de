#pragma once
// The descriptions of the model families' pages.
#include "app/parampages/pageengine.h"

// KdTqA, KdTqB, KdTqD, Orvel, KdMvA, NPlx, KdPlx (Machine codes 0, 1, 6, 7, 15, 16, 18).
const FamilySpec& KdTqBFamily();
