/*
 * Creates the label comment file at the start of a compile run and fills it from the label table
 * at the end. The mode 0 call must come first: it clears the table and sets labelFileOpen, without
 * which mode 1 writes nothing. In both modes the bytes go to the run's output set if there is one,
 * otherwise straight to disk.
 */
#include "app/compiler/labelcomment.h"

#include <string>
#include <string_view>

#include "app/compiler/compileoutputs.h"
#include "app/compiler/compilesink.h"
#include "app/compiler/compilestate.h"
#include "common/messages.h"
#include "platform/atomicfile.h"
#include "platform/paths.h"

namespace {
int CannotWrite(CompileState& st) {
  st.labelFileOpen = false;
  st.PlainBox(LookupMsgText("CompileNoLabelFile"));
  return kCompileFailed;
}
}  // namespace

int LabelCommentFile(CompileState& st, int mode) {
  const std::string path = st.folders.editorFolder + kLabelCommentFile;
  if (mode == 0) {
    // The table starts empty whatever becomes of the file.
    st.labels.Clear();
    st.labelFileOpen = false;
    if (st.outputs) {
      // The run's set takes the file at its end: until then it stays as it is.
      st.outputs->Put(path, std::string());
      st.labelFileOpen = true;
      return 0;
    }
    if (kdtq::path::FileExists(path) && !kdtq::path::RemoveFile(path)) return CannotWrite(st);
    if (!kdtq::AtomicWriteFile(path, std::string_view())) return CannotWrite(st);
    st.labelFileOpen = true;
    return 0;
  }
  if (mode == 1) {
    if (!st.labelFileOpen) return 0;
    // Cleared before writing, so a second mode 1 call does nothing, even after a failed write.
    st.labelFileOpen = false;
    const auto* data = reinterpret_cast<const char*>(st.labels.bytes.data());
    // Four bytes a record; a negative count is written as an empty file.
    const size_t size = static_cast<size_t>(st.labels.count < 0 ? 0 : st.labels.count) * 4;
    if (st.outputs) {
      st.outputs->Put(path, std::string(data, size));
      return 0;
    }
    if (!kdtq::AtomicWriteFile(path, std::string_view(data, size))) return CannotWrite(st);
    return 0;
  }
  return 0;
}
