/*
 * Plays a drive on a pseudo-terminal: a thread reads the master side and answers, while the test
 * sets memory and faults from its own thread. Run sorts the incoming bytes into framed requests,
 * single trend bytes and boot-loader bytes; Serve, ServeTrend and BootByte build the answers, and
 * Send writes them at the pace of the line. Memory, fault queues and logs are shared under mu_,
 * which must be free when a helper that locks it is called. A certain write switches the drive to
 * boot mode, and the leave command or PowerCycle brings it back to frames.
 */
#include "tests/support/simdrive.h"

#include <fcntl.h>
#include <poll.h>
#include <stdlib.h>
#include <termios.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstring>
#include <fstream>
#include <sstream>

#include "platform/registry.h"

namespace kdtq::test {
namespace {

constexpr char kTrendRequest = 0x04;
// A request frame runs from ENQ to LF. Replies lead with STX for data, ACK for a write done and
// NAK for a refusal.
constexpr char kEnq = 0x05, kStx = 0x02, kAck = 0x06, kNak = 0x15, kCr = 0x0D, kLf = 0x0A;

// The steady clock keeps the pacing right when the system time is changed.
double Now() {
  using namespace std::chrono;
  return duration<double>(steady_clock::now().time_since_epoch()).count();
}

void SleepUntil(double t) {
  double left = t - Now();
  if (left > 0) std::this_thread::sleep_for(std::chrono::duration<double>(left));
}

// Takes exactly n digits in either case, without a prefix. On false, out may already hold a part
// of the number.
bool ParseHex(const std::string& s, size_t at, size_t n, uint32_t& out) {
  if (at + n > s.size()) return false;
  out = 0;
  for (size_t i = at; i < at + n; ++i) {
    char c = s[i];
    int v = (c >= '0' && c <= '9') ? c - '0' : (c >= 'A' && c <= 'F') ? c - 'A' + 10 : (c >= 'a' && c <= 'f') ? c - 'a' + 10 : -1;
    if (v < 0) return false;
    out = out * 16 + static_cast<uint32_t>(v);
  }
  return true;
}

// The address field of 'r' and 'w': '4' as the digit of bits 16-19 marks a word
// access at the address with those bits clear.
bool ParseAddress(const std::string& fields, uint32_t& out) {
  // "00240010" has '4' as its fourth digit, so it becomes 0x00200010. Success here also means that
  // fields[3] exists.
  if (!ParseHex(fields, 0, 8, out)) return false;
  if (fields[3] == '4') out &= ~0xF0000u;
  return true;
}

}  // namespace

// Fills from the right and drops what does not fit: 0x123 in two digits is "23".
std::string SimDrive::Hex(uint32_t value, int digits) {
  static const char kDigits[] = "0123456789ABCDEF";
  std::string s(static_cast<size_t>(digits), '0');
  for (int i = digits - 1; i >= 0; --i, value >>= 4) s[static_cast<size_t>(i)] = kDigits[value & 15];
  return s;
}

// Both ends are included, and the sum is kept modulo 256.
uint8_t SimDrive::Checksum(const std::string& s, size_t from, size_t to) {
  unsigned sum = 0;
  for (size_t i = from; i <= to && i < s.size(); ++i) sum += static_cast<uint8_t>(s[i]);
  return static_cast<uint8_t>(sum);
}

// If the terminal cannot be set up, master_ stays -1 and no thread is started; the destructor
// copes with both.
SimDrive::SimDrive() {
  master_ = ::posix_openpt(O_RDWR | O_NOCTTY | O_CLOEXEC);
  if (master_ < 0 || ::grantpt(master_) != 0 || ::unlockpt(master_) != 0) {
    if (master_ >= 0) ::close(master_);
    master_ = -1;
    return;
  }
  char name[128];
  if (::ptsname_r(master_, name, sizeof name) != 0) {
    ::close(master_);
    master_ = -1;
    return;
  }
  slavePath_ = name;
  // Holding the slave open keeps the line up between the opens of the code under
  // test; raw mode so nothing is echoed or translated.
  slaveKeep_ = ::open(name, O_RDWR | O_NOCTTY | O_CLOEXEC);
  if (slaveKeep_ >= 0) {
    termios t{};
    ::tcgetattr(slaveKeep_, &t);
    ::cfmakeraw(&t);
    ::tcsetattr(slaveKeep_, TCSANOW, &t);
  }
  ::fcntl(master_, F_SETFL, ::fcntl(master_, F_GETFL) | O_NONBLOCK);

  // The fields are eight address digits and two count digits. Returning nullopt makes Serve answer
  // NAK 'x'.
  handlers_['r'] = [](SimDrive& d, const Request& q) -> std::optional<Reply> {
    uint32_t address = 0, count = 0;
    if (q.fields.size() != 10 || !ParseAddress(q.fields, address) || !ParseHex(q.fields, 8, 2, count))
      return std::nullopt;
    // These two calls can change memory, so they come before the bytes are read: this very reply
    // already shows the next sequence value or the finished capture.
    d.AdvanceSequence(address);
    d.StorageRead(address);
    std::string body = "r" + q.fields;
    for (uint32_t i = 0; i < count; ++i) body += Hex(d.Byte(address + i), 2);
    return Reply{kStx, body};
  };
  handlers_['w'] = [](SimDrive& d, const Request& q) -> std::optional<Reply> {
    uint32_t address = 0, word = 0;
    if (q.fields.size() != 12 || !ParseAddress(q.fields, address) || !ParseHex(q.fields, 8, 4, word))
      return std::nullopt;
    {
      std::lock_guard<std::mutex> l(d.mu_);
      // Noted before the refusal check, so Writes also lists the writes that were refused.
      d.writes_.emplace_back(address, static_cast<uint16_t>(word));
      auto it = d.refusals_.find(address);
      // A count of 0 means no refusal, a positive one runs down with each refused write, and a
      // negative one refuses without end.
      if (it != d.refusals_.end() && it->second.second != 0) {
        if (it->second.second > 0) --it->second.second;
        return Reply{kNak, std::string(1, it->second.first)};
      }
    }
    // Outside the locked block, because SetWord and StorageWritten take mu_ themselves.
    d.SetWord(address, static_cast<uint16_t>(word));
    d.StorageWritten(address, static_cast<uint16_t>(word));
    return Reply{kAck, "w" + q.fields.substr(0, 8)};
  };
  // Started last, when the descriptors and handlers the thread uses are ready.
  thread_ = std::thread([this] { Run(); });
}

SimDrive::~SimDrive() {
  // The thread must have ended before the descriptors it polls and writes are closed.
  stop_ = true;
  if (thread_.joinable()) thread_.join();
  if (slaveKeep_ >= 0) ::close(slaveKeep_);
  if (master_ >= 0) ::close(master_);
}

void SimDrive::RegisterAsPort(int baud, int timeOutMs) const {
  // The pseudo-terminal's path stands where a port name is kept, so code that takes its port from
  // this key opens the simulated drive.
  reg::WriteString(reg::kProgramKey, "COM", slavePath_);
  reg::WriteInt(reg::kProgramKey, "Band", baud);
  reg::WriteInt(reg::kProgramKey, "TimeOut", timeOutMs);
}

void SimDrive::SetByte(uint32_t address, uint8_t value) {
  std::lock_guard<std::mutex> l(mu_);
  memory_[address] = value;
}

uint8_t SimDrive::Byte(uint32_t address) const {
  std::lock_guard<std::mutex> l(mu_);
  auto it = memory_.find(address);
  // An address never written reads as 0 here; the boot loader's read-back gives 0xFF for it.
  return it == memory_.end() ? 0 : it->second;
}

// High byte at the lower address, the reverse of the order in a trace record.
void SimDrive::SetWord(uint32_t address, uint16_t value) {
  SetByte(address, static_cast<uint8_t>(value >> 8));
  SetByte(address + 1, static_cast<uint8_t>(value));
}

uint16_t SimDrive::Word(uint32_t address) const {
  return static_cast<uint16_t>((Byte(address) << 8) | Byte(address + 1));
}

std::vector<SimDrive::MonitorMemoryRow> SimDrive::MonitorMemoryRows() {
  std::vector<MonitorMemoryRow> rows;
  std::ifstream in(std::string(KDTQ_SOURCE_DIR) + "tests/support/monitordrive.txt");
  std::string line;
  while (std::getline(in, line)) {
    if (line.empty() || line[0] == '#') continue;
    std::istringstream s(line);
    MonitorMemoryRow r;
    // A line whose five fields cannot be read is left out, and a file that cannot be opened gives
    // no rows.
    if (s >> r.file >> r.key >> r.address >> r.bytes >> r.value) rows.push_back(r);
  }
  return rows;
}

std::vector<SimDrive::MonitorDriveRow> SimDrive::MonitorDriveRows() {
  std::vector<MonitorDriveRow> rows;
  std::ifstream in(std::string(KDTQ_SOURCE_DIR) + "tests/support/monitordrives.txt");
  std::string line;
  while (std::getline(in, line)) {
    if (line.empty() || line[0] == '#') continue;
    std::istringstream s(line);
    MonitorDriveRow r;
    std::string base;
    unsigned capacity = 0;
    if (s >> r.file >> r.romName >> base >> capacity) {
      // The base is hexadecimal text, with or without 0x, while the capacity is read as a decimal
      // number.
      r.block1Base = static_cast<uint32_t>(std::stoul(base, nullptr, 16));
      r.capacity = static_cast<uint16_t>(capacity);
      rows.push_back(r);
    }
  }
  return rows;
}

// Also remembers the definition file, which MonitorKeyAddress needs, so this must run before
// SetTraceBlock. False means that neither table has a row for the file.
bool SimDrive::LoadMonitorMemory(const std::string& definitionFile) {
  monitorFile_ = definitionFile;
  bool any = false;
  for (const MonitorDriveRow& r : MonitorDriveRows()) {
    if (r.file != definitionFile) continue;
    // The name is padded with zero bytes or cut to exactly 12, so nothing of a longer earlier name
    // remains.
    SetText(kRomNameAddress, std::string(r.romName + std::string(12, '\0')).substr(0, 12));
    std::vector<uint16_t> block(342, 0);
    block[341] = r.capacity;
    SetParameterBlock(1, r.block1Base, block);
    any = true;
  }
  // Single values are written after the parameter block, so they win where the two overlap.
  for (const MonitorMemoryRow& r : MonitorMemoryRows()) {
    if (r.file != definitionFile) continue;
    const uint32_t a = static_cast<uint32_t>(std::stoul(r.address, nullptr, 16));
    if (r.bytes == 4)
      SetLong(a, static_cast<uint32_t>(r.value));
    else
      SetWord(a, static_cast<uint16_t>(r.value));
    any = true;
  }
  return any;
}

// Searches the rows of the file last given to LoadMonitorMemory. An unknown key gives 0.
uint32_t SimDrive::MonitorKeyAddress(const std::string& key) const {
  for (const MonitorMemoryRow& r : MonitorMemoryRows())
    if (r.file == monitorFile_ && r.key == key) return static_cast<uint32_t>(std::stoul(r.address, nullptr, 16));
  return 0;
}

void SimDrive::SetTraceBlock(int index, const std::vector<uint8_t>& record, bool longForm, bool spoilCheck) {
  // The form the drive keeps, words low byte first as the PC holds them.
  std::vector<uint8_t> block(record.begin(), record.begin() + std::min<size_t>(record.size(), 3320));
  block.resize(3320, 0);
  // The short form lacks bytes 92 to 99, which makes the block 3312 bytes long.
  if (!longForm) block.erase(block.begin() + 92, block.begin() + 100);
  // Check word: all words of the block, the check word included, sum to 0xFFFF.
  uint16_t sum = 0;
  // Stops before the last word, the place of the check word. If the others sum to 0x1234, the
  // check is 0xEDCB.
  for (size_t i = 0; i + 2 < block.size(); i += 2) sum = static_cast<uint16_t>(sum + (block[i] | block[i + 1] << 8));
  uint16_t check = static_cast<uint16_t>(0xFFFF - sum);
  // Flipping the lowest bit moves the total off 0xFFFF by one.
  if (spoilCheck) check ^= 0x0001;
  block[block.size() - 2] = static_cast<uint8_t>(check);
  block[block.size() - 1] = static_cast<uint8_t>(check >> 8);
  const uint32_t eep = MonitorKeyAddress("EEPADRS");
  // The store begins at the "EEPADRS" value; the monitor reads it at that value +
  // 0x40000, the word-access mark.
  const uint32_t base = (static_cast<uint32_t>(Word(eep)) << 16) | Word(eep + 2);
  const uint32_t size = static_cast<uint32_t>(block.size());
  SetLong(MonitorKeyAddress("BLKADRS"), size);
  // The count is only ever raised, so blocks may be stored in any order: index 2 makes it 3, and a
  // later index 0 leaves it at 3.
  const uint32_t countAt = MonitorKeyAddress("NMBADRS");
  if (((static_cast<uint32_t>(Word(countAt)) << 16) | Word(countAt + 2)) < static_cast<uint32_t>(index + 1))
    SetLong(countAt, static_cast<uint32_t>(index + 1));
  // Blocks lie one block size apart, so the blocks of one store need the same form. In the short
  // form index 2 starts 6624 bytes after the base.
  const uint32_t at = base + static_cast<uint32_t>(index) * size;
  for (size_t i = 0; i + 1 < block.size(); i += 2) SetWord(at + static_cast<uint32_t>(i), block[i] | block[i + 1] << 8);
}

void SimDrive::SetLong(uint32_t address, uint32_t value) {
  SetWord(address, static_cast<uint16_t>(value >> 16));
  SetWord(address + 2, static_cast<uint16_t>(value));
}

// One fault per address: a new call replaces the old one. A times of 0 or less changes nothing, so
// it does not remove a fault.
void SimDrive::InjectFaultAt(uint32_t address, Fault fault, int times, char code) {
  std::lock_guard<std::mutex> l(mu_);
  if (times > 0) addressFaults_[address] = AddressFault{fault, code, times};
}

void SimDrive::RefuseWrites(uint32_t address, char code, int times) {
  std::lock_guard<std::mutex> l(mu_);
  refusals_[address] = {code, times};
}

std::vector<std::pair<uint32_t, uint16_t>> SimDrive::Writes() const {
  std::lock_guard<std::mutex> l(mu_);
  return writes_;
}

void SimDrive::LoadParameterDrive(const std::string& romName, uint32_t base1, uint32_t base2,
                                  const std::vector<uint16_t>& block1, const std::vector<uint16_t>& block2,
                                  const std::vector<uint8_t>& attributes) {
  SetRomName(romName);
  std::vector<uint16_t> words[2] = {block1, block2};
  // Both blocks are brought to 500 words, so values of an earlier load within that range are
  // overwritten with zeros.
  for (std::vector<uint16_t>& w : words) w.resize(500, 0);
  SetParameterBlock(1, base1, words[0]);
  SetParameterBlock(2, base2, words[1]);
  for (size_t i = 0; i < attributes.size() && i < 100; ++i)
    SetByte(kPAreaAttributeAddress + static_cast<uint32_t>(i), attributes[i]);
}

void SimDrive::SetParameterBlock(int block, uint32_t base, const std::vector<uint16_t>& words) {
  // The block is found through this pointer, which Parameter follows too, so a test may place it
  // at a base of its choice.
  SetLong(BlockBaseAddress(block), base);
  for (size_t i = 0; i < words.size(); ++i) SetWord(base + 2 * static_cast<uint32_t>(i), words[i]);
}

uint16_t SimDrive::Parameter(int block, int n) const {
  const uint32_t baseAt = BlockBaseAddress(block);
  const uint32_t base = static_cast<uint32_t>(Word(baseAt)) << 16 | Word(baseAt + 2);
  // Parameters are words, so number 5 lies 10 bytes after the base.
  return Word(base + 2 * static_cast<uint32_t>(n));
}

void SimDrive::SetText(uint32_t address, const std::string& text) {
  for (size_t i = 0; i < text.size(); ++i) SetByte(address + static_cast<uint32_t>(i), static_cast<uint8_t>(text[i]));
}

void SimDrive::SetSequence(uint32_t address, std::vector<uint32_t> values, int bytes, bool cycle) {
  std::lock_guard<std::mutex> l(mu_);
  if (values.empty()) {
    sequences_.erase(address);
    return;
  }
  // A width other than 4 counts as 2 bytes. Setting a sequence again starts at its first value
  // with the read count at 0.
  sequences_[address] = Sequence{std::move(values), bytes == 4 ? 4 : 2, cycle, 0, 0};
}

int SimDrive::SequenceReads(uint32_t address) const {
  std::lock_guard<std::mutex> l(mu_);
  auto it = sequences_.find(address);
  return it == sequences_.end() ? 0 : it->second.reads;
}

// Puts the next value into memory just before a read. The values 1, 2, 3 are read as 1, 2, 3, 3,
// or as 1, 2, 3, 1 with cycle. A read that starts at another address does not advance it, even if
// it covers these bytes.
void SimDrive::AdvanceSequence(uint32_t address) {
  std::lock_guard<std::mutex> l(mu_);
  auto it = sequences_.find(address);
  if (it == sequences_.end()) return;
  Sequence& q = it->second;
  const uint32_t v = q.values[q.next];
  for (int i = 0; i < q.bytes; ++i)
    memory_[address + static_cast<uint32_t>(i)] = static_cast<uint8_t>(v >> (8 * (q.bytes - 1 - i)));
  ++q.reads;
  if (q.next + 1 < q.values.size())
    ++q.next;
  else if (q.cycle)
    q.next = 0;
}

void SimDrive::SetStorageRam(const StorageRam& storage) {
  std::lock_guard<std::mutex> l(mu_);
  storage_ = storage;
  // New storage settings cancel a capture under way and reset its counters.
  storageArmed_ = false;
  storagePolls_ = storageCaptures_ = storageStops_ = 0;
}

int SimDrive::StorageCaptures() const {
  std::lock_guard<std::mutex> l(mu_);
  return storageCaptures_;
}

int SimDrive::StoragePolls() const {
  std::lock_guard<std::mutex> l(mu_);
  return storagePolls_;
}

int SimDrive::StorageStops() const {
  std::lock_guard<std::mutex> l(mu_);
  return storageStops_;
}

bool SimDrive::StorageArmed() const {
  std::lock_guard<std::mutex> l(mu_);
  return storageArmed_;
}

// Acts on the word at offset 74: 0 arms a capture and sets the status at offset 76 to 0xFFFF, and
// 0xFFFF stops it. Other values have no effect.
void SimDrive::StorageWritten(uint32_t address, uint16_t word) {
  uint32_t status = 0;
  {
    std::lock_guard<std::mutex> l(mu_);
    if (!storage_ || address != storage_->ram + 74) return;
    if (word == 0xFFFF) {
      storageArmed_ = false;
      ++storageStops_;
      return;
    }
    if (word != 0) return;
    storageArmed_ = true;
    storagePolls_ = 0;
    // The address is taken out of the locked block because SetWord locks mu_ itself.
    status = storage_->ram + 76;
  }
  SetWord(status, 0xFFFF);
}

void SimDrive::StorageRead(uint32_t address) {
  StorageRam st;
  int counter = 0;
  {
    std::lock_guard<std::mutex> l(mu_);
    if (!storage_ || !storageArmed_ || address != storage_->ram + 76) return;
    ++storagePolls_;
    // With pollsUntilDone 2 the first two polls still read 0xFFFF and the third finds the capture
    // done. With 0 the first poll does, and a negative value never finishes.
    if (storage_->pollsUntilDone < 0 || storagePolls_ <= storage_->pollsUntilDone) return;
    storageArmed_ = false;
    counter = ++storageCaptures_;
    // Working on a copy lets the sample function and the memory helpers run without the lock.
    st = *storage_;
  }
  // The captured block in the long form, words as the PC holds them.
  std::vector<uint16_t> w(1660, 0);
  for (uint32_t i = 0; i < 38; ++i) w[i] = Word(st.ram + 2 * i);
  // Channels are pairs of words from word 4 on. The first pair of zeros ends the list, which holds
  // at most ten.
  int channels = 0;
  while (channels < 10 && (w[4 + 2 * channels] != 0 || w[5 + 2 * channels] != 0)) ++channels;
  w[38] = st.ringStart;
  w[39] = static_cast<uint16_t>(counter);
  // Three channels give 529 samples, and word 58 becomes 16 + 528 * 3 = 1600. Even ten channels,
  // with 1590 values from word 59, stay inside the 1660 words.
  const int samples = channels > 0 ? 1584 / channels + 1 : 0;
  w[58] = static_cast<uint16_t>(channels > 0 ? 16 + (samples - 1) * channels : 0);
  for (int n = 0; n < samples; ++n)
    for (int c = 0; c < channels; ++c)
      w[59 + static_cast<size_t>(n * channels + c)] =
          static_cast<uint16_t>(st.sample ? st.sample(c, n) : 1000 * (c + 1) + n);
  // The cut lies behind word 38, so the status stays at offset 76 in both forms.
  if (!st.longForm) w.erase(w.begin() + 46, w.begin() + 50);  // bytes 92 to 99
  // Written after the block, so a complete status means a complete block.
  for (size_t i = 0; i < w.size(); ++i)
    if (i != 38) SetWord(st.ram + 2 * static_cast<uint32_t>(i), w[i]);
  SetWord(st.ram + 76, st.ringStart);
}

void SimDrive::InjectFault(Fault fault, int times, char code) {
  // Queued faults are used up one per reply, in order. A fault set for the address of a request
  // goes first and leaves this queue as it is.
  std::lock_guard<std::mutex> l(mu_);
  for (int i = 0; i < times; ++i) faults_.emplace_back(fault, code);
}

void SimDrive::SetHandler(char command, Handler handler) {
  std::lock_guard<std::mutex> l(mu_);
  handlers_[command] = std::move(handler);
}

int SimDrive::RequestCount() const {
  std::lock_guard<std::mutex> l(mu_);
  return static_cast<int>(requests_.size());
}

std::vector<std::string> SimDrive::Requests() const {
  std::lock_guard<std::mutex> l(mu_);
  return requests_;
}

void SimDrive::ClearRequests() {
  std::lock_guard<std::mutex> l(mu_);
  requests_.clear();
  // The list of writes is emptied as well, not just the requests.
  writes_.clear();
}

// A frame may arrive over several reads, so frame and frameStart outlive the loop pass. The 20 ms
// poll limits how long an idle thread takes to notice stop_.
void SimDrive::Run() {
  std::string frame;
  double frameStart = 0;
  while (!stop_) {
    pollfd pf{master_, POLLIN, 0};
    int pr = ::poll(&pf, 1, 20);
    if (pr <= 0) continue;
    char buf[256];
    ssize_t n = ::read(master_, buf, sizeof buf);
    if (n <= 0) {
      // The master does not block, so a failed read would otherwise make the loop spin.
      std::this_thread::sleep_for(std::chrono::milliseconds(2));
      continue;
    }
    bytesIn_ += static_cast<uint64_t>(n);
    const double arrival = Now();
    for (ssize_t i = 0; i < n; ++i) {
      char c = buf[i];
      // Tested for each byte, since a frame earlier in the same buffer may have switched the drive
      // to boot mode.
      if (bootState_ != BootState::kOff) {
        BootByte(static_cast<uint8_t>(c), arrival);
        continue;
      }
      // The trend byte counts as a request only between frames; inside one it is part of the
      // frame.
      if (frame.empty() && c == kTrendRequest) {
        ServeTrend(arrival);
        continue;
      }
      // ENQ starts over at any point, so a half-received frame is dropped when the PC tries again.
      if (c == kEnq) {
        frame.clear();
        frameStart = Now();
      }
      if (frame.empty() && c != kEnq) continue;  // noise between frames
      frame += c;
      if (c == kLf) {
        Serve(frame, frameStart);
        frame.clear();
      }
    }
  }
}

std::optional<SimDrive::Reply> SimDrive::Dispatch(const Request& req) {
  Handler h;
  {
    std::lock_guard<std::mutex> l(mu_);
    auto it = handlers_.find(req.command);
    if (it == handlers_.end()) return std::nullopt;
    // The handler is copied and then called without the lock, because the built-in ones lock mu_
    // through Byte and SetWord, and a test may replace it meanwhile.
    h = it->second;
  }
  return h(*this, req);
}

// Notes the frame, even a broken one, waits out its time on the line, checks the sum, lets the
// handler build a reply, applies at most one fault to it and sends it.
void SimDrive::Serve(const std::string& frame, double frameStart) {
  {
    std::lock_guard<std::mutex> l(mu_);
    requests_.push_back(frame);
  }
  int baud = baud_;
  // The request reaches a real drive only after its last byte crossed the line.
  if (baud > 0) SleepUntil(frameStart + static_cast<double>(frame.size()) * 10.0 / baud);

  std::string reply;
  // Layout: ENQ, space, command, fields, two sum digits, CR, LF. The sum runs from the command to
  // the last field character; the minimum of 8 bytes leaves room for one field character.
  bool sumOk = frame.size() >= 8 && frame[1] == ' ' && frame[frame.size() - 2] == kCr;
  if (sumOk) {
    uint32_t sum = 0;
    size_t sumAt = frame.size() - 4;
    sumOk = ParseHex(frame, sumAt, 2, sum) && sum == Checksum(frame, 2, sumAt - 1);
  }
  std::optional<Reply> r;
  if (sumOk && EntersBootMode(frame)) {
    // The drive restarts: no reply, unless its firmware acknowledges the
    // frame first (the bytes then wait in the PC's input).
    bool ack;
    {
      std::lock_guard<std::mutex> l(mu_);
      ack = bootFaults_.ackEntry;
    }
    if (ack) {
      std::string reply = std::string{kAck, ' ', 'w'} + frame.substr(3, 8);
      reply += Hex(Checksum(reply, 2, reply.size() - 1), 2);
      reply += kCr;
      reply += kLf;
      // Boot mode is already on here, so the acknowledgement uses the frame rate saved on entry.
      Send(reply, reply.size(), frameBaud_.load());
    }
    return;
  }
  if (sumOk) {
    Request q;
    q.command = frame[2];
    q.frame = frame;
    // Seven bytes are not fields: three before them and four after. A write frame of 19 bytes
    // leaves 12 field characters.
    q.fields = frame.substr(3, frame.size() - 7);
    r = Dispatch(q);
  }
  if (r && r->lead == kNak) {
    // A refusal is three bytes long, without sum or line end.
    reply = std::string{kNak, ' ', r->body.empty() ? 'x' : r->body[0]};
  } else if (r) {
    reply = std::string(1, static_cast<char>(r->lead)) + " " + r->body;
    reply += Hex(Checksum(reply, 2, reply.size() - 1), 2);
    reply += kCr;
    reply += kLf;
  } else {
    // 'x' answers a sound frame that no handler could serve, 'c' one whose form or sum is wrong.
    reply = std::string{kNak, ' ', sumOk ? 'x' : 'c'};
  }

  std::optional<std::pair<Fault, char>> fault;
  uint32_t address = 0;
  const bool addressed = sumOk && (frame[2] == 'r' || frame[2] == 'w') && ParseAddress(frame.substr(3), address);
  {
    std::lock_guard<std::mutex> l(mu_);
    auto at = addressed ? addressFaults_.find(address) : addressFaults_.end();
    if (at != addressFaults_.end()) {
      fault = std::make_pair(at->second.fault, at->second.code);
      if (--at->second.times <= 0) addressFaults_.erase(at);
    } else if (!faults_.empty()) {
      fault = faults_.front();
      faults_.pop_front();
    }
  }
  // Counts the bytes to send, so the faults that cut a reply short leave its text alone.
  size_t upTo = reply.size();
  if (fault) {
    const size_t len = reply.size();
    switch (fault->first) {
      case Fault::kNone: break;
      // The handler has already run, so a write takes effect although the PC gets no answer.
      case Fault::kSilence: return;
      case Fault::kNak: reply = std::string{kNak, ' ', fault->second}; upTo = reply.size(); break;
      case Fault::kNakBadForm: reply = std::string{kNak, fault->second, ' '}; upTo = reply.size(); break;
      case Fault::kBadStart: reply[0] = '?'; break;
      case Fault::kBadSecond: reply[1] = '#'; break;
      case Fault::kNoLf: reply[len - 1] = ' '; break;
      case Fault::kNoCr: reply[len - 2] = ' '; break;
      case Fault::kBadEcho:
        if (len > 12) {
          // Index 10 is the last digit of the echoed address. The sum is worked out again
          // afterwards, so the echo is all that is wrong. The length test leaves short refusals
          // alone.
          reply[10] = reply[10] == '0' ? '1' : '0';
          std::string s = Hex(Checksum(reply, 2, len - 5), 2);
          reply[len - 4] = s[0];
          reply[len - 3] = s[1];
        }
        break;
      case Fault::kBadSum: reply[len - 3] = reply[len - 3] == '0' ? '1' : '0'; break;
      case Fault::kShort: upTo = len - 1; break;
      case Fault::kDrop: upTo = len / 2; break;
      case Fault::kExtra: reply += "\x02 r"; upTo = reply.size(); break;
    }
  }
  Send(reply, upTo);
}

void SimDrive::InjectTrendFault(TrendFault fault, int times, int lateMs) {
  std::lock_guard<std::mutex> l(mu_);
  for (int i = 0; i < times; ++i) trendFaults_.emplace_back(fault, lateMs);
}

int SimDrive::TrendRequests() const {
  std::lock_guard<std::mutex> l(mu_);
  return trendRequests_;
}

// The reply has no frame: for each of ten channels with its flag set, one word high byte first,
// then a sum byte. Three active channels give 7 bytes, none gives a single zero byte.
void SimDrive::ServeTrend(double arrival) {
  std::optional<std::pair<TrendFault, int>> fault;
  {
    std::lock_guard<std::mutex> l(mu_);
    ++trendRequests_;
    if (!trendFaults_.empty()) {
      fault = trendFaults_.front();
      trendFaults_.pop_front();
    }
  }
  const int baud = baud_;
  // The request byte reaches the drive once it crossed the line.
  if (baud > 0) SleepUntil(arrival + 10.0 / baud);
  std::string reply;
  for (uint32_t c = 0; c < 10; ++c) {
    if (Byte(kTrendFlagAddress + c) == 0) continue;
    // The set-up table holds a 4-byte address per channel, high word first; the value is read from
    // that address.
    const uint32_t address = static_cast<uint32_t>(Word(kTrendSetupAddress + 4 * c)) << 16 |
                             Word(kTrendSetupAddress + 4 * c + 2);
    AdvanceSequence(address);
    const uint16_t w = Word(address);
    reply += static_cast<char>(w >> 8);
    reply += static_cast<char>(w);
  }
  uint8_t sum = reply.empty() ? 0 : Checksum(reply, 0, reply.size() - 1);
  // Already counts the sum byte that is appended further down; kShort leaves that byte off.
  size_t upTo = reply.size() + 1;
  if (fault) {
    switch (fault->first) {
      case TrendFault::kNone: break;
      case TrendFault::kSilence: return;
      case TrendFault::kBadSum: sum = static_cast<uint8_t>(sum ^ 0x5A); break;
      case TrendFault::kShort: upTo = reply.size(); break;
      case TrendFault::kLate: std::this_thread::sleep_for(std::chrono::milliseconds(fault->second)); break;
    }
  }
  reply += static_cast<char>(sum);
  Send(reply, upTo);
}

// A negative rate means the current baud_, and 0 means no pacing. upTo must not exceed the length
// of bytes.
void SimDrive::Send(const std::string& bytes, size_t upTo, int rate) {
  int baud = rate >= 0 ? rate : baud_.load(), gap = gapMs_;
  // Bytes are counted before they go out, so a reader that has received them
  // never sees a count that lags behind.
  if (baud <= 0 && gap <= 0) {
    bytesOut_ += upTo;
    size_t done = 0;
    while (done < upTo && !stop_) {
      ssize_t n = ::write(master_, bytes.data() + done, upTo - done);
      // The descriptor does not block, so a write may take a part or nothing; the rest is tried
      // again until stop_ is set.
      if (n > 0) done += static_cast<size_t>(n);
      else std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    // Takes back the bytes left unsent when stop_ ended the loop.
    bytesOut_ -= upTo - done;
    return;
  }
  // A byte is ten bits on the line. At 9600 baud with a gap of 2 ms it takes about 3.04 ms.
  double per = (baud > 0 ? 10.0 / baud : 0.0) + gap / 1000.0;
  double t = Now();
  for (size_t i = 0; i < upTo && !stop_; ++i) {
    // Due times add up from the start and not from each wake-up, so late wake-ups do not pile up
    // over a long reply.
    t += per;
    SleepUntil(t);
    ++bytesOut_;
    bool sent = false;
    while (!(sent = ::write(master_, bytes.data() + i, 1) == 1) && !stop_)
      std::this_thread::sleep_for(std::chrono::milliseconds(1));
    if (!sent) --bytesOut_;
  }
}

// ---- boot-loader mode -------------------------------------------------------------

void SimDrive::SetBootEntry(uint32_t address, uint16_t word) {
  std::lock_guard<std::mutex> l(mu_);
  entryAddress_ = address;
  entryWord_ = word;
}

void SimDrive::SetBootFaults(const BootFaults& faults) {
  std::lock_guard<std::mutex> l(mu_);
  bootFaults_ = faults;
}

bool SimDrive::InBootMode() const { return bootState_ != BootState::kOff; }

void SimDrive::PowerCycle() {
  if (bootState_ == BootState::kOff) return;
  bootState_ = BootState::kOff;
  // Boot mode may have raised the rate, so the one saved on entry is put back. Memory keeps what
  // was programmed.
  baud_ = frameBaud_.load();
}

int SimDrive::BootEntries() const {
  std::lock_guard<std::mutex> l(mu_);
  return bootEntries_;
}

std::vector<uint8_t> SimDrive::BootProgram() const {
  std::lock_guard<std::mutex> l(mu_);
  return program_;
}

std::vector<std::string> SimDrive::BootLog() const {
  std::lock_guard<std::mutex> l(mu_);
  return bootLog_;
}

bool SimDrive::EntersBootMode(const std::string& frame) {
  // ENQ ' ' 'w' <8 address> <4 word> <2 sum> CR LF
  if (frame.size() != 19 || frame[2] != 'w') return false;
  const std::string fields = frame.substr(3, 12);
  uint32_t address = 0, word = 0;
  if (!ParseAddress(fields, address) || !ParseHex(fields, 8, 4, word)) return false;
  std::lock_guard<std::mutex> l(mu_);
  // Frames with the word mark arrive with bits 16 to 19 cleared, so the entry address is masked as
  // well: 0x00240010 matches 0x00200010.
  if (address != (entryAddress_ & ~0xF0000u) || word != entryWord_) return false;
  ++bootEntries_;
  program_.clear();
  bootRequest_.clear();
  pageRequests_ = 0;
  frameBaud_ = baud_.load();
  lineFree_ = 0;
  // Set after the counters and buffers are cleared, so the first boot byte finds a fresh state.
  bootState_ = BootState::kSync;
  return true;
}

// A step chosen as silent sends nothing. Past the sync step the state machine moves on all the
// same.
void SimDrive::BootReply(const std::string& bytes, BootStep step, int rate) {
  {
    std::lock_guard<std::mutex> l(mu_);
    if (bootFaults_.silentAt == step) return;
  }
  // The answer leaves once the request has crossed the line.
  SleepUntil(lineFree_);
  Send(bytes, bytes.size(), rate);
}

void SimDrive::BootByte(uint8_t c, double arrival) {
  const int baud = baud_;
  // Bytes of one read share an arrival time, so each adds its own time on the line: the last of
  // four at 9600 baud is through after about 4.2 ms.
  if (baud > 0) lineFree_ = std::max(lineFree_, arrival) + 10.0 / baud;
  switch (bootState_.load()) {
    case BootState::kOff:
      return;
    case BootState::kSync:
      // A zero byte is echoed and the state stays; 0x55 is answered with 0xAA and leads on to the
      // size.
      if (c == 0x00) BootReply(std::string(1, '\0'), BootStep::kSync);
      if (c == 0x55) {
        BootReply("\xAA", BootStep::kSync);
        bool silent;
        {
          std::lock_guard<std::mutex> l(mu_);
          silent = bootFaults_.silentAt == BootStep::kSync;
        }
        // A drive that is silent at this step stays in sync, so the PC can try again.
        if (!silent) bootState_ = BootState::kSizeHigh;
      }
      return;
    case BootState::kSizeHigh:
      // The size comes high byte first, each byte echoed: 0x02 then 0x10 announce 528 program
      // bytes.
      programSize_ = static_cast<uint32_t>(c) << 8;
      BootReply(std::string(1, static_cast<char>(c)), BootStep::kSize);
      bootState_ = BootState::kSizeLow;
      return;
    case BootState::kSizeLow:
      programSize_ |= c;
      BootReply(std::string(1, static_cast<char>(c)), BootStep::kSize);
      bootState_ = BootState::kProgram;
      return;
    case BootState::kProgram: {
      int badEchoAt;
      size_t got;
      {
        std::lock_guard<std::mutex> l(mu_);
        program_.push_back(c);
        got = program_.size();
        badEchoAt = bootFaults_.badEchoAt;
      }
      // badEchoAt counts from 0. The wrong byte goes out on the line only; the stored program
      // keeps what was received.
      const uint8_t echo = static_cast<int>(got) - 1 == badEchoAt ? static_cast<uint8_t>(c ^ 0xFF) : c;
      BootReply(std::string(1, static_cast<char>(echo)), BootStep::kProgram);
      if (got < programSize_) return;
      // Switched before the answer leaves, so a caller who has read it finds the drive taking
      // commands.
      bootState_ = BootState::kCommand;
      BootReply("\xAA", BootStep::kStarted);
      // The write-control program switches the line to the rate it carries.
      if (baud_ > 0 && got >= 4) {
        std::lock_guard<std::mutex> l(mu_);
        // The first four program bytes, high byte first: 00 00 96 00 is 38400. The change comes
        // after the answer, which still leaves at the old rate.
        const int rate = program_[0] << 24 | program_[1] << 16 | program_[2] << 8 | program_[3];
        if (rate > 0) baud_ = rate;
      }
      return;
    }
    case BootState::kCommand:
      break;
  }
  if (bootRequest_.empty()) {
    auto log = [this](const std::string& entry) {
      std::lock_guard<std::mutex> l(mu_);
      bootLog_.push_back(entry);
    };
    switch (c) {
      case 'Z':
        // Logged before the answer goes out, so a test that has the answer also finds the entry.
        log("Z");
        BootReply("j", BootStep::kStartWrite);
        return;
      case '[':
        log("[");
        BootReply("k", BootStep::kStartVerify);
        return;
      case '\\':
        log("\\");
        {
          // The drive is back in frame mode before its answer leaves at the
          // write rate: whoever has read the answer finds it there.
          const int writeRate = baud_;
          bootState_ = BootState::kOff;
          baud_ = frameBaud_.load();
          BootReply("l", BootStep::kLeave, writeRate);
        }
        return;
      case 'P': case 'Q': case 'R':
        bootRequest_ = std::string(1, static_cast<char>(c));
        return;
      default:
        return;  // not a command of the program
    }
  }
  bootRequest_ += static_cast<char>(c);
  const char command = bootRequest_[0];
  // A page write is the command, 4 address bytes, 128 data bytes and a sum, 134 in total. Q has no
  // data and needs 6.
  size_t need = command == 'R' ? 12 : command == 'Q' ? 6 : 134;
  // A write to address FFFFFFFF ends the writing and carries no data. This shows only after the
  // fifth byte, so the length is worked out again for each byte.
  if (command == 'P' && bootRequest_.size() >= 5 && bootRequest_.compare(1, 4, "\xFF\xFF\xFF\xFF") == 0) need = 6;
  if (bootRequest_.size() < need) return;
  BootRequest();
  bootRequest_.clear();
}

void SimDrive::BootRequest() {
  const std::string& q = bootRequest_;
  const char command = q[0];
  auto byteAt = [&](size_t i) { return static_cast<uint8_t>(q[i]); };
  unsigned sum = 0;
  for (char c : q) sum += static_cast<uint8_t>(c);
  // The last byte is chosen so that the whole request, sum included, adds up to 0 modulo 256.
  const bool sumOk = (sum & 0xFF) == 0;
  // In an 'R' request two more bytes stand before the address.
  const size_t at = command == 'R' ? 3 : 1;
  const uint32_t address = static_cast<uint32_t>(byteAt(at)) << 24 | byteAt(at + 1) << 16 | byteAt(at + 2) << 8 | byteAt(at + 3);
  std::unique_lock<std::mutex> l(mu_);
  if (command == 'P' && address == 0xFFFFFFFFu) {
    bootLog_.push_back("END");
    // BootReply takes mu_ itself, so the lock is given up before each answer.
    l.unlock();
    BootReply(sumOk ? "\x06" : "\xD0", BootStep::kEndWrite);
    return;
  }
  bootLog_.push_back(std::string(1, command) + " " + Hex(address, 8));
  if (command == 'R') {
    std::string reply = "R" + q.substr(3, 4);
    for (uint32_t i = 0; i < 128; ++i) {
      auto it = memory_.find(address + i);
      // Memory never written reads as 0xFF, the value that Q leaves behind.
      uint8_t b = it == memory_.end() ? 0xFF : it->second;
      // Changes the reply only; the byte in memory stays as stored.
      if (bootFaults_.verifyDifferenceAt == static_cast<int64_t>(address + i)) b ^= 0x5A;
      reply += static_cast<char>(b);
    }
    unsigned s2 = 0;
    for (char c : reply) s2 += static_cast<uint8_t>(c);
    // Brings the reply to 0 modulo 256: a sum of 0x34 gets 0xCC.
    reply += static_cast<char>(0u - s2);
    l.unlock();
    BootReply(reply, BootStep::kReadBack);
    return;
  }
  // P and Q requests share one count from 0, which starts again on boot entry. A refused page uses
  // up a number too, so its repeat has the next one.
  const int page = pageRequests_++;
  std::string reply = "\x06\x07";
  if (!sumOk) {
    reply = "\xD0";
  } else if (bootFaults_.refusePage == page) {
    // Page faults clear themselves, so a repeat of the page is stored. None of them writes to
    // memory.
    bootFaults_.refusePage = -1;
    reply = "\xD0";
  } else if (bootFaults_.ackThenSilentPage == page) {
    bootFaults_.ackThenSilentPage = -1;
    reply = "\x06";
  } else if (bootFaults_.otherReplyPage == page) {
    bootFaults_.otherReplyPage = -1;
    reply = "\x15";
  } else {
    for (uint32_t i = 0; i < 128; ++i) {
      // Q fills the 128 bytes with 0xFF; P stores its data, which starts after the command and the
      // address.
      uint8_t b = command == 'Q' ? 0xFF : byteAt(5 + i);
      if (bootFaults_.storeWrongAt == static_cast<int64_t>(address + i)) b ^= 0x5A;
      memory_[address + i] = b;
    }
  }
  l.unlock();
  BootReply(reply, BootStep::kPage);
}

}  // namespace kdtq::test
