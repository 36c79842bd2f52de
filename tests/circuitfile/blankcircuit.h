#pragma once
// An engine opened on a one-circuit program with a blank image, for the
// editing and monitor tests.
#include "circuitfile/circuitengine.h"
#include "tests/support/circuitfixture.h"

class BlankCircuitTest : public kdtq::test::CircuitEngineTest {
 protected:
  void SetUp() override {
    CircuitEngineTest::SetUp();
    kdtq::test::WriteProgram(home.WorkDir(), "PROG", {{kdtq::test::ElementRecord().Line(1, 1, 2).Bytes(), ""}});
    OpenEngine("PROG");
    image.Clear();
  }
};
