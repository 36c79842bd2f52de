// A full page of the circuit grid (57 x 58 cells), every cell a symbol, painted
// by the cell painter from the installed glyph tables. Tag 48 draws table 24 in
// 2 x 2 blocks, four times the pixels of tag 24; its time should stay within
// 4.4 times that of tag 24.
//   painter_bench [benchmark options]   (KDTQ_BUILT_DATA: the built data, default ../bin/)
#include <benchmark/benchmark.h>

#include <QGuiApplication>
#include <QImage>
#include <QPainter>

#include <cstdlib>
#include <string>
#include <vector>

#include "common/programsettings.h"
#include "painter/symbol.h"
#include "platform/paths.h"
#include "platform/registry.h"

namespace {
constexpr int kColumns = 57, kRows = 58;

std::vector<uint16_t> PageCodes() {
  std::vector<uint16_t> symbols;
  for (int c = 0x86A2; c <= 0x86DE; c += 4) symbols.push_back(static_cast<uint16_t>(c));
  for (int c = 0xEB9F; c <= 0xEBF3; ++c) symbols.push_back(static_cast<uint16_t>(c));
  std::vector<uint16_t> page;
  for (int k = 0; k < kColumns * kRows; ++k) page.push_back(symbols[k % symbols.size()]);
  return page;
}

void FullPage(benchmark::State& state) {
  const int tag = static_cast<int>(state.range(0));
  static const std::vector<uint16_t> page = PageCodes();
  QImage img(kColumns * tag, kRows * tag, QImage::Format_RGB32);
  SYMBOL* owner = nullptr;
  for (auto _ : state) {
    state.PauseTiming();
    img.fill(Qt::white);
    if (!owner) owner = new SYMBOL(nullptr);
    state.ResumeTiming();
    QPainter p(&img);
    for (int r = 0; r < kRows; ++r)
      for (int c = 0; c < kColumns; ++c)
        owner->DrawSymbol(&p, page[r * kColumns + c], static_cast<float>(c * tag), static_cast<float>(r * tag), tag,
                          0, Qt::black, Qt::white);
  }
  state.counters["cells"] = kColumns * kRows;
  delete owner;
}
BENCHMARK(FullPage)->Arg(24)->Arg(48)->Unit(benchmark::kMillisecond);
}  // namespace

int main(int argc, char** argv) {
  // A private registry folder pointing at the built tables.
  char tmpl[] = "/tmp/kdtq-painter-bench-XXXXXX";
  const std::string config = ::mkdtemp(tmpl) ? tmpl : "/tmp";
  ::setenv("KDTQ_CONFIG_HOME", config.c_str(), 1);
  ::setenv("QT_QPA_PLATFORM", "offscreen", 0);
  const char* data = std::getenv("KDTQ_BUILT_DATA");
  const std::string built = data ? data : kdtq::path::ExeDir() + "../bin/";
  kdtq::reg::WriteString(kdtq::reg::kProgramKey, "IniDir", built + "Ini/");
  QGuiApplication app(argc, argv);
  benchmark::Initialize(&argc, argv);
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  return 0;
}
