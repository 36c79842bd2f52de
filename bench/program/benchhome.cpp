/*
 * Seeds a temporary home with those data folders that exist and points the environment at it, so
 * construct it before anything reads these variables; destruction deletes the whole tree.
 */
#include "bench/program/benchhome.h"

#include <stdlib.h>

#include <filesystem>

#include "platform/datahome.h"
#include "platform/paths.h"

BenchHome::BenchHome(const std::string& builtData) {
  char tmpl[] = "/tmp/kdtq-bench-XXXXXX";
  char* d = ::mkdtemp(tmpl);
  root_ = std::string(d ? d : "/tmp/kdtq-bench") + "/";
  home_ = root_ + "home/";
  for (const char* sub : {"Ini", "Inie", "Cod", "Bmp", "cbEditor"}) {
    std::string from = kdtq::path::WithTrailingSep(builtData) + sub;
    if (kdtq::path::DirExists(from)) kdtq::SeedMissing(from, home_ + sub);
  }
  kdtq::path::MakeDirs(home_ + "Temp/");
  ::setenv("KDTQ_HOME", home_.c_str(), 1);
  ::setenv("KDTQ_CONFIG_HOME", (root_ + "config/").c_str(), 1);
  ::setenv("XDG_DATA_HOME", (root_ + "xdg-data/").c_str(), 1);
}

BenchHome::~BenchHome() {
  // With an error code, a failed removal cannot throw out of the destructor.
  std::error_code ec;
  std::filesystem::remove_all(root_, ec);
}
