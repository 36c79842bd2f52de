#pragma once
// The descriptions of the model families' pages.
#include "app/parampages/pageengine.h"

// KdTqA, KdTqB, KdTqD, Orvel, KdMvA, NPlx, KdPlx (Machine codes 0, 1, 6, 7, 15, 16, 18).
const FamilySpec& KdTqBFamily();
// KdTqSV, KdTqSDS (Machine codes 4, 12): control modes 1 and 2.
const FamilySpec& SVTqFamily();
// KdTqC, KvTq (Machine codes 2, 14): control modes 1 and 2.
const FamilySpec& KdTqCFamily();
// The cut-down families, whose capacity cells come through ReadTableCell:
// KdTqG (Machine code 8): control modes 0 and 1.
const FamilySpec& KdTqGFamily();
// DCPTq (Machine code 11): control mode 0.
const FamilySpec& DCPTqFamily();
// KdTqB(EMS) (Machine code 10, also KdTqB sets of the EMS ROM range): control mode 0.
const FamilySpec& EmsFamily();
// KdTqR, NPlxR (Machine codes 13, 17): control modes 0 and 1.
const FamilySpec& KdTqRFamily();

// KdTqCH, NPlxCHD, NPlxCHU (Machine codes 3, 19, 20): control modes 0, 1 and 2.
const FamilySpec& KdTqCHFamily();
// KdTqB(DCM) (Machine code 9): control mode 2.
const FamilySpec& DCFamily();
// KdTqB(Tex) (Machine code 5): control mode 0.
const FamilySpec& TexFamily();

// The capacity-dependent rows of the KdTqB family's control-mode-0 pages
// (12, 14, 19, 21 to 26 and 27), a block's message 49 and the page that goes
// on after a cell without value; no fixed defaults, no rescaling.
FamilyModeSpec KdTqBMode0();

// What the vector-control pages (control mode 1 or 2) of the KdTqB, SVTq and
// KdTqC families share: the mode's bad-block message (50 or 51), the decimal
// places of 12, 14 and 27 to 30 from the capacity table (28 from column 4 in
// mode 1 and 3 in mode 2; 30 only in mode 1), a block that ends at a cell
// without value, and the speed decimal places after a page from a set file or
// a drive read.
FamilyModeSpec VectorControlMode(int mode);
