// Program entry: takes the lowest free instance number, creates the main window
// (whose creation prepares everything else), the start menu and the model
// selection window, and runs until the main window closes.
#include <QLibraryInfo>
#include <QLocale>
#include <QTimer>
#include <QTranslator>

#include <cstdlib>

#include "app/console/infoini.h"
#include "app/main/fatalerror.h"
#include "app/main/mainform.h"
#include "app/shared/programcommon.h"
#include "app/main/qtmessagebox.h"
#include "app/shared/seams.h"
#include "app/main/startuppicture.h"
#include "app/main/workrecovery.h"
#include "app/program/programtools.h"
#include "circuitfile/enginestate.h"
#include "common/programsettings.h"
#include "platform/datahome.h"
#include "platform/firstframe.h"
#include "platform/fontconfiguration.h"
#include "platform/inifile.h"
#include "platform/instancelock.h"
#include "platform/leftovers.h"
#include "platform/msgbox.h"
#include "platform/paths.h"

int main(int argc, char** argv) {
  // The font configuration is read while the window system starts.
  kdtq::FontConfigurationRead fontConfiguration;
  TApplication app(argc, argv);
  QCoreApplication::setApplicationName("Halvard KdTq Series Workdesk");
  kdtq::FirstFrameProbe firstFrame;
  // Unattended runs (KDTQ_AUTOCLOSE_MS: the start-up check of the test suite, the
  // start-up benchmark) answer every box with its default and log its text.
  const char* autoClose = std::getenv("KDTQ_AUTOCLOSE_MS");
  if (!autoClose) InstallQtMessageBox();

  // Qt's own texts (standard buttons, file dialogs) in the program's language.
  QTranslator qtTexts;
  if (!UseEnglishTexts() &&
      qtTexts.load(QLocale(QLocale::Japanese), "qtbase", "_", QLibraryInfo::path(QLibraryInfo::TranslationsPath)))
    QCoreApplication::installTranslator(&qtTexts);

  bool useVane = ReadRegInt("uVANE", 0) != 0;
  // The progress window's picture is drawn meanwhile (the first text drawn:
  // it fills the font database).
  StartupPictureDrawing startupPicture(useVane);
  // The number is taken atomically (an exclusive lock per number) and held until
  // the process ends, however it ends.
  // The numbers belong to the data home: two programs with one data home never
  // share a number, and so never a work folder.
  kdtq::InstanceLock lock;
  int instance = lock.Acquire();
  if (instance == 0) {
    const std::string text = lock.Refused() ? "The folder of the instance locks " + kdtq::InstanceLock::LockDir() +
                                                  " is not a private folder of this user."
                                            : std::string("No free program instance number.");
    kdtq::MessageBox(text, "KdTq Workdesk", kdtq::kMbIconError);
    return 1;
  }
  SetProcessNum(instance);
  // What writers killed in earlier runs left behind (temporary files, unpack
  // folders, update journals) goes; a running instance's files are all younger.
  // A set that could not be finished is put back to the old one: the window
  // tells which once it has started.
  std::vector<kdtq::disk::Path> restored;
  kdtq::RemoveLeftoversAtStart(nullptr, &restored);
  // The home's model information file follows a new installation's models.
  RefreshModelInformation(kdtq::DataHome(), kdtq::InstalledDataDir());

  InstallProgramTools();
  TMainForm form(instance, useVane);
  if (!form.StartedOk()) return 1;
  // What a killed save left beside the last project goes too.
  if (kdtq::IniFile* user = UserIniObject()) {
    const std::string last = user->ReadString("Save", "ProjectFile", "");
    if (!last.empty())
      kdtq::RemoveSaveLeftovers({kdtq::path::DirOf(last), kdtq::path::DirOf(last) + kdtq::path::BaseNameOf(last) + "/"},
                                &restored);
  }
  NoteRestoredFiles(restored);
  // The start menu and the model selection window come once the main window's
  // first frame is out (TMainForm::CompleteStart).
  form.show();

  // Unattended runs close the window after a while; timed start-ups once its
  // first frame is out.
  if (kdtq::StartupTimingWanted())
    firstFrame.Watch(&form, [&form] { form.close(); }, "StartMenu", "start menu");
  else if (autoClose)
    QTimer::singleShot(std::atoi(autoClose), &form, &QWidget::close);
  return app.exec();
}
