/*
 * Connects the shared dialog library to the rest of the program. The first two functions turn
 * std::string arguments into the character buffers the dialogs edit and copy the result back. The
 * Install functions register handlers that open a dialog when their command runs, so each must be
 * called before its command can work.
 */
#include "app/main/shareddialogs.h"

#include <QAction>
#include <QLabel>

#include "app/main/commonparamform.h"
#include "app/main/mainform.h"
#include "app/shared/componentnames.h"
#include "app/shared/seams.h"
#include "app/shared/toolwindows.h"
#include "common/messages.h"
#include "common/textcopy.h"
#include "convert/convertexports.h"
#include "dialogs/dialogexports.h"

bool SharedInputQuery(const std::string& caption, const std::string& prompt, std::string& value) {
  char buf[kDialogTextBytes];
  CopyText(buf, value.c_str(), kDialogTextBytes);
  const bool ok = InputQueryJE(caption.c_str(), prompt.c_str(), buf);
  // Copied back whatever the result, so a caller that needs the old text after a cancel must keep
  // its own copy.
  value = buf;
  return ok;
}

int SharedTreeAddDialog(int preset, std::string& name) {
  char buf[kDialogTextBytes];
  CopyText(buf, name.c_str(), kDialogTextBytes);
  // The main window's text wins; the message table serves when there is no main window or its text
  // is empty. Holding the result in a string keeps the pointer passed below valid during the
  // dialog.
  const std::string caption = MainForm && !MainForm->TreeAddText.empty() ? MainForm->TreeAddText
                                                                         : std::string(LookupMsgText("TreeAdd1"));
  const int choice = TreeAddDialog(preset, buf, caption.c_str());
  if (choice != 0) name = buf;
  return choice;
}

void InstallSharedDialogs() {
  kdtq::paramgrid::SetBitPrmDialog([](uint16_t* words, int wordCount, int bitWidth, int first, int last,
                                const std::string& caption, const std::string& groupCaption,
                                const std::string& label) {
    // The word array is handed on by pointer, not copied, so the dialog works on the caller's own
    // words.
    BitPrmDialog(words, wordCount, bitWidth, first, last, caption.c_str(), groupCaption.c_str(), label.c_str());
  });
}

void InstallSettingsSeam() {
  seam::Set(seam::kSettings, [](QObject*) {
    SettingDialog();
    return 0;
  });
}

namespace {
// The project compare of the shared dialog library behind the main window's
// compare command.
class SharedProjectCompare : public CompareTool {
 public:
  // A negative result means not done: this tool does its work only through Compare, which needs
  // the project's file and name.
  int Run(QObject*) override { return -1; }
  int Compare(const std::string& projectFile, const std::string& projectName) override {
    CompareCheckGrid(projectFile.c_str(), projectName.c_str());
    // Says that the compare was run, not that the projects match.
    return 0;
  }
};
}  // namespace

void InstallCompareSeam() { seam::Install<CompareTool>(std::make_shared<SharedProjectCompare>()); }

void InstallResourceMonitorSeam() {
  seam::Set(seam::kResourceMonitor, [](QObject*) {
    ResourceDialog();
    return 0;
  });
}

void InstallConversionSeam() {
  seam::Set(seam::kConversion, [](QObject*) {
    // The clean-up below relies on this call returning only after the window has closed. The panel
    // is cleared only if it still shows this command's own hint, so other text stays.
    CreateConvertForm();
    // The window is closed again: the hint of its command, left in the status
    // bar when the pointer went from the button to the window, no longer
    // stands for anything on screen.
    if (MainForm && MainForm->StatusPanels[3] && MainForm->Act(ui::Convert) &&
        MainForm->StatusPanels[3]->text() == MainForm->Act(ui::Convert)->statusTip())
      MainForm->StatusPanels[3]->clear();
    return 0;
  });
}
