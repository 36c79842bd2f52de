#pragma once
// The code transfer engine's interface: how a project lives in the controller.
// The library keeps one current engine, made by CreateCodeEngine.
#include <memory>

#include "common/progress.h"
#include "ctrllink/iecbinaddress.h"

class CSTBL;
class PrmProc;

// Result of an operation the current engine does not carry out.
inline constexpr int kCodeProcNotSupported = -1;

class CodeProc {
 public:
  virtual ~CodeProc() = default;
  virtual void Init(CSTBL* /*table*/, ProgressCallback /*progress*/) {}
  virtual void Release() {}
  virtual bool AdrIniEnable() { return true; }
  virtual bool FBInstanceAddress(const char* /*program*/, const char* /*text*/, int /*a*/, int /*b*/, int /*c*/,
                                 IECBinAddress* /*out*/) {
    return false;
  }
  virtual int ProgramSize(const char* /*storePath*/) { return 0; }
  virtual int ApplyParameters(PrmProc* /*now*/, PrmProc* /*before*/) { return 0; }
  virtual int TransferParameters(PrmProc* /*now*/, PrmProc* /*before*/) { return 0; }
  virtual bool LabToIECBin(const char* /*name*/, IECBinAddress* /*out*/, const char* /*program*/,
                           const char* /*instance*/) {
    return false;
  }
  virtual int WriteParHeader(int /*kind*/, const char* /*program*/) { return 0; }
  virtual bool ReadParFlag(const char* /*program*/) { return false; }
  virtual int AdrRead() { return 0; }
  // An engine without the whole-project transfers fails them plainly
  // (kCodeProcNotSupported) instead of reporting a transfer that never happened.
  virtual int DownloadAll() { return kCodeProcNotSupported; }
  virtual int DownloadMessages() { return 0; }
  virtual int WriteIOAssignment() { return 0; }
  virtual int UploadAll() { return kCodeProcNotSupported; }
  virtual int DownloadUserZips() { return kCodeProcNotSupported; }
  virtual int UploadUserZips() { return kCodeProcNotSupported; }
  virtual bool FBTimeStampCheck(int /*a*/, int /*b*/, int /*c*/) { return true; }
  virtual int ComparePage(const char* /*programPath*/, const char* /*ignored*/, int /*page*/) { return 0; }
  virtual void DebuggerUpdatesFinishes() {}
  virtual int PageDownload(const char* /*file*/, const char* /*program*/, const char* /*ext*/, int /*page*/) {
    return 0;
  }
  virtual const char* ProgramName(int /*number*/) { return nullptr; }
};

// A new engine for the current project (null when none can be made).
std::unique_ptr<CodeProc> CreateCodeEngine();

// Tests replace the maker; null restores CreateCodeEngine.
using CodeEngineFactory = std::unique_ptr<CodeProc> (*)();
void SetCodeEngineFactory(CodeEngineFactory factory);
