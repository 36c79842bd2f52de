// A page of the console's parameter printout drawn on a picture: the installed
// KdTqB 01-A1 defaults in the grid, the console's own texts, A4 at 150 dpi.
// Usage: param_print_shot <cover.png> <table.png> en|ja
#include <QGuiApplication>
#include <QImage>

#include <cstdio>
#include <string>
#include <vector>

#include "app/console/parameterprint.h"
#include "app/console/consolestate.h"
#include "app/parampages/pagecontext.h"
#include "common/commalist.h"
#include "common/textlines.h"
#include "painter/printsurface.h"
#include "platform/text.h"

// Fills one in-memory grid from the definition file, gathers the captions and sample field values
// into a print job, and prints that job onto an image surface whose first two pages are saved. The
// exit code is 2 for a wrong argument count, 1 when a text file, the printing or a save fails, and
// 0 once both pictures are written.
int main(int argc, char** argv) {
  if (argc != 4) {
    std::fprintf(stderr, "usage: %s <cover.png> <table.png> en|ja\n", argv[0]);
    return 2;
  }
  QGuiApplication app(argc, argv);
  // Any third argument other than "ja" gives the English page.
  const bool english = std::string(argv[3]) != "ja";
  const std::string data = KDTQ_BENCH_DATA_DIR;
  std::vector<std::string> texts, cpf;
  if (!ReadTextLines(data + (english ? "Inie/" : "Ini/") + "ConIndicateMsg.smg", texts, 1u << 20) ||
      !ReadTextLines(data + "pfiles/KdTqB01-A1.cpf", cpf, 1u << 22)) {
    std::fprintf(stderr, "the installed texts or definitions are missing\n");
    return 1;
  }
  auto text = [&](const char* key) { return ConsoleCaption(texts, key); };

  MemoryGrid grid;
  const char* heads[kGridColumns] = {"Area", "Title", "SetBand", "IniSet", "Dotpos", "Yukou", "SetVal", "DriveSet"};
  for (int c = 0; c < kGridColumns; ++c) grid.SetCell(c, 0, text(heads[c]));
  // Row 0 holds the headings, so entry n goes to row n + 1 and comes from line index n + 2: the
  // first pass puts cpf[2] in row 1, the last puts cpf[500] in row 499.
  for (int n = 0; n < 499; ++n) {
    const std::vector<std::string> f = SplitCommaList(cpf[static_cast<size_t>(2 + n)]);
    // Field 6 is the highest one read; a shorter line leaves its row unfilled and later rows keep
    // their places.
    if (f.size() < 7) continue;
    grid.SetCell(kColArea, n + 1, f[0]);
    grid.SetCell(kColTitle, n + 1, english ? f[2] : f[1]);
    grid.SetCell(kColSetBand, n + 1, f[3]);
    grid.SetCell(kColIniSet, n + 1, f[4]);
    grid.SetCell(kColDotpos, n + 1, f[5]);
    grid.SetCell(kColYukou, n + 1, f[6]);
    // The set value repeats field 4, the initial value, so the page shows a drive at its defaults.
    grid.SetCell(kColSetVal, n + 1, f[4]);
    grid.SetCell(kColDriveSet, n + 1, "OK");
  }

  ParameterPrintJob job;
  ParameterPrintTexts& t = job.texts;
  t.label1 = text("P_Label1");
  // The Japanese literals are converted to CP932 here; the English ones are plain ASCII, which
  // needs no conversion.
  t.edit1 = english ? "Line 3 conveyor, drive M12" : kdtq::Utf8ToCp932("3号ライン コンベア M12");
  t.label2 = text("P_Label2");
  t.edit2 = english ? "KdTqB Full mode" : kdtq::Utf8ToCp932("KdTqB フルモード");
  t.label6 = text("P_Label6");
  t.edit6 = "QC-2026-118";
  t.label7 = text("P_Label7");
  t.edit7 = "V/f";
  t.label9 = text("P_Label9");
  t.edit8 = english ? "Sensorless vector" : kdtq::Utf8ToCp932("センサレスベクトル");
  t.label8 = text("P_Label8");
  t.edit9 = "1.5kW";
  t.label10 = text("P_Label10");
  t.edit10 = "01-A1";
  t.edit11 = "2026/12/14";
  t.edit12 = english ? "K. Mori" : kdtq::Utf8ToCp932("森 健一");
  t.memo = {english ? "Settings after commissioning." : kdtq::Utf8ToCp932("試運転後の設定値。"),
            english ? "Acceleration time raised to 5.0 s." : kdtq::Utf8ToCp932("加速時間を5.0秒に変更。")};
  t.tab1 = text("TabS1");
  t.tab2 = text("TabS2");
  // The job keeps pointers to the grid, which must outlive the printing.
  job.grid1 = job.grid2 = &grid;
  job.applicationMode = 1;
  job.blockChoice = 1;
  job.fontFamily = english ? "Times New Roman" : "IPAPMincho";
  ParameterPrintRanges ranges;
  // Entries pair by index: 0 to 9, then 10 to 49.
  ranges.count = 2;
  ranges.first1 = {0, 10};
  ranges.last1 = {9, 49};

  // 210 mm / 25.4 * 150 gives 1240 pixels, 297 mm gives 1754.
  ImageSurface surface(QSize(1240, 1754));  // A4 at 150 dpi
  ParameterPrintout out(surface, job, false);
  // Both pages are indexed below, so fewer than two ends the run.
  if (out.PrintParameterPages(ranges) != 0 || surface.Pages().size() < 2) return 1;
  return surface.Pages()[0].save(argv[1]) && surface.Pages()[1].save(argv[2]) ? 0 : 1;
}
