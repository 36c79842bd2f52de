// A landscape page as the printing library draws it on a picture: the figure
// frame with its title and drawing number, and the page header of a circuit
// page, in English or Japanese.
// Usage: print_page_shot <picture.png> en|ja
//        print_page_shot --circuits <work folder> <program> <count>
//          (stores count ladder circuits in a program of a work folder, for
//          the dialog's picture: a new project's programs have none)
#include <QApplication>
#include <QImage>
#include <cstdio>
#include <cstdlib>
#include <utility>
#include <vector>
#include <string>

#include "common/messages.h"
#include "painter/printsurface.h"
#include "platform/registry.h"
#include "platform/text.h"
#include "print/figureframe.h"
#include "print/printini.h"
#include "print/printpage.h"
#include "print/printstate.h"
#include "tests/support/circuitfixture.h"
#include "tests/support/testenv.h"

int main(int argc, char** argv) {
  if (argc == 5 && std::string(argv[1]) == "--circuits") {
    std::vector<std::pair<std::string, std::string>> circuits;
    for (int i = 0; i < std::atoi(argv[4]); ++i)
      circuits.push_back({kdtq::test::ElementRecord().Line(0, i, i).Bytes(), ""});
    std::string work = argv[2];
    if (!work.empty() && work.back() != '/') work += '/';
    kdtq::test::WriteProgram(work, argv[3], circuits);
    return 0;
  }
  if (argc < 3) {
    std::fprintf(stderr, "usage: print_page_shot <picture.png> en|ja\n");
    return 2;
  }
  QApplication app(argc, argv);
  const bool english = std::string(argv[2]) != "ja";
  kdtq::test::TestHome home;
  home.WriteStandardRegistry(english);
  kdtq::reg::WriteInt(kdtq::reg::kProgramKey, "EIGO", english ? 1 : 0);
  kdtq::test::WriteFile(home.WorkDir() + "newproject.txt",
                        kdtq::Utf8ToCp932(english ? "Conveyor line 3\r\n" : "第3コンベヤライン\r\n"));

  // A4 landscape at 150 dpi.
  ImageSurface page(QSize(1754, 1240));
  PrintJobOptions& o = PrintJob();
  o.pageWidth = 1754;
  o.pageHeight = 1240;
  o.landscape = true;
  o.figureFrame = 16;
  o.frameTitle = kdtq::Utf8ToCp932(english ? "Main_conveyor_drive" : "メインコンベヤ駆動");
  o.frameNumber = "D-12";
  o.pageCounter = 0;
  if (!page.Begin()) return 1;
  SetCurrentPrintSurface(&page);
  page.SetFont(ReadPrintIni("M_Box", "Font2"), PrintFontHeight(kFontStepText));
  DrawFigureFrame();
  PrintPageHeader(kHeaderCircuits, "CircuitList", "MAIN");
  page.End();
  SetCurrentPrintSurface(nullptr);
  ClosePrintIni();
  FreeMsgFiles();
  return page.Pages().at(0).save(QString::fromLocal8Bit(argv[1])) ? 0 : 1;
}
