/*
 * Installs the tool through which the print seam reaches the printing library.
 */
#include "app/main/printtool.h"

#include <memory>

#include "app/shared/toolwindows.h"
#include "print/printexports.h"

namespace {

class LibraryPrintTool : public PrintTool {
 public:
  // The leading :: reaches the library's function; without it this method would call itself.
  int QvPrintMain() override {
    ::QvPrintMain();
    return 0;
  }
};

}  // namespace

void InstallPrintSeam() { seam::Install<PrintTool>(std::make_shared<LibraryPrintTool>()); }
