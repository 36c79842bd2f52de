/*
 * Hashes the editor folder's path into a lock name, so runs given the same path string compete for
 * one lock; a refusal becomes an error box and a failed compile.
 */
#include "app/compiler/compilelock.h"

#include <cstdint>
#include <cstdio>

#include "app/compiler/compilesink.h"
#include "app/compiler/compilestate.h"

namespace {
// A stable name for the folder's lock file (FNV-1a of the path).
std::string LockName(const std::string& folder) {
  uint64_t h = 1469598103934665603ull;
  for (unsigned char c : folder) {
    h ^= c;
    h *= 1099511628211ull;
  }
  char buf[40];
  // Eight prefix characters plus sixteen zero-padded hex digits make 24, which fits buf.
  std::snprintf(buf, sizeof buf, "compile-%016llx", static_cast<unsigned long long>(h));
  return buf;
}
}  // namespace

bool CompileLock::Acquire(const std::string& editorFolder) {
  return lock_.Acquire(LockName(editorFolder), 1) == 1;
}

int LockCompileFolder(CompileState& st, CompileLock& lock) {
  if (lock.Acquire(st.folders.editorFolder)) return 0;
  st.ErrorBox("CompileLock1");
  return kCompileFailed;
}
