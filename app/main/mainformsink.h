#pragma once
// The main window as the compiler's sink: its message list and compile panel
// show what a run reports; its division box, message boxes, project tree and
// task groups answer the run's questions.
#include "app/compiler/compilesink.h"

class TMainForm;

class MainFormCompileSink : public CompileSink {
 public:
  explicit MainFormCompileSink(TMainForm* main) : main_(main) {}
  void Report(const CompileResult& result, size_t firstNew) override;
  void ReportWhileWriting(const CompileResult& result, size_t firstNew) override;
  int PlcBreakIndex() const override;
  void PlainBox(const std::string& text) override;
  void ErrorBox(const char* key) override;
  const ProjectModel* Tree() const override;
  int ParentCheck(const std::string& program) override;
  int TaskGroupOf(const std::string& program) override;

 private:
  // The lines from firstNew on into the message list; keepSlot: an empty line
  // is left at its end for the next report's first line.
  void ShowLines(const CompileResult& result, size_t firstNew, bool keepSlot);
  // The figures into the compile panel's result boxes.
  void ShowFigures(const CompileFigures& figures);

  TMainForm* main_;
  bool slot_ = false;  // the list ends with the line kept for the next report
};
