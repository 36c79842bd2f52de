#pragma once
// What the compiler sees of the main window: the message list, the result
// fields of the compile panel, the division choice, message boxes, and the
// project tree with its task groups. The main window's adapter is
// MainFormCompileSink (mainformsink.h); tests record through their own.
#include <string>

class ProjectModel;

class CompileSink {
 public:
  virtual ~CompileSink() = default;
  // Appends a line (CP932) at the end of the message list.
  virtual void MemoAdd(const std::string& line) = 0;
  // Result fields Edit1..Edit8 (a field the window lacks ignores the text).
  virtual void SetEdit(int n, const std::string& text) = 0;
  virtual std::string EditText(int n) const = 0;
  // Chosen item of the division box: 0 automatic, 1..3 for 2, 3 or 4 slices.
  virtual int PlcBreakIndex() const = 0;
  // A plain message box with the text as it stands (CP932).
  virtual void PlainBox(const std::string& text) = 0;
  // The error box of a message key.
  virtual void ErrorBox(const char* key) = 0;
  // The project tree (null without a project).
  virtual const ProjectModel* Tree() const = 0;
  // 0 when the named program lies in the high-speed task, 1 in the low-speed
  // task, -1 (after its message) when it is no program of the tree.
  virtual int ParentCheck(const std::string& program) = 0;
};
