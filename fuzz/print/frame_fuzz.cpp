// The figure frame file and the header column list from outside: any bytes as
// the frame file (drawn on a recording page of the scratch folder's frame
// file) and as the TateCnt list of Print.ini must neither crash nor overrun,
// and every position drawn stays inside the page arithmetic.
#include <QGuiApplication>

#include <cstdlib>
#include <string>

#include "common/programsettings.h"
#include "fuzz/files/fuzzhome.h"
#include "painter/printsurface.h"
#include "print/figureframe.h"
#include "print/printini.h"
#include "print/printpage.h"
#include "print/printstate.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const std::string& dir = kdtq::fuzz::ScratchDir();
  static QGuiApplication* app = [&] {
    ::setenv("QT_QPA_PLATFORM", "offscreen", 1);
    kdtq::reg::WriteString(kdtq::reg::kProgramKey, "IniDir", dir);
    kdtq::reg::WriteString(kdtq::reg::kProgramKey, "BmpDir", dir);
    static int argc = 1;
    static char name[] = "frame_fuzz";
    static char* argv[] = {name, nullptr};
    return new QGuiApplication(argc, argv);
  }();
  (void)app;
  const std::string_view in(reinterpret_cast<const char*>(data), size);

  // As the frame file.
  kdtq::fuzz::ScratchFile("Zuwaku.txt", data, size);
  // As the column list: one line of Print.ini (line ends would start new keys).
  std::string list(in.substr(0, 4096));
  for (char& c : list)
    if (c == '\r' || c == '\n') c = ' ';
  kdtq::fuzz::ScratchFile("Print.ini", "[ZuwakuFile]\r\nZuwakuFile=Zuwaku.txt\r\nTateCnt=" + list +
                                           "\r\nYokoCnt=" + list + "\r\niTate=" + list + "\r\n");
  ResetRegistryCachesForTest();
  ClosePrintIni();

  RecordingSurface page(QSize(6600, 4800));
  page.Begin();
  SetCurrentPrintSurface(&page);
  PrintJob().pageWidth = 6600;
  PrintJob().pageHeight = 4800;
  PrintJob().pageCounter = 2147483000;
  PrintJob().frameVariant = size % 2;
  PrintJob().frameTitle = std::string(in.substr(0, 40));
  DrawFigureFrame();
  for (const auto& c : page.Calls())
    if (c.x1 > 200000000 || c.x1 < -200000000 || c.y2 > 200000000 || c.y2 < -200000000) std::abort();

  for (bool landscape : {false, true}) {
    HeaderColumns cols;
    if (ReadHeaderColumns(landscape, cols) == 0)
      for (double e : cols.entry) (void)PrintPixelX(e);
  }
  SetCurrentPrintSurface(nullptr);
  return 0;
}
