// Circuit diagrams on paper from outside: any stored circuit record and any
// circuit image must go through the printing of a circuit (drawing, jump
// option, cell painting, block tables) onto a recording page without reading
// or writing outside the rows, the record or the glyph tables.
#include <QGuiApplication>

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <string>

#include "common/storefile.h"
#include "fuzz/files/fuzzhome.h"
#include "painter/printsurface.h"
#include "painter/symbol.h"
#include "print/circuitprint.h"
#include "print/printini.h"
#include "print/printjobs.h"
#include "print/printstate.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const std::string& dir = kdtq::fuzz::ScratchDir();
  static QGuiApplication* app = [&] {
    ::setenv("QT_QPA_PLATFORM", "offscreen", 1);
    kdtq::fuzz::UseInstalledData(KDTQ_FUZZ_DATA_DIR);
    static int argc = 1;
    static char name[] = "circuitpage_fuzz";
    static char* argv[] = {name, nullptr};
    return new QGuiApplication(argc, argv);
  }();
  (void)app;
  // The glyph tables stay loaded for the whole run.
  static SYMBOL glyphs(nullptr);
  if (size < 2) return 0;
  // Byte 0: jump option, base, orientation; then the element record up to the
  // first 0xFF 0xFF, then the image rows.
  const int options = data[0];
  data += 1, size -= 1;
  size_t split = size;
  for (size_t i = 0; i + 1 < size; ++i)
    if (data[i] == 0xFF && data[i + 1] == 0xFF) {
      split = i;
      break;
    }
  const std::string record(reinterpret_cast<const char*>(data), std::min<size_t>(split, kSfileRecordMax));
  std::string image;
  if (split + 2 < size) image.assign(reinterpret_cast<const char*>(data + split + 2), size - split - 2);

  const std::string store = dir + "FUZZ.smb";
  std::remove(store.c_str());
  std::remove((dir + "FUZZ.msg").c_str());
  if (record.empty() || sfilewrite(store.c_str(), 1, static_cast<int>(record.size()), record.data(), 0) != 0) return 0;

  pCircuit::SetImageHookForTest([&image](int, char** rows) {
    for (size_t r = 0; r < 60 && r * 150 < image.size(); ++r)
      std::memcpy(rows[r], image.data() + r * 150, std::min<size_t>(150, image.size() - r * 150));
  });
  const bool landscape = options & 4;
  RecordingSurface page(landscape ? QSize(7016, 4960) : QSize(4960, 7016));
  page.Begin();
  SetCurrentPrintSurface(&page);
  PrintJob() = PrintJobOptions{};
  PrintJob().jumpOption = options % 3;
  PrintJob().numberBase = options & 8 ? 16 : 10;
  PrintJob().landscape = landscape;
  PrintJob().pageWidth = page.PageSize().width();
  PrintJob().pageHeight = page.PageSize().height();
  {
    PrintDocument doc(page);
    std::vector<CircuitSelection> selection = {{"FUZZ", 1, 1}};
    pCircuit print(doc, selection, 0);
  }
  SetCurrentPrintSurface(nullptr);
  pCircuit::SetImageHookForTest({});
  return 0;
}
