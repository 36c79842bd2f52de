// Short names of the relay areas the compile tests give their operands.
#pragma once

#include "tests/support/circuitfixture.h"

namespace circuitfile_test_areas {

constexpr int MR = kdtq::test::kAreaMR, XR = kdtq::test::kAreaXR, YR = kdtq::test::kAreaYR;

}  // namespace circuitfile_test_areas
