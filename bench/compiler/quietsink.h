#pragma once
// The compile sink of a benchmark run without a window: nothing shown; the
// programs lie in the low-speed task of the tree the benchmark fills.
#include <string>

#include "app/compiler/compilesink.h"
#include "app/shared/projectmodel.h"

class QuietSink : public CompileSink {
 public:
  void Report(const CompileResult&, size_t) override {}
  int PlcBreakIndex() const override { return 0; }
  void PlainBox(const std::string&) override {}
  void ErrorBox(const char*) override {}
  const ProjectModel* Tree() const override { return &tree; }
  int ParentCheck(const std::string&) override { return 1; }
  int TaskGroupOf(const std::string&) override { return 1; }
  ProjectModel tree;
};
