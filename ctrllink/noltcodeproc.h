#pragma once
// The code transfer engine of a project: program numbers, register names to the
// controller's binary addresses and back, circuit pages, parameter images and
// the function-block instance table read from the controller.
#include <cstdint>
#include <string>
#include <utility>
#include <vector>

#include "ctrllink/codeproc.h"
#include "ctrllink/loadercommands.h"

namespace ctrllink {

// Record numbers of the IO file and of the first CPU definition record.
inline constexpr int kIOFileRecord = 1;
// User files that hold the project's archive in the controller, and their size.
inline constexpr int kUserFiles = 4;
inline constexpr int kUserFileBytes = 65536;
// Tasks of the task configuration.
inline constexpr int kTasks = 4;
// Bytes of a program's head page record: circuit count, four index head words
// (engine value, argument count, output count, program number) and the name.
inline constexpr int kHeadPageRecordBytes = 16;
inline constexpr int kHeadPageNameBytes = 6;

// CPU definition records in the controller, 48 bytes each.
inline constexpr int kCpuDefFirst = 80;
inline constexpr int kCpuDefRecords = 10;
inline constexpr int kCpuDefBytes = 48;

// Header bytes in front of the data of a first page packet and of a parameter write.
inline constexpr int kPageHeaderBytes = 12;
// Size of the parameter file head the controller keeps, and its offset in the image.
inline constexpr int kParImageBase = 100;
// The page buffer: the largest circuit plus its rounding to whole 4-byte units.
inline constexpr int kPageBufferBytes = 8196;

// Seconds since 1970-01-01 00:00 counted from the local date and time fields
// (no time-zone conversion), as the controller stamps pages and parameters.
uint32_t LocalStamp(int64_t unixSeconds);
uint32_t LocalStampNow();
// The stamp of a file's last-write time (0 when it has none).
uint32_t FileStamp(const std::string& path);
// Sets a file's last-write time from such a stamp; false when it cannot.
bool SetFileStamp(const std::string& path, uint32_t stamp);

// Reads a reply that comes in packets, inside the caller's session: head gets
// the first reply's headLen bytes (total words at totalAt), out the data of all
// packets (at most the total). seqProgress (optional, a format with one %03d)
// reports each continuation with code 9. Nothing is reported; the first failure
// (a continuation that fails or comes back empty fails the read), else 0.
int ReadPagedIn(uint16_t command, const std::vector<uint16_t>& request, int headLen, int totalAt,
                std::vector<uint8_t>& out, std::vector<uint8_t>* head, int32_t* token,
                const char* seqProgress = nullptr);

// The project's program lists of the work folder: subroutines, tasks 1 to 4.
struct ProjectLists {
  std::vector<std::string> lists[kTasks + 1];
  // All names in order; the controller knows name i (from 0) as program i + 1.
  std::vector<std::string> All() const;
};

// One function-block instance as the controller lists it: key and base address.
struct InstanceRecord {
  uint32_t key;
  uint32_t base;
};

class NoltCodeProc : public CodeProc {
 public:
  NoltCodeProc() = default;

  void Init(CSTBL* table, ProgressCallback progress) override;
  void Release() override;
  bool FBInstanceAddress(const char* program, const char* text, int a, int b, int c, IECBinAddress* out) override;
  int ProgramSize(const char* storePath) override;
  int ApplyParameters(PrmProc* now, PrmProc* before) override;
  int TransferParameters(PrmProc* now, PrmProc* before) override;
  bool LabToIECBin(const char* name, IECBinAddress* out, const char* program, const char* instance) override;
  int WriteParHeader(int kind, const char* program) override;
  bool ReadParFlag(const char* program) override;
  int DownloadMessages() override;
  int WriteIOAssignment() override;
  int ComparePage(const char* programPath, const char* ignored, int page) override;
  int PageDownload(const char* file, const char* program, const char* ext, int page) override;
  const char* ProgramName(int number) override;
  int DownloadAll() override;
  int UploadAll() override;
  int DownloadUserZips() override;
  int UploadUserZips() override;

  // The number under which the controller knows the program (0 when its store
  // file gives none); cached.
  int ProgramNumber(const char* name);
  // Sends one page of count words (0x0117, split at the packet limit).
  int PageSend(int program, int page, const uint16_t* words, int count, uint32_t stamp, int32_t* token);
  // Reads one page (0x0017) into out; stamp (optional) gets the page's stamp.
  int PageRead(std::vector<uint8_t>& out, int program, int page, uint32_t* stamp);
  // Reads the program's instance table (0x000A) into out.
  int FBInstanceRead(std::vector<uint8_t>& out, int program);
  // Compares two parameter images and writes the differing runs (0x0119) of
  // now for the program, inside one session.
  int TransferImages(int program, const std::vector<uint8_t>& now, const std::vector<uint8_t>& before);

  // The project's IO file and CPU definition records, inside the caller's session.
  int WriteIOFiles(int32_t* token);
  // Reads them back, inside the caller's session: the IO file and the 480-byte
  // CPU definition file (the records the controller holds, the rest zero).
  int ReadIOFiles(int32_t* token, std::string& io, std::string& cpu);
  // Reads the controller status (0x0301) into the status word.
  int ReadStatus();
  // Circuits 1..count of a store file as pages (0x0117); stops at the first failure.
  // withSteps: each circuit also counts as a progress step (code 8).
  int SendCircuits(const std::string& store, int program, const char* text, int count, uint32_t stamp,
                   int32_t* token, bool withSteps);
  ProjectLists LoadProjectLists() const;

  uint16_t StatusWord() const { return status_; }
  const std::string& WorkDir() const { return workDir_; }

 private:
  bool EnsureInstances(int program);
  const InstanceRecord* FindInstance(int a, int b, int c) const;
  int ReadPaged(uint16_t command, const std::vector<uint16_t>& request, int headerLen, int totalAt,
                std::vector<uint8_t>& out, uint32_t* stamp);
  int SendProgram(int number, const std::string& name, int32_t* token);
  int ReceiveProgram(int number, const std::string& name);

  uint16_t status_ = 0;
  std::string workDir_;
  std::vector<std::pair<std::string, int>> numbers_;
  std::vector<InstanceRecord> instances_;
  int instanceProgram_ = 0;
};

// Parameter image of a program in transfer order: kr, TS, TR (4 bytes each),
// ki, NP (2 bytes each), PI groups 1..10, PR groups 1..10.
std::vector<uint8_t> ParameterImage(const PrmProc& image);
// Program name of a parameter image (file name without folder and extension).
std::string ParameterProgram(const PrmProc& image);
// The controller's parameter area of a program's parameter file in the work
// folder: the file's head (with its counts as the image uses them) in 100
// bytes, then the image. Empty when the program has no readable parameter file.
std::vector<uint8_t> ParameterArea(const std::string& program);
// The parameter file for a parameter area read from the controller; empty when
// the area does not hold a head and the image its counts call for.
std::string ParameterFileFromArea(const uint8_t* area, size_t size);

}  // namespace ctrllink

#include "platform/export.h"

KDTQ_EXTERN_C_BEGIN
// Binary address to register name and program name. name holds at least 8
// bytes, program at least kProgramNameBytes; both are emptied first. false for
// an address without a program number or whose program is not in the project.
QVDLL_EXPORT bool sHAddrToNoltLab(const IECBinAddress* address, char* name, char* program);
KDTQ_EXTERN_C_END

inline constexpr int kProgramNameBytes = 64;
