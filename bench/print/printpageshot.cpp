// A landscape page as the printing library draws it on a picture: the figure
// frame with its title and drawing number, and the page header of a circuit
// page, in English or Japanese.
// Usage: print_page_shot <picture.png> en|ja
//        print_page_shot --circuit-page <picture.png> en|ja
//          (the first circuit page of a small program, portrait)
//        print_page_shot --memory-map <picture.png> en|ja
//          (the memory map of a project on a TQM128 controller, portrait)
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
#include "common/paramfile.h"
#include "painter/printsurface.h"
#include "platform/registry.h"
#include "platform/text.h"
#include "painter/symbol.h"
#include "print/circuitprint.h"
#include "print/figureframe.h"
#include "print/memorymapprint.h"
#include "print/printjobs.h"
#include "print/printini.h"
#include "print/printpage.h"
#include "print/printstate.h"
#include "tests/support/circuitfixture.h"
#include "tests/support/testenv.h"

namespace {

// Program MAIN: ladder lines with contact comments and a right-margin text, and
// a circuit with a DIF function block of two arguments.
void WriteShotProgram(const std::string& work) {
  using kdtq::test::ElementRecord;
  using kdtq::test::TextRecord;
  kdtq::test::WriteProgram(
      work, "MAIN",
      {{ElementRecord().Line(1, 1, 0).Line(4, 2, 1).Line(7, 0x10, 2).Bytes(),
        TextRecord().Add(1, 96, "START").Add(4, 96, "RUN").Bytes()},
       {ElementRecord()
            .Reg(1, 2, 0, kdtq::test::kAreaMR, 3)
            .Raw(1, 10, 113, {2, ' ', ' ', ' ', ' ', ' ', ' ', 70, 0, 3, 0, 33, 0, 1, 0})
            .Reg(4, 2, 3, kdtq::test::kAreaXR, 1)
            .Reg(4, 86, 6, kdtq::test::kAreaYR, 4)
            .Bytes(),
        TextRecord().Add(4, 96, "ALARM").Bytes()}});
  // Room for the block's constant ki0003.
  PrmHead head{};
  head.format = kPrmFormat;
  head.ki = 8;
  std::string par(reinterpret_cast<const char*>(&head), sizeof head);
  par += std::string(2 * 8, '\0');
  par[sizeof head + 6] = 25;  // ki0003 = 25
  kdtq::test::WriteFile(work + "MAIN.par", par);
}

int CircuitPage(const std::string& picture, bool english) {
  kdtq::test::TestHome home;
  home.WriteStandardRegistry(english);
  kdtq::reg::WriteInt(kdtq::reg::kProgramKey, "EIGO", english ? 1 : 0);
  kdtq::test::WriteFile(home.WorkDir() + "newproject.txt",
                        kdtq::Utf8ToCp932(english ? "Conveyor line 3\r\n" : "第3コンベヤライン\r\n"));
  WriteShotProgram(home.WorkDir());
  // A4 portrait at 150 dpi.
  ImageSurface page(QSize(1240, 1754));
  PrintJob() = PrintJobOptions{};
  PrintJob().pageWidth = 1240;
  PrintJob().pageHeight = 1754;
  PrintJob().jumpOption = 1;
  if (!page.Begin()) return 1;
  SetCurrentPrintSurface(&page);
  page.SetFont(ReadPrintIni("M_Box", "Font2"), PrintFontHeight(kFontStepText));
  {
    SYMBOL glyphs(nullptr);
    PrintDocument doc(page);
    pCircuit print(doc, {{"MAIN", 1, 2}}, 0);
  }
  page.End();
  SetCurrentPrintSurface(nullptr);
  ClosePrintIni();
  FreeMsgFiles();
  return page.Pages().at(0).save(QString::fromStdString(picture)) ? 0 : 1;
}

int MemoryMapPage(const std::string& picture, bool english) {
  kdtq::test::TestHome home;
  home.WriteStandardRegistry(english);
  kdtq::reg::WriteInt(kdtq::reg::kProgramKey, "EIGO", english ? 1 : 0);
  const std::string work = home.WorkDir();
  kdtq::test::WriteFile(work + "newproject.txt",
                        kdtq::Utf8ToCp932(english ? "Conveyor line 3\r\n" : "第3コンベヤライン\r\n"));
  kdtq::test::WriteFile(work + "NOLTTASK.INI",
                        "[Boundary]\r\nType=TQM128\r\nM=448\r\nRMax=4112\r\nPOU=512\r\nFM=64\r\nTen=2\r\n"
                        "Men=1\r\nRM=1024\r\n");
  kdtq::test::WriteFile(work + "NOLTLAB.INI", "[InstanceMemory]\r\nRM=RM,0,0x1400\r\nSFM=SFM,0,256\r\n");
  // A4 portrait at 150 dpi.
  ImageSurface page(QSize(1240, 1754));
  PrintJob() = PrintJobOptions{};
  PrintJob().pageWidth = 1240;
  PrintJob().pageHeight = 1754;
  if (!page.Begin()) return 1;
  SetCurrentPrintSurface(&page);
  page.SetFont(ReadPrintIni("M_Box", "Font2"), PrintFontHeight(kFontStepText));
  {
    PrintDocument doc(page);
    PrintMemoryMap(doc);
  }
  page.End();
  SetCurrentPrintSurface(nullptr);
  ClosePrintIni();
  FreeMsgFiles();
  return !page.Pages().empty() && page.Pages().at(0).save(QString::fromStdString(picture)) ? 0 : 1;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc == 4 && std::string(argv[1]) == "--memory-map") {
    QApplication app(argc, argv);
    return MemoryMapPage(argv[2], std::string(argv[3]) != "ja");
  }
  if (argc == 4 && std::string(argv[1]) == "--circuit-page") {
    QApplication app(argc, argv);
    return CircuitPage(argv[2], std::string(argv[3]) != "ja");
  }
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
