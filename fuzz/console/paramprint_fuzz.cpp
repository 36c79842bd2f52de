// The parameter printout over a damaged definition file and arbitrary cell
// texts: the area ranges read from the lines, every cell cut and placed on a
// recording surface. Nothing may overrun and no printout runs past the pages
// the grid's rows fill.
#include <cstdlib>
#include <string>
#include <string_view>
#include <vector>

#include "app/console/parameterprint.h"
#include "app/parampages/pagecontext.h"
#include "common/textlines.h"
#include "painter/printsurface.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const std::string_view text(reinterpret_cast<const char*>(data), size);
  std::vector<std::string> lines;
  for (std::string_view l : SplitTextLines(text, LineEnds::kLfOrCrLf)) lines.emplace_back(l);
  // The same lines as cell texts, and as the definition of both blocks.
  MemoryGrid grid;
  for (size_t i = 0; i < lines.size() && i < 8 * 40; ++i)
    grid.SetCell(static_cast<int>(i % 8), static_cast<int>(i / 8), lines[i]);
  ParameterPrintRanges ranges;
  for (int k = 0; k < 15; ++k) {
    int first = 0, last = -1;
    if (!DefinitionAreaRange(lines, k % 4, k, first, last)) continue;
    ranges.first1[ranges.count] = ranges.first2[ranges.count] = first;
    ranges.last1[ranges.count] = ranges.last2[ranges.count] = last;
    ++ranges.count;
  }
  ParameterPrintJob job;
  job.grid1 = job.grid2 = &grid;
  job.applicationMode = 1;
  job.compareView = size % 2;
  job.jAreaTicked = size % 3 == 0;
  job.texts.memo = lines;
  for (bool landscape : {false, true}) {
    RecordingSurface surface(QSize(4960, 7016));
    ParameterPrintout out(surface, job, landscape);
    if (out.PrintParameterPages(ranges) != 0) std::abort();
    // Cover, then at most the grid's rows of every area and its separator, in both blocks.
    const int positions = ranges.count * (kGridRows - 1 + 1);
    if (surface.Pages() > 1 + 2 * (1 + positions / (landscape ? 27 : 40))) std::abort();
  }
  return 0;
}
