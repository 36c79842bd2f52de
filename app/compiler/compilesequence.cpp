#include "app/compiler/compilesequence.h"

#include <memory>
#include <optional>

#include "app/compiler/autoaddress.h"
#include "app/compiler/commentarchive.h"
#include "app/compiler/compilelock.h"
#include "app/compiler/compileoutputs.h"
#include "app/compiler/compilepass.h"
#include "app/compiler/compilesink.h"
#include "app/compiler/compilestate.h"
#include "app/compiler/compiletables.h"
#include "app/compiler/exectime.h"
#include "app/compiler/imagebuild.h"
#include "app/compiler/labelcomment.h"
#include "app/compiler/addressfiles.h"
#include "app/compiler/programorder.h"
#include "app/compiler/scandivision.h"
#include "app/shared/projectmodel.h"
#include "app/shared/toolwindows.h"
#include "common/messages.h"
#include "common/programfileset.h"
#include "common/writefailuretext.h"
#include "platform/inifile.h"
#include "platform/paths.h"

namespace {

bool AddressTablesPresent(CompileState& st) {
  const std::string& folder = st.AddressFolder();
  return kdtq::path::FileExists(kdtq::path::FindCaseInsensitive(folder + kRegAddFile)) &&
         kdtq::path::FileExists(kdtq::path::FindCaseInsensitive(folder + kRlyAddFile));
}

// The run's sink as the comment archive and the image build see it: the lines
// the run has made so far reach the window before any of their boxes, so the
// run need not hand them over beforehand.
class LinesBeforeBoxes : public CompileSink {
 public:
  LinesBeforeBoxes(CompileState& st, CompileSink& sink) : st_(st), sink_(sink) {}
  void Report(const CompileResult& result, size_t firstNew) override { sink_.Report(result, firstNew); }
  int PlcBreakIndex() const override { return sink_.PlcBreakIndex(); }
  void PlainBox(const std::string& text) override { st_.PlainBox(text); }
  void ErrorBox(const char* key) override { st_.ErrorBox(key); }
  const ProjectModel* Tree() const override { return sink_.Tree(); }
  // The run's own question (CompileState::ParentOf) hands the lines over first.
  int ParentCheck(const std::string& program) override { return sink_.ParentCheck(program); }
  int TaskGroupOf(const std::string& program) override { return sink_.TaskGroupOf(program); }

 private:
  CompileState& st_;
  CompileSink& sink_;
};

void ResetAddressTables(CompileState& st) { UpdateAutoAddressTables(st.AddressFolder(), 0); }

// Both programs: pass one of each (the second also when the first failed),
// the division, pass two of each. 0 or kCompileFailed.
int CompileTwoPrograms(CompileState& st, std::string& plchPath, std::string& plclPath) {
  std::string path;
  if (OrderCircuitsForCompile(st, path, 1) == kCompileFailed) return kCompileFailed;
  const int first = CompilePassOne(st, path, 1);
  plchPath = path;
  if (OrderCircuitsForCompile(st, path, 2) == kCompileFailed) return kCompileFailed;
  const int second = CompilePassOne(st, path, 2);
  plclPath = path;
  if (first == kCompileFailed || second == kCompileFailed) return kCompileFailed;
  st.MemoKey("CompileComment28");
  if (ComputeScanDivision(st) == kCompileFailed) return kCompileFailed;
  ResetAddressTables(st);
  st.MemoKey("CompileComment29");
  const int r = CompilePassTwo(st, plchPath, 1);
  st.MemoKey("CompileComment30");
  if (r == kCompileFailed) return kCompileFailed;
  const int r2 = CompilePassTwo(st, plclPath, 2);
  st.MemoKey("CompileComment32");
  return r2;
}

// The one program of a one-group project. 0 or kCompileFailed.
int CompileOneProgram(CompileState& st, std::string& plchPath, std::string& plclPath) {
  std::string path;
  const int g = OrderCircuitsForCompile(st, path, 0);
  if (OrderCircuitsForCompile(st, path, g) == kCompileFailed) return kCompileFailed;
  if (CompilePassOne(st, path, g) == kCompileFailed) return kCompileFailed;
  st.MemoKey("CompileComment28");
  if (ComputeScanDivision(st) == kCompileFailed) return kCompileFailed;
  ResetAddressTables(st);
  st.MemoKey("CompileComment29");
  const int r = CompilePassTwo(st, path, g);
  if (g == 1) {
    st.MemoKey("CompileComment30");
    plchPath = path;
  } else {
    st.MemoKey("CompileComment32");
    plclPath = path;
  }
  return r;
}

// What the run found of the address tables at its start.
struct TablesAtStart {
  bool present = false;
  std::string whyMissing;  // the work folder took no copy: which file, and why
};

// The steps of the run up to the image; the outputs wait in st.outputs.
// labelWritten: the run said that the label comment file is written (a later
// failure keeps it as it was, and the run must say so).
int RunSteps(CompileState& st, int storeResult, const TablesAtStart& tables, kdtq::IniFile& mainIni,
             PAreaRecords& attributes, bool& labelWritten) {
  int result = storeResult;
  std::string plchPath, plclPath, projectName;
  const std::string root = st.sink && st.sink->Tree() ? st.sink->Tree()->RootName() : std::string();
  int groups = CountCircuitGroups(st);
  if (tables.present) {
    ResetAddressTables(st);
    st.Memo("");
    st.Memo(root + ".kdpn ");
    st.MemoKey("CompileComment27");
  } else {
    result = groups = kCompileFailed;
    // The instance's tables could not be made from the installed ones (a work
    // folder that takes no file): which file, and why.
    if (!tables.whyMissing.empty()) st.Memo(tables.whyMissing);
  }
  if (groups == kCompileFailed) result = kCompileFailed;
  if (result != kCompileFailed && result != kCompileStoreEmpty) {
    st.Memo(root + ".kdpn " + std::string(LookupMsgText("CompileComment19")));
    st.result.figures.started = true;
    // Loaded once for the run: the image build below only asks whether they loaded.
    const int timesLoaded = LoadExecTimeTables(st);
    LabelCommentFile(st, 0);
    st.plchTimeSum = st.plclTimeSum = 0;
    result = groups == 2 ? CompileTwoPrograms(st, plchPath, plclPath) : CompileOneProgram(st, plchPath, plclPath);
    // The tables a failed step left open go too.
    FreeCompileTables(st);
    FreeExecTimeTables(st);
    LabelCommentFile(st, 1);
    // A refused run puts none of its files in place: the label comment file
    // stays as it was.
    labelWritten = result != kCompileFailed && result != kCompileStoreEmpty;
    st.MemoKey(labelWritten ? "CompileComment31" : "CompileLabelKept");
    if (result != kCompileFailed && result != kCompileStoreEmpty && st.sink) {
      st.MemoKey("CompileComment20");
      if (OrderCircuitsForCompile(st, projectName, 4) == kCompileFailed) {
        st.MemoKey("CompileComment24");
      } else {
        LinesBeforeBoxes boxes(st, *st.sink);
        result = ExportCommentArchive(projectName, plchPath, plclPath, groups, mainIni, boxes, st.outputs);
        if (result == kCompileFailed || result == kCompileStoreEmpty) {
          st.MemoKey("CompileComment23");
        } else {
          st.MemoKey("CompileComment21");
          if (timesLoaded == kCompileFailed) {
            st.MemoKey("CompileComment22");
          } else {
            ImageBuildEnv env{boxes, st.folders, mainIni, attributes, st.outputs, st.AddressFolder()};
            ImageBuildRequest rq;
            rq.projectName = projectName;
            rq.plchPath = plchPath;
            rq.plclPath = plclPath;
            rq.groups = groups;
            rq.divisions = st.plchDivisions;
            rq.periodFactor = st.plclPeriodFactor;
            result = BuildUserProgramImage(env, rq);
          }
        }
      }
    }
  }
  return result;
}

}  // namespace

CompileRunResult RunCompileSteps(CompileState& st, int storeResult, kdtq::IniFile& mainIni, PAreaRecords& attributes) {
  // The tables the run reads are compared with their files once, when the
  // run first reads them, not at every lookup.
  kdtq::IniFileRun tableRun;
  // The code files and the address tables of the run are written together
  // when it ends; until then readers see the last run's.
  st.BeginRun();
  CompileOutputs outputs;
  std::optional<AddressHold> hold;
  // The tables are looked for once: the run's later steps take the folder as
  // they found it.
  TablesAtStart tables;
  kdtq::ClearWriteFailure();
  tables.present = AddressTablesPresent(st);
  if (tables.present)
    hold.emplace(st.AddressFolder());
  else
    tables.whyMissing = LastWriteFailureText();
  st.outputs = &outputs;
  bool labelWritten = false;
  int result = RunSteps(st, storeResult, tables, mainIni, attributes, labelWritten);
  st.outputs = nullptr;
  std::string why;  // the file the run could not write, and the system's reason
  if (result == kCompileFailed || result == kCompileStoreEmpty) {
    // A refused run writes nothing: the code files, the image, the archive,
    // the label comment file and the address tables stay those of the last
    // run, which describe one another; what this run changed in the tables
    // is dropped.
    outputs.Discard();
    if (hold) hold->Discard();
  } else {
    if (hold) hold->PutInto(outputs);
    // A circuit stored just before the run and not yet written goes to disk
    // with the run's files, as one set.
    HeldProgramFiles* stored = HeldProgramFiles::Current();
    const std::vector<ProgramFileBytes> storeFiles = stored ? stored->Take() : std::vector<ProgramFileBytes>{};
    for (const auto& [path, bytes] : storeFiles) outputs.PutChanged(path, bytes);
    // The run's lines so far go to the window while the files' data goes to
    // the disk; what the set's outcome adds follows them.
    outputs.WhileWriting([&st] { st.ReportWhileWriting(); });
    const bool placed = outputs.Commit() == 0;
    if (!storeFiles.empty()) stored->Placed(placed);
    if (!placed) {
      why = WriteFailureText(outputs.Failure());
      st.PlainBox(WithWriteFailure(LookupMsgText("CompileNoCodeFile"), outputs.Failure()));
      result = kCompileFailed;
      if (hold) hold->Discard();
    } else if (hold) {
      hold->Saved();
    }
  }
  const CompileRunResult end = CompileEndOf(result);
  // The label comment file was said to be written, and the run failed after:
  // it was kept as it was with the rest of the set.
  if (end != kCompileDone && labelWritten) st.MemoKey("CompileLabelKept");
  if (!why.empty()) st.Memo(why);
  st.MemoKey(end == kCompileDone ? "CompileComment25" : "CompileComment26");
  st.result.code = end;
  st.Report();
  st.EndRun();
  return end;
}

CompileRunResult RunCompileSequence(CompileState* run, kdtq::IniFile* ini, int storeResult) {
  if (!run) return CompileEndOf(storeResult);
  CompileState& st = *run;
  // The editor folder's tables belong to this run until it ends.
  CompileLock lock;
  if (LockCompileFolder(st, lock) != 0) return kCompileFailed;
  if (!ini) return kCompileFailed;
  // The start menu holds the P-area table of the run; without it the build
  // fills a table of its own.
  if (StartMenuWindow* menu = TheStartMenu()) return RunCompileSteps(st, storeResult, *ini, menu->PAreas());
  auto attributes = std::make_unique<PAreaRecords>();
  return RunCompileSteps(st, storeResult, *ini, *attributes);
}
