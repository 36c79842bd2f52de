#include "app/compiler/compilesequence.h"

int RunCompileSequence(TMainForm*, int storeResult) {
  return storeResult == -12 || storeResult == -6 ? storeResult : 0;
}
