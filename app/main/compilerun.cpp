/*
 * Keeps one compile state for each main window and starts project compiles over it. The state sits
 * in a QObject child of the window, so it is found again by object name and type and is deleted
 * with the window.
 */
#include "app/main/compilerun.h"

#include <QObject>

#include <memory>

#include "app/compiler/compilestate.h"
#include "app/main/mainformsink.h"
#include "app/compiler/compilesequence.h"
#include "app/main/mainform.h"
#include "common/programsettings.h"
#include "common/workfolder.h"

namespace {
class CompileRunHolder : public QObject {
  Q_OBJECT
 public:
  // state takes the address of sink, so sink must stay declared before it.
  explicit CompileRunHolder(TMainForm* main) : QObject(main), sink(main), state(&sink, CompileFolders()) {
    setObjectName(QStringLiteral("CompileRun"));
  }
  MainFormCompileSink sink;
  CompileState state;
};
}  // namespace

CompileState& CompileStateOf(TMainForm* main) {
  auto* holder = main->findChild<CompileRunHolder*>(QStringLiteral("CompileRun"), Qt::FindDirectChildrenOnly);
  if (!holder) holder = new CompileRunHolder(main);
  // Assigned on every call, not only on creation, so a changed "IniDir" or work folder reaches the
  // next run.
  holder->state.folders = CompileFolders::Of(main->Config().ExeDir, ReadRegString("IniDir", nullptr, ""),
                                             ReadRegStringWorkDir(nullptr, nullptr));
  return holder->state;
}

CompileRunResult RunCompileSequence(TMainForm* main, int storeResult) {
  if (!main) return RunCompileSequence(nullptr, nullptr, storeResult);
  CompileState& st = CompileStateOf(main);
  return RunCompileSequence(&st, main->Config().MainIni.get(), storeResult);
}

// The meta-object of the holder above, which the window finds by its type.
#include "compilerun.moc"
