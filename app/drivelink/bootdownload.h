#pragma once
// The boot-mode download of a user-program image: the preparation on the GUI
// thread checks and loads both files, opens the link and asks the drive to enter
// its boot loader; the download (the writer's worker thread) sends the
// write-control program through the boot loader, lets it write the image page by
// page, optionally reads the pages back, and leaves boot mode.
//
// Everything the download shows or asks goes through a BootWriterView. The
// plain view shows its boxes with the program's message box at once; the writer
// window's view hands each call to the GUI thread.
#include <atomic>
#include <functional>
#include <string>

#include "app/drivelink/bootprotocol.h"
#include "app/drivelink/srecordimage.h"

// What the user chose for one download (the writer window's controls).
struct BootWriteOptions {
  int baud = 38400;                  // the rate of the page writing
  bool rewriting = true;             // write the pages (else only verify)
  bool verify = false;               // read the pages back
  bool switchByCommunication = true; // enter boot mode by the loader-entry request
  std::string firmwareName;          // the file name shown (CP932)
  // The number of elements of an image whose operand its code does not
  // carry (-1: cannot tell); the question before a download names it.
  std::function<int(const BootImage& image)> uncarriedElements;
};

class BootWriterView {
 public:
  virtual ~BootWriterView() = default;
  // The Stop state: set by the Stop command or by Cancel after a failed page.
  virtual bool Stopped() { return stopped_.load(); }
  virtual void SetStopped() { stopped_.store(true); }
  // A preparation starts with the Stop state clear.
  void ClearStopped() { stopped_.store(false); }
  virtual void SetProgress(int /*percent*/) {}
  // Status text of a message key; null clears it.
  virtual void SetStatus(const char* /*key*/) {}
  // Boxes; their text is the message of key (none when null) followed by more
  // (CP932). Error: caption "Error", stop icon; Warning: caption "Warning",
  // exclamation icon; WarningByKey: the program's warning box of a key (caption
  // "AboutMsg1"). The view looks the texts up on the thread that owns the
  // message files (the plain view on the caller's).
  // An error or warning box may join two keyed texts: key, more, key2, more2.
  virtual void ShowError(const char* key, const std::string& more = {}, const char* key2 = nullptr,
                         const std::string& more2 = {});
  virtual void ShowWarning(const char* key, const std::string& more = {}, const char* key2 = nullptr,
                           const std::string& more2 = {});
  virtual void WarningByKey(const char* key);
  // OK / Cancel question with the text of key followed by more: true for OK.
  // error: caption "Error" and stop icon, else caption "Warning" and
  // exclamation icon.
  virtual bool AskOkCancel(const char* key, bool error, const std::string& more = {});

 protected:
  std::atomic<bool> stopped_{false};
};

// How a download ended.
enum class BootWriteOutcome {
  kWritten,       // written (and verified when asked), boot mode left
  kVerifyFailed,  // written, a read-back page differed, boot mode left
  kStopped,       // the user stopped it (Stop, or Cancel after a failed page)
  kFailed,        // a step failed; its message was shown
};

// One download from its preparation to its end.
struct BootWriteJob {
  BootWriteOptions options;
  boot::WriterDriveSettings drive;
  std::string programPath;   // the write-control program
  std::string firmwarePath;  // the image file found
  BootImage program;
  BootImage firmware;
  DriveLinkToken token = 0;  // the link held from the preparation on
};

// The write-control program of a machine number: "UspQ1Mot.mot" for 8, 13 and 17,
// "UspQ2Mot.mot" for all others, in the program's data home.
std::string WriteControlProgramPath(int machineNumber);
// Its load base: FFFFB000 for machine numbers 8, 13 and 17, else FFFF8000.
uint32_t WriteControlProgramBase(int machineNumber);
// The machine number the writer window stored ("infomation.ini" [blk_info] "ma"),
// -1 when there is none.
int StoredMachineNumber();
void StoreMachineNumber(int machineNumber);
// The image file to write: registry "MOTpath" when that file exists, else the
// work folder and the file name part of shownName; "" when neither exists.
std::string FindFirmwareFile(const std::string& shownName);

// The preparation: true when both files are loaded and usable, the link is open
// (job.token) and the drive was asked to enter boot mode (or the user was told to
// switch it). On false the reason was shown, the link is closed and nothing was
// sent to the drive unless the user had confirmed the boot-mode request.
bool PrepareBootModeWrite(BootWriteJob& job, BootWriterView& view);
// The download after a successful preparation. It shows its outcome itself; the
// caller closes the link afterwards. A download that does not leave boot mode
// (a failure, Stop, Cancel after a failed page) says that the drive may hold a
// partly written program and must be switched off and on, and marks it so.
BootWriteOutcome RunBootModeWrite(BootWriteJob& job, BootWriterView& view);

// The drive was left in boot mode by the last download of this program: it
// answers no frames until it is switched off and on.
bool DriveLeftInBootMode();
// The drive answered again (it was switched off and on).
void ForgetDriveLeftInBootMode();
// The text that tells the user so (CP932).
std::string DriveLeftInBootModeText();
