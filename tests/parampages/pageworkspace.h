#pragma once
// Everything a PageContext points at, owned in one place: two memory grids,
// the two value blocks, a P-area table, numbered messages "msg<n>" and a
// reporter that records. Header-only, for the page tests, fuzz targets and
// benchmarks alike.
#include <string>
#include <vector>

#include "app/parampages/pagecontext.h"

namespace kdtq::test {

class RecordingReporter : public PageReporter {
 public:
  void Show(const std::string& text) override { shown.push_back(text); }
  void Log(const std::string& text) override { logged.push_back(text); }
  void Clear() {
    shown.clear();
    logged.clear();
  }
  std::vector<std::string> shown, logged;
};

struct PageWorkspace {
  PageWorkspace() {
    for (int i = 0; i < 78; ++i) messages.push_back("msg" + std::to_string(i));
    ctx.StringGrid1 = &grid1;
    ctx.StringGrid2 = &grid2;
    ctx.Reporter = &reporter;
    ctx.ConsoleMessageList = &messages;
    ctx.Block1Values = &block1;
    ctx.Block2Values = &block2;
    ctx.PAreaTable = &pArea;
  }
  PageWorkspace(const PageWorkspace&) = delete;
  PageWorkspace& operator=(const PageWorkspace&) = delete;

  RecordingReporter reporter;
  MemoryGrid grid1, grid2;
  std::vector<std::string> messages;
  PageBlockValues block1{}, block2{};
  PAreaRecords pArea{};
  PageContext ctx;
};

}  // namespace kdtq::test
