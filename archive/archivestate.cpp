/*
 * Keeps the archive library's log target, trace callback and free-space query in three globals
 * without a lock. The trace and free-space pointers fall back to a default function, so they are
 * called without a null test; a missing log drops the line instead.
 */
#include "archive/archivestate.h"

#include <sys/statvfs.h>

#include <cstdarg>
#include <cstdio>

#include "common/plainmessage.h"
#include "common/progress.h"
#include "platform/msgbox.h"
#include "platform/diskname.h"

namespace {
void NoTrace(const char*, int) {}

ArchiveLog* g_log = nullptr;
ProgressCallback g_trace = NoTrace;

int64_t RealFreeSpace(const std::string& folder) {
  struct statvfs st;
  if (::statvfs(folder.empty() ? "." : kdtq::disk::Name(folder).c_str(), &st) != 0) return -1;
  // Both factors are widened before the product, which could overflow a 32-bit type on a large
  // disk.
  return static_cast<int64_t>(st.f_bavail) * static_cast<int64_t>(st.f_frsize);
}
FreeSpaceFn g_freeSpace = RealFreeSpace;
}  // namespace

void SetArchiveLog(ArchiveLog* log) { g_log = log; }

void ArchiveLogLine(const char* format, ...) {
  if (!g_log || !g_log->add) return;
  char line[1200];
  va_list ap;
  va_start(ap, format);
  // Text beyond 1199 characters is cut; the terminating null takes the last byte.
  std::vsnprintf(line, sizeof line, format, ap);
  va_end(ap);
  g_log->add(g_log->context, line);
}

void TakeArchiveTrace() {
  ProgressCallback cb = PublishedProgressCallback();
  // The callback is kept until the next take, so one published later is not seen before then.
  g_trace = cb ? cb : NoTrace;
}

void ArchiveTrace(const char* text, int code) { g_trace(text ? text : "", code); }

void ArchiveErrorBox(const char* caption, const std::string& text) {
  kdtq::MessageBox(text, caption, kdtq::kMbIconError);
}

void ArchivePlainBox(const std::string& text) { ShowPlainMessage(text.c_str()); }

void SetFreeSpaceQueryForTest(FreeSpaceFn fn) { g_freeSpace = fn ? fn : RealFreeSpace; }
int64_t FreeSpaceOf(const std::string& folder) { return g_freeSpace(folder); }

void ResetArchiveStateForTest() {
  g_log = nullptr;
  g_trace = NoTrace;
  g_freeSpace = RealFreeSpace;
}
