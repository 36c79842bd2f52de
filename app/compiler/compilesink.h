#pragma once
// What the compiler sees of the window that runs it: the division choice it
// starts from, the project tree with its task groups, message boxes, and where
// it reports its result (compileresult.h). The main window's adapter is
// MainFormCompileSink (mainformsink.h); tests record through their own.
#include <cstddef>
#include <string>

#include "app/compiler/compileresult.h"

class ProjectModel;

class CompileSink {
 public:
  virtual ~CompileSink() = default;
  // The result of the run so far: its lines from firstNew on are new since
  // the last report, and the figures are the run's as they stand. Called
  // before a message box (the lines that lead to it are shown first), while
  // the run's files go to the disk, and at the run's end: a run without boxes
  // reports twice, the second time with the line that ends it.
  virtual void Report(const CompileResult& result, size_t firstNew) = 0;
  // The same while the run's files go to the disk, its thread waiting for
  // them: the line that ends the run comes with the next report, once they
  // are there. A window may show the lines and draw itself meanwhile.
  virtual void ReportWhileWriting(const CompileResult& result, size_t firstNew) { Report(result, firstNew); }
  // Chosen item of the division box: 0 automatic, 1..3 for 2, 3 or 4 slices
  // (read once, when a run starts).
  virtual int PlcBreakIndex() const = 0;
  // A plain message box with the text as it stands (CP932).
  virtual void PlainBox(const std::string& text) = 0;
  // The error box of a message key.
  virtual void ErrorBox(const char* key) = 0;
  // The project tree (null without a project).
  virtual const ProjectModel* Tree() const = 0;
  // 0 when the named program lies in the high-speed task, 1 in the low-speed
  // task, -1 (after its message) when it is no program of the tree. A run asks
  // once per program (CompileState::ParentOf).
  virtual int ParentCheck(const std::string& program) = 0;
  // The same answer without the message: a run asks ParentCheck only for a
  // program this gives -1 for, after reporting its lines.
  virtual int TaskGroupOf(const std::string& program) = 0;
};
