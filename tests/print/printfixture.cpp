/*
 * Brings the process-wide print state to a known start for each test and resets it afterwards.
 * Construction makes the one QApplication, selects English, clears the job and the selection and
 * fixes the print clock. Destruction ends an open recording before it stops being the current
 * surface, then drops the chooser and the replaced jobs. A change of language or of an ini value
 * also closes Print.ini, so that the next reader opens the file as it now stands.
 */
#include "tests/print/printfixture.h"

#include <stdexcept>

#include "common/messages.h"
#include "common/programsettings.h"
#include "platform/inifile.h"
#include "platform/registry.h"
#include "print/printini.h"
#include "print/printjobs.h"
#include "print/printpage.h"
#include "print/printstate.h"

QApplication* PrintTestApp() {
  // QApplication keeps a reference to argc and the argv pointers, so these must live as long as
  // the application does.
  static int argc = 1;
  static char arg0[] = "print_tests";
  static char* argv[] = {arg0, nullptr};
  static QApplication* app = new QApplication(argc, argv);
  return app;
}

PrintTest::PrintTest() {
  PrintTestApp();
  UseLanguage(true);
  PrintJob() = PrintJobOptions{};
  PrintSelection() = PrintSelections{};
  SetPrintClockForTest(1700000000);
}

PrintTest::~PrintTest() {
  if (surface.IsOpen()) surface.End();
  SetCurrentPrintSurface(nullptr);
  ClosePrintIni();
  SetPrinterChooser(nullptr);
  for (int c = 0; c < kPrintCategoryCount; ++c) SetPrintJob(static_cast<PrintCategory>(c), {});
  SetPrintClockForTest(0);
}

void PrintTest::UseLanguage(bool english) {
  english_ = english;
  home.WriteStandardRegistry(english);
  kdtq::reg::WriteInt(kdtq::reg::kProgramKey, "EIGO", english ? 1 : 0);
  FreeMsgFiles();
  ClosePrintIni();
}

std::string PrintTest::IniDir() const { return home.Dir() + (english_ ? "Inie/" : "Ini/"); }

void PrintTest::WriteProjectTree(const std::string& projectName) {
  kdtq::test::WriteFile(home.WorkDir() + "newproject.txt", projectName + "\r\n\tTask1\r\n");
}

void PrintTest::SetPrintIni(const std::string& section, const std::string& key, const std::string& value) {
  kdtq::IniFile ini(IniDir() + "Print.ini");
  ASSERT_TRUE(ini.WriteString(section, key, value));
  ClosePrintIni();
}

void PrintTest::OpenRecording(int width, int height, bool landscape) {
  surface.SetPageSize(QSize(width, height));
  PrintJob().pageWidth = width;
  PrintJob().pageHeight = height;
  PrintJob().landscape = landscape;
  ASSERT_TRUE(surface.Begin());
  SetCurrentPrintSurface(&surface);
}

QPrinter& RecordingChooser::Printer() { throw std::logic_error("a recording has no printer"); }

int RecordedPages(const CallList& calls) {
  int pages = 0;
  // Begin already gives the first page: one kBegin and two kNewPage count as 3.
  for (const auto& c : calls) pages += c.op == RecordingSurface::Op::kBegin || c.op == RecordingSurface::Op::kNewPage;
  return pages;
}
