#pragma once
// A test's data home with the installed data the conversion reads: the
// conversion tables and samples, the definition files, the capacity tables and
// the model information file, beside the texts every test home has.
#include <QApplication>
#include <string>

#include "platform/datahome.h"
#include "platform/paths.h"
#include "tests/support/testenv.h"

namespace convert_test {

inline void SeedConversionData(const kdtq::test::TestHome& home) {
  const std::string installed = KDTQ_TEST_DATA_DIR;
  for (const char* sub : {"Convert", "pfiles", "mfiles"}) kdtq::SeedMissing(installed + sub, home.Path(sub));
  kdtq::path::CopyFile(installed + "infomation.ini", home.Path("infomation.ini"), true);
}

inline QApplication* App() {
  static int argc = 1;
  static char arg0[] = "convert_tests";
  static char* argv[] = {arg0, nullptr};
  static QApplication* app = new QApplication(argc, argv);
  return app;
}

}  // namespace convert_test
