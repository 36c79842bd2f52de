#pragma once
// A simulated drive on a pseudo-terminal. It owns the master side and answers the
// drive's ASCII request frames from a byte memory; the code under test opens the
// slave side (SlavePath) as its serial port, exactly as it would a real port.
//
// Frames: ENQ ' ' <command letter> <fields> <2 hex checksum> CR LF. Built in: 'r'
// (8 hex address, 2 hex byte count -> STX ' ' echo data sum CR LF) and 'w' (8 hex
// address, 4 hex word -> ACK ' ' echo sum CR LF). Both honour the word-access
// mark: '4' as the address digit of bits 16-19 addresses the word with those
// bits clear. Further requests are added with
// SetHandler. Faults are injected per reply; the line can be paced at a baud rate.
//
// Boot-loader mode: the 'w' frame with the loader-entry address and word (no
// reply) switches the drive to the boot loader's byte protocol: 0x00 -> 0x00 and
// 0x55 -> 0xAA (synchronise), the program size (2 bytes) and the program bytes
// echoed, 0xAA when the program runs; then the write-control program: 'Z' -> 'j',
// 'P'/'Q' pages into the byte memory at the page address (-> 0x06 0x07), the end
// of writing 'P' FF FF FF FF (-> 0x06), '[' -> 'k', 'R' read-back -> 'R' address
// 128 bytes sum, '\' -> 'l' and back to frames. Once the program runs the line
// is paced at the rate the program carries (offsets 8-11 of the program image:
// the first four program bytes) whenever pacing is on.
#include <atomic>
#include <cstdint>
#include <deque>
#include <functional>
#include <map>
#include <mutex>
#include <optional>
#include <string>
#include <thread>
#include <vector>

namespace kdtq::test {

class SimDrive {
 public:
  enum class Fault {
    kNone,        // a correct reply (keeps a place in the fault queue)
    kSilence,     // no reply at all
    kNak,         // NAK ' ' code
    kNakBadForm,  // NAK code ' ' (second byte not a blank)
    kBadStart,    // first byte not STX / ACK
    kBadSecond,   // second byte not a blank
    kNoLf,        // last byte not LF (length kept)
    kNoCr,        // byte before the last not CR (length kept)
    kBadEcho,     // the reply repeats another address
    kBadSum,      // checksum wrong
    kShort,       // the reply lacks its last byte
    kDrop,        // the line drops after half of the reply
    kExtra,       // a correct reply followed by stray bytes
  };

  struct Request {
    char command = 0;
    std::string frame;    // the whole request as received
    std::string fields;   // between the command letter and the checksum
  };
  // A handler returns the reply body after "<STX or ACK> ' '" and before the
  // checksum (the checksum, CR and LF are added), or nullopt for a refusal.
  struct Reply {
    uint8_t lead = 0x02;
    std::string body;
  };
  using Handler = std::function<std::optional<Reply>(SimDrive&, const Request&)>;

  SimDrive();
  ~SimDrive();
  SimDrive(const SimDrive&) = delete;
  SimDrive& operator=(const SimDrive&) = delete;

  bool ok() const { return master_ >= 0; }
  const std::string& SlavePath() const { return slavePath_; }
  // Names this line as the program's serial port in the registry ("COM",
  // "Band", "TimeOut"), as the drive links read it.
  void RegisterAsPort(int baud = 19200, int timeOutMs = 100) const;

  // Memory (byte addressed; words are stored high byte first).
  void SetByte(uint32_t address, uint8_t value);
  uint8_t Byte(uint32_t address) const;
  void SetWord(uint32_t address, uint16_t value);
  uint16_t Word(uint32_t address) const;
  void SetLong(uint32_t address, uint32_t value);  // high word first
  void SetText(uint32_t address, const std::string& text);
  // The two parameter blocks: the drive keeps the base address of block 1 at
  // 0x8014 and of block 2 at 0x8018 (32 bits, high byte first); parameter n of a
  // block is the word at base + 2n.
  static constexpr uint32_t BlockBaseAddress(int block) { return block == 2 ? 0x8018 : 0x8014; }
  void SetParameterBlock(int block, uint32_t base, const std::vector<uint16_t>& words = {});
  uint16_t Parameter(int block, int n) const;
  // The ROM name the identification reads (10 or 12 characters at 0x8024).
  static constexpr uint32_t kRomNameAddress = 0x8024;
  void SetRomName(const std::string& name) { SetText(kRomNameAddress, name); }

  // Loads the drive memory that tests/support/monitordrive.txt gives for a
  // monitor definition file (rating words, trace-back store, signal words) and
  // the drive of that file in tests/support/monitordrives.txt (its ROM name at
  // 0x8024, the base of setting block 1 at 0x8014 and the capacity parameter
  // of the identification); false when the file names no such definition file.
  bool LoadMonitorMemory(const std::string& definitionFile);
  struct MonitorDriveRow {
    std::string file, romName;
    uint32_t block1Base = 0;
    uint16_t capacity = 0;  // block-1 parameter 341
  };
  // The rows of tests/support/monitordrives.txt (empty when it cannot be read).
  static std::vector<MonitorDriveRow> MonitorDriveRows();
  struct MonitorMemoryRow {
    std::string file, key, address;  // address: 8 hex digits
    int bytes = 0;
    long long value = 0;
  };
  // The rows of tests/support/monitordrive.txt (empty when it cannot be read).
  static std::vector<MonitorMemoryRow> MonitorMemoryRows();
  // The drive address of a key of the definition file last loaded with
  // LoadMonitorMemory (0 when it names none).
  uint32_t MonitorKeyAddress(const std::string& key) const;
  // Stored trace-back blocks (after LoadMonitorMemory): lays record (3320 bytes
  // in the PC's byte order) into block `index` of the store the definitions give
  // (at the "EEPADRS" value; read at that value + 0x40000, the word-access mark),
  // every word high byte first, in the 3320-byte
  // form or the 3312-byte form most drives keep (without record bytes 92 to 99),
  // with a right check word for that form (a wrong one when spoilCheck). Sets the
  // block size word for the form and raises the block count word to index + 1.
  // The record's counter (byte 78) orders the blocks.
  void SetTraceBlock(int index, const std::vector<uint8_t>& record, bool longForm, bool spoilCheck = false);

  // Values that change from read to read: every read that starts at address
  // serves the next value of the sequence (bytes 2 or 4 per value, high byte
  // first); after the last one the sequence starts again when cycling, else
  // the last value stays.
  void SetSequence(uint32_t address, std::vector<uint32_t> values, int bytes = 2, bool cycle = false);
  // Reads served from the sequence at address so far.
  int SequenceReads(uint32_t address) const;

  // Storage capture. The storage block lies at ram: the PC writes its 38 set-up
  // words there. 0 written to the run word (ram + 74) arms a capture and the
  // status word (ram + 76) reads 0xFFFF; after pollsUntilDone reads of the
  // status word (< 0: never) the capture is complete: the status word holds
  // ringStart and the block (3320 bytes in the long form, else 3312 without
  // record bytes 92 to 99) holds the set-up as written, the header (counter =
  // captures so far, data length) and 1584 / C + 1 samples of each of the C
  // channels of the set-up (up to the first zero address), interleaved; sample
  // n of channel c is sample(c, n) (default 1000 (c + 1) + n). 0xFFFF written
  // to the run word stops the drive's capture.
  struct StorageRam {
    uint32_t ram = 0;
    bool longForm = false;
    int pollsUntilDone = 0;
    uint16_t ringStart = 0;
    std::function<int16_t(int channel, int sample)> sample;
  };
  void SetStorageRam(const StorageRam& storage);
  int StorageCaptures() const;  // captures completed
  int StoragePolls() const;     // status reads since the last arming
  int StorageStops() const;     // 0xFFFF writes to the run word
  bool StorageArmed() const;

  // The next `times` replies carry the fault (code: the NAK code character).
  void InjectFault(Fault fault, int times = 1, char code = 'v');
  // The next `times` replies to a read or write of exactly this address (word
  // mark cleared) carry the fault; other requests are answered as usual.
  void InjectFaultAt(uint32_t address, Fault fault, int times = 1, char code = 'v');
  // Writes of the word at address are refused with NAK ' ' code and leave the
  // word as it was: `times` times, then accepted; times < 0 refuses every write.
  void RefuseWrites(uint32_t address, char code, int times = -1);
  // Writes received, in order, as (address, word) (the word mark cleared).
  std::vector<std::pair<uint32_t, uint16_t>> Writes() const;

  // A drive with a parameter set: the ROM name at 0x8024, the two blocks at
  // their bases (500 words each, missing words 0) and the P-area attribute
  // bytes (up to 100) at 0x7F6C. The bases must keep the blocks clear of
  // 0x7F6C..0x7FCF and 0x8014..0x802F.
  static constexpr uint32_t kPAreaAttributeAddress = 0x7F6C;
  void LoadParameterDrive(const std::string& romName, uint32_t base1, uint32_t base2,
                          const std::vector<uint16_t>& block1, const std::vector<uint16_t>& block2,
                          const std::vector<uint8_t>& attributes = {});
  // ---- trend sampling ----
  // A raw 0x04 between frames asks for one trend sample: the drive answers, for
  // every channel whose flag byte in its set-up block is not 0 (addresses at
  // 0x520 + 4c high word first, flags at 0x548 + c), the word at that channel's
  // address, high byte first, and then the low 8 bits of the sum of those
  // bytes. A sequence set at a channel's address (SetSequence) serves its next
  // value on each sample.
  static constexpr uint32_t kTrendSetupAddress = 0x520;
  static constexpr uint32_t kTrendFlagAddress = 0x548;
  enum class TrendFault {
    kNone,     // a correct reply (keeps a place in the queue)
    kSilence,  // no reply
    kBadSum,   // the sum byte wrong
    kShort,    // the reply lacks its last byte
    kLate,     // a correct reply, lateMs after the request
  };
  // The next `times` trend replies carry the fault.
  void InjectTrendFault(TrendFault fault, int times = 1, int lateMs = 300);
  // Trend requests received so far.
  int TrendRequests() const;

  // Paces every byte sent and received at the line's rate (0: as fast as possible).
  void SetBaud(int baud) { baud_ = baud; }
  // Pause between reply bytes (a slow line), in milliseconds.
  void SetByteGapMs(int ms) { gapMs_ = ms; }
  void SetHandler(char command, Handler handler);

  // ---- boot-loader mode ----
  void SetBootEntry(uint32_t address, uint16_t word);
  // Where the boot loader's answers can be withheld.
  enum class BootStep { kNone, kSync, kSize, kProgram, kStarted, kStartWrite, kPage, kEndWrite, kStartVerify,
                        kReadBack, kLeave };
  struct BootFaults {
    BootStep silentAt = BootStep::kNone;  // no answer at this step (every time)
    int badEchoAt = -1;                   // the echo of program byte n is wrong
    int refusePage = -1;                  // page request n (from 0) is answered 0xD0, once
    int ackThenSilentPage = -1;           // page request n is answered 0x06 and nothing more, once
    int otherReplyPage = -1;              // page request n is answered 0x15, once
    int64_t verifyDifferenceAt = -1;      // the read-back of this memory address differs
    int64_t storeWrongAt = -1;            // a page byte at this memory address is stored wrongly
    bool ackEntry = false;                // the loader-entry frame is answered before the restart
  };
  void SetBootFaults(const BootFaults& faults);
  bool InBootMode() const;
  // Switched off and on: frames again (whatever the boot loader was doing), paced
  // at the rate the line had before.
  void PowerCycle();
  int BootEntries() const;               // times the boot loader was entered
  std::vector<uint8_t> BootProgram() const;  // the program bytes last received
  // What the write-control program was asked, in order: "Z", "P 00004000",
  // "Q 00004080", "END", "[", "R 00004000", "\\".
  std::vector<std::string> BootLog() const;

  int RequestCount() const;
  std::vector<std::string> Requests() const;
  void ClearRequests();  // and the writes
  uint64_t BytesIn() const { return bytesIn_; }
  uint64_t BytesOut() const { return bytesOut_; }

  static std::string Hex(uint32_t value, int digits);
  static uint8_t Checksum(const std::string& s, size_t from, size_t to);  // bytes from..to inclusive

 private:
  void Run();
  void Serve(const std::string& frame, double frameStart);
  void ServeTrend(double arrival);
  bool EntersBootMode(const std::string& frame);
  void BootByte(uint8_t c, double arrival);
  void BootRequest();
  // rate < 0: the line's current rate.
  void BootReply(const std::string& bytes, BootStep step, int rate = -1);
  void Send(const std::string& bytes, size_t upTo, int rate = -1);
  std::optional<Reply> Dispatch(const Request& req);

  int master_ = -1;
  int slaveKeep_ = -1;
  std::string slavePath_;
  std::thread thread_;
  std::atomic<bool> stop_{false};
  mutable std::mutex mu_;
  struct Sequence {
    std::vector<uint32_t> values;
    int bytes = 2;
    bool cycle = false;
    size_t next = 0;
    int reads = 0;
  };
  void AdvanceSequence(uint32_t address);
  // Storage capture: a word written and a read about to be answered.
  void StorageWritten(uint32_t address, uint16_t word);
  void StorageRead(uint32_t address);
  std::optional<StorageRam> storage_;
  bool storageArmed_ = false;
  int storagePolls_ = 0, storageCaptures_ = 0, storageStops_ = 0;

  std::map<uint32_t, uint8_t> memory_;
  std::string monitorFile_;  // the definition file of LoadMonitorMemory
  std::map<uint32_t, Sequence> sequences_;
  std::deque<std::pair<Fault, char>> faults_;
  std::deque<std::pair<TrendFault, int>> trendFaults_;
  int trendRequests_ = 0;
  struct AddressFault {
    Fault fault;
    char code;
    int times;
  };
  std::map<uint32_t, AddressFault> addressFaults_;
  std::map<uint32_t, std::pair<char, int>> refusals_;
  std::vector<std::pair<uint32_t, uint16_t>> writes_;
  std::map<char, Handler> handlers_;
  std::vector<std::string> requests_;
  std::atomic<int> baud_{0};
  std::atomic<int> gapMs_{0};
  std::atomic<uint64_t> bytesIn_{0}, bytesOut_{0};

  // Boot-loader state (the drive's thread; the lists under mu_).
  enum class BootState { kOff, kSync, kSizeHigh, kSizeLow, kProgram, kCommand };
  uint32_t entryAddress_ = 0x8FFE;
  uint16_t entryWord_ = 0x5AA5;
  std::atomic<BootState> bootState_{BootState::kOff};
  BootFaults bootFaults_;
  int bootEntries_ = 0;
  uint32_t programSize_ = 0;
  std::vector<uint8_t> program_;
  std::string bootRequest_;
  int pageRequests_ = 0;
  std::atomic<int> frameBaud_{0};  // the pacing rate before boot mode
  double lineFree_ = 0;    // when the bytes received so far have crossed the line
  std::vector<std::string> bootLog_;
};

}  // namespace kdtq::test
