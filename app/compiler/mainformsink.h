#pragma once
// The main window as the compiler's sink: its message list, compile panel,
// division box, message boxes, project tree and task groups.
#include "app/compiler/compilesink.h"

class TMainForm;

class MainFormCompileSink : public CompileSink {
 public:
  explicit MainFormCompileSink(TMainForm* main) : main_(main) {}
  void MemoAdd(const std::string& line) override;
  void SetEdit(int n, const std::string& text) override;
  std::string EditText(int n) const override;
  int PlcBreakIndex() const override;
  void PlainBox(const std::string& text) override;
  void ErrorBox(const char* key) override;
  const ProjectModel* Tree() const override;
  int ParentCheck(const std::string& program) override;

 private:
  TMainForm* main_;
};
