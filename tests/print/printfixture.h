#pragma once
// The printing library under test: one QApplication for the process, a private
// program home with the built data (Print.ini, the figure frame file), the
// print state reset, and a recording surface as the open document.
#include <gtest/gtest.h>

#include <QApplication>
#include <memory>
#include <string>
#include <vector>

#include "painter/printsurface.h"
#include "print/printjobs.h"
#include "tests/support/pdfpages.h"
#include "tests/support/testenv.h"

using CallList = std::vector<RecordingSurface::Call>;

// A recording whose calls are kept in a log when the run drops its surface.
class KeptRecording : public RecordingSurface {
 public:
  KeptRecording(std::vector<CallList>* log, QSize page) : RecordingSurface(page), log_(log) {}
  ~KeptRecording() override { log_->push_back(Calls()); }

 private:
  std::vector<CallList>* log_;
};

// Documents recorded into a log; A4 at 600 dpi in the orientation set, as a
// real printer keeps it.
class RecordingChooser : public PrinterChooser {
 public:
  explicit RecordingChooser(std::vector<CallList>* log) : log_(log) {}
  QPrinter& Printer() override;  // there is none: throws
  bool Setup(QWidget*) override {
    ++setups;
    if (setupAnswer) needsChoice = false;
    return setupAnswer;
  }
  bool NeedsChoice() override { return needsChoice; }
  std::unique_ptr<PrintSurface> OpenDocument(PrintCategory c) override {
    categories.push_back(c);
    return std::make_unique<KeptRecording>(log_, PageSize());
  }
  // A printer that writes a file takes a run as one document.
  bool OneDocumentPerRun() override { return toFile; }
  void SetLandscape(bool l) override { landscape = l; }
  bool Landscape() override { return landscape; }
  QSize PageSize() override { return landscape ? QSize(7016, 4960) : QSize(4960, 7016); }
  bool landscape = false;
  bool toFile = false;
  bool needsChoice = false;  // no printer chosen yet
  bool setupAnswer = true;   // the set-up dialog's OK (false: Cancel)
  int setups = 0;
  std::vector<PrintCategory> categories;

 private:
  std::vector<CallList>* log_;
};

using kdtq::test::PdfPageCount;
// Pages of a recorded document.
int RecordedPages(const CallList& calls);

QApplication* PrintTestApp();

class PrintTest : public ::testing::Test {
 protected:
  PrintTest();
  ~PrintTest() override;
  void UseLanguage(bool english);
  // The project tree file of the work folder, first line the project name.
  void WriteProjectTree(const std::string& projectName);
  // Print.ini [section] key=value in the home's INI folder (read afresh after).
  void SetPrintIni(const std::string& section, const std::string& key, const std::string& value);
  // Opens a document on `page` as the current surface with the print state's page.
  void OpenRecording(int width, int height, bool landscape = false);
  std::string IniDir() const;

  kdtq::test::TestHome home;
  kdtq::test::MessageBoxRecorder boxes;
  RecordingSurface surface;
  bool english_ = true;
};
