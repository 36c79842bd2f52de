#include "app/compiler/compilesequence.h"

#include "app/compiler/compilelock.h"
#include "app/compiler/compilerun.h"
#include "app/compiler/compilestate.h"

int RunCompileSequence(TMainForm* main, int storeResult) {
  if (storeResult == -12 || storeResult == -6) return storeResult;
  if (!main) return 0;
  CompileState& st = CompileStateOf(main);
  // The editor folder's tables belong to this run until it ends.
  CompileLock lock;
  if (LockCompileFolder(st, lock) != 0) return -12;
  return 0;
}
