// The system definition category on paper from outside: any bytes as a
// definition file (an operation page and a unit's parameter page), as the
// project's configuration tree, as its IO definition file and as the data file
// a page names, and as a memory-move table, a register label file, a program
// list and the task and label INI values of the memory map, must print onto a
// recording page without reading or writing outside the words, lines and
// records they hold.
#include <QGuiApplication>

#include <cstdlib>
#include <string>

#include "common/programsettings.h"
#include "ctrllink/qvdll.h"
#include "fuzz/files/fuzzhome.h"
#include "painter/printsurface.h"
#include "print/printini.h"
#include "print/printjobs.h"
#include "print/printstate.h"
#include "print/memmoveprint.h"
#include "print/projectlistsprint.h"
#include "print/projectprint.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const std::string& dir = kdtq::fuzz::ScratchDir();
  static QGuiApplication* app = [&] {
    ::setenv("QT_QPA_PLATFORM", "offscreen", 1);
    kdtq::reg::WriteString(kdtq::reg::kProgramKey, "IniDir", dir);
    kdtq::reg::WriteString(kdtq::reg::kProgramKey, "MainIni", dir + "NOLTQV.INI");
    kdtq::fuzz::ScratchFile("NOLTQV.INI",
                            "[IniFile]\r\nIODef=IODef.ini\r\n[ProjectFileList]\r\nIOTreeFile=IOTree.txt\r\n"
                            "IODef=IODef.dat\r\nNewProject=newproject.txt\r\nTaskFile=NOLTTASK.INI\r\n"
                            "MemMoveTask1-1=MemMove11.csv\r\nRegLabel=RegLabel.ini\r\nPrintIF1=Tk1List.txt\r\n"
                            "[BoundaryMemMax]\r\nTQM128=128,96,32,64,64\r\n"
                            "[SysdefPrintList]\r\nOper=Page.ini\r\nCpu=Page.ini\r\n");
    kdtq::fuzz::ScratchFile("IODef.ini", "[IOOper]\r\nUNIT=1\r\nBASE=0\r\nTQM128=131072\r\n[IniFile]\r\nParametor1=Page.ini\r\n");
    kdtq::fuzz::ScratchFile("Print.ini", "[CheckListBox1]\r\nSysConf=Conf\r\nSysOper=Oper\r\nCPUOper=Cpu\r\n"
                            "[ProjectTree]\r\nScanTime=Scan\r\nTask1=T1\r\nMs=ms\r\nMemMoveCell1=G\r\n"
                            "MemMove11.csv=Move,MemMove,Move\r\n[RegComment]\r\nCount1=4\r\nCount2=24\r\n"
                            "[Boundary]\r\n1=Map\r\n2=Top\r\n[Map]\r\n1=Area\r\n[Area]\r\n1=a\r\n2=b\r\n3=c\r\n"
                            "4=d\r\n5=e\r\n[BoundList]\r\n1=1\r\n2=3\r\n3=4\r\n4=5\r\n5=2\r\n");
    kdtq::fuzz::ScratchFile("newproject.txt", "Fuzz\r\n");
    ResetRegistryCachesForTest();
    LoaderOpen();
    static int argc = 1;
    static char name[] = "sysdef_fuzz";
    static char* argv[] = {name, nullptr};
    return new QGuiApplication(argc, argv);
  }();
  (void)app;
  if (size < 1) return 0;
  // Byte 0: orientation, IO parameters, both operation pages; then the parts
  // at each FE FE: definition file, tree, IO definition file, data file,
  // memory-move table, register label file, program list, task INI
  // [Boundary] values, label INI [InstanceMemory] values.
  const auto parts =
      kdtq::fuzz::SplitParts(std::string_view(reinterpret_cast<const char*>(data + 1), size - 1), 9);
  kdtq::fuzz::ScratchFile("Page.ini", parts[0]);
  kdtq::fuzz::ScratchFile("IOTree.txt", parts[1]);
  kdtq::fuzz::ScratchFile("IODef.dat", parts[2]);
  kdtq::fuzz::ScratchFile("Data.dat", parts[3]);
  kdtq::fuzz::ScratchFile("List1.txt", parts[3]);
  kdtq::fuzz::ScratchFile("MemMove11.csv", parts[4]);
  kdtq::fuzz::ScratchFile("RegLabel.ini", parts[5]);
  kdtq::fuzz::ScratchFile("Tk1List.txt", parts[6]);
  kdtq::fuzz::ScratchFile("NOLTTASK.INI", "[Boundary]\r\n" + std::string(parts[7]));
  kdtq::fuzz::ScratchFile("NOLTLAB.INI", "[InstanceMemory]\r\n" + std::string(parts[8]));
  ClosePrintIni();

  const bool landscape = data[0] & 1;
  RecordingSurface page(landscape ? QSize(7016, 4960) : QSize(4960, 7016));
  page.Begin();
  SetCurrentPrintSurface(&page);
  PrintJob() = PrintJobOptions{};
  PrintJob().landscape = landscape;
  PrintJob().pageWidth = page.PageSize().width();
  PrintJob().pageHeight = page.PageSize().height();
  {
    PrintDocument doc(page);
    pProject project(doc, {"Conf", "Oper", "Cpu"}, data[0] & 2, data[0] & 4);
    CheckMemoryData(kMemoryMoveSlots);
    for (const char* item : {"ProjectTree", "Memory", "Register", "Boundary"}) PrintProjectListItem(doc, item);
  }
  SetCurrentPrintSurface(nullptr);
  return 0;
}
