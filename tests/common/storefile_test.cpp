#include <gtest/gtest.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <set>
#include <string>
#include <vector>

#include "common/codetable.h"
#include "common/storefile.h"
#include "platform/atomicfile.h"
#include "platform/fileio.h"
#include "platform/fileupdate.h"
#include "platform/inifile.h"
#include "platform/paths.h"
#include "platform/registry.h"
#include "tests/common/bytefields.h"
#include "tests/support/testenv.h"

using kdtq::test::ReadFile;
using kdtq::test::WriteFile;

namespace {

std::string Record(int n, int size) { return std::string(static_cast<size_t>(size), static_cast<char>('A' + n % 26)); }

// Circuit numbers of the used entries, in entry order.
std::vector<int> Order(const std::string& file) {
  SfileEntry e[kSfileEntryCount];
  EXPECT_EQ(0, sfileindx(file.c_str(), kSfileRead, e, 0));
  std::vector<int> v;
  for (const auto& x : e)
    if (x.circuitNo) v.push_back(x.circuitNo);
  return v;
}

std::string Read(const std::string& file, int n) {
  std::vector<char> buf(kSfileRecordMax);
  int size = sfileread(file.c_str(), n, buf.data());
  return size < 0 ? std::string("<none>") : std::string(buf.data(), static_cast<size_t>(size));
}


// A store file written byte by byte: entries (number, size) and the data behind.
std::string RawStore(const std::vector<std::pair<int, int>>& entries, const std::string& data) {
  std::string s(kSfileIndexSize, '\0');
  for (size_t i = 0; i < entries.size(); ++i) {
    s[32 + 4 * i] = static_cast<char>(entries[i].first & 0xFF);
    s[33 + 4 * i] = static_cast<char>(entries[i].first >> 8);
    s[34 + 4 * i] = static_cast<char>(entries[i].second & 0xFF);
    s[35 + 4 * i] = static_cast<char>(entries[i].second >> 8);
  }
  return s + data;
}

class StoreFile : public ::testing::Test {
 protected:
  void SetUp() override {
    home.WriteStandardRegistry(true);
    file = home.WorkDir() + "prog.smb";
  }
  // Circuits 1..count with sizes 10, 20, ...
  void Fill(int count) {
    for (int n = 1; n <= count; ++n)
      ASSERT_EQ(0, sfilewrite(file.c_str(), n, 10 * n, Record(n, 10 * n).data(), 0)) << n;
  }
  kdtq::test::TestHome home;
  kdtq::test::MessageBoxRecorder boxes;
  std::string file;
};

}  // namespace

TEST_F(StoreFile, StoringACircuitWithANewSizeMovesItToTheEndAndCutsTheFile) {
  Fill(10);
  EXPECT_EQ(4128 + 550, kdtq::path::FileSize(file));
  EXPECT_EQ((std::vector<int>{1, 2, 3, 4, 5, 6, 7, 8, 9, 10}), Order(file));

  ASSERT_EQ(0, sfilewrite(file.c_str(), 3, 33, std::string(33, 'z').data(), 0));
  EXPECT_EQ((std::vector<int>{1, 2, 4, 5, 6, 7, 8, 9, 10, 3}), Order(file));
  EXPECT_EQ(4681, kdtq::path::FileSize(file));
  std::string bytes = ReadFile(file);
  EXPECT_EQ(std::string(33, 'z'), bytes.substr(4681 - 33));  // last record of the data area
  for (int n = 1; n <= 10; ++n) {
    if (n != 3) {
      EXPECT_EQ(Record(n, 10 * n), Read(file, n)) << n;
    }
  }
  EXPECT_EQ(std::string(33, 'z'), Read(file, 3));
  EXPECT_TRUE(boxes.boxes().empty());

  // The same size again: written in place, the order stays.
  std::string before = ReadFile(file);
  ASSERT_EQ(0, sfilewrite(file.c_str(), 5, 50, std::string(50, 'q').data(), 0));
  EXPECT_EQ((std::vector<int>{1, 2, 4, 5, 6, 7, 8, 9, 10, 3}), Order(file));
  std::string after = ReadFile(file);
  ASSERT_EQ(before.size(), after.size());
  size_t off5 = 4128 + 10 + 20 + 40;
  EXPECT_EQ(std::string(50, 'q'), after.substr(off5, 50));
  EXPECT_EQ(before.substr(0, off5), after.substr(0, off5));
  EXPECT_EQ(before.substr(off5 + 50), after.substr(off5 + 50));

  // Size 0 of an empty circuit writes nothing; storing 0 bytes empties a circuit.
  EXPECT_EQ(0, sfilewrite(file.c_str(), 11, 0, nullptr, 0));
  EXPECT_EQ(10, crctmax(file.c_str()));
  ASSERT_EQ(0, sfilewrite(file.c_str(), 10, 0, nullptr, 0));
  EXPECT_EQ("<none>", Read(file, 10));
  EXPECT_EQ(4681 - 100, kdtq::path::FileSize(file));
}

TEST_F(StoreFile, HeadFieldsFollowKindAndVersionAndOthersPassThrough) {
  kdtq::reg::WriteInt(kdtq::reg::kProgramKey, "Version", 7);
  Fill(1);
  SfileIndex idx;
  ASSERT_EQ(1, ReadIndex(file.c_str(), &idx));
  EXPECT_EQ(7, idx.head.version);
  EXPECT_EQ(0, idx.head.kind);
  idx.head.programNo = 42;
  idx.head.argCount = 3;
  idx.head.reserved24[7] = 0x5A;
  ASSERT_EQ(0, WriteIndex(file.c_str(), &idx));
  ASSERT_EQ(0, sfilewrite(file.c_str(), 2, 5, "hello", 1));
  std::string bytes = ReadFile(file);
  EXPECT_EQ(1, U16(bytes, 2));   // kind
  EXPECT_EQ(7, U16(bytes, 4));   // version
  EXPECT_EQ(3, U16(bytes, 18));  // passed through
  EXPECT_EQ(42, U16(bytes, 22));
  EXPECT_EQ(0x5A, static_cast<unsigned char>(bytes[31]));
  ASSERT_EQ(0, sfilewrite(file.c_str(), 2, 4, "help", 0));  // kind 0 leaves the mark
  EXPECT_EQ(1, U16(ReadFile(file), 2));
}

TEST_F(StoreFile, MissingAndEmptyFiles) {
  SfileIndex idx;
  std::memset(&idx, 0xCC, sizeof idx);
  EXPECT_EQ(-1, ReadIndex(file.c_str(), &idx));
  EXPECT_FALSE(kdtq::path::Exists(file));  // ReadIndex creates nothing
  EXPECT_EQ(0, idx.head.kind);
  EXPECT_EQ(0, idx.entries[1023].size);

  EXPECT_EQ(-1, crctmax(file.c_str()));
  EXPECT_EQ(std::string(4128, '\0'), ReadFile(file));

  // An index without circuits keeps its head (program number, block counts);
  // free entries carrying stray sizes are cleared, a clean index is not rewritten.
  std::string raw = RawStore({}, "");
  raw[18] = 3;
  raw[22] = 9;
  WriteFile(file, raw);
  EXPECT_EQ(-1, ReadIndex(file.c_str(), &idx));
  SfileEntry e[kSfileEntryCount];
  EXPECT_EQ(0, sfileindx(file.c_str(), kSfileRead, e, 0));
  EXPECT_EQ(-1, crctmax(file.c_str()));
  EXPECT_EQ(raw, ReadFile(file));
  raw[32 + 2] = 40;  // entry 0: free, but with a size
  WriteFile(file, raw);
  EXPECT_EQ(0, sfileindx(file.c_str(), kSfileRead, e, 0));
  EXPECT_EQ(0, e[0].size);
  std::string cleared = ReadFile(file);
  EXPECT_EQ(9, cleared[22]);
  EXPECT_EQ(3, cleared[18]);
  EXPECT_EQ(0, cleared[32 + 2]);
  ASSERT_EQ(0, sfilewrite(file.c_str(), 1, 4, "data", 0));  // the first circuit keeps the head too
  EXPECT_EQ(9, ReadFile(file)[22]);

  // A file shorter than the index block starts afresh.
  WriteFile(file, "short");
  EXPECT_EQ(-1, crctmax(file.c_str()));
  EXPECT_EQ(4128, kdtq::path::FileSize(file));
  EXPECT_TRUE(boxes.boxes().empty());
}

TEST_F(StoreFile, ReadRefusesBadNumbersAndEmptyCircuitsWithTheBufferZeroed) {
  Fill(3);
  ASSERT_EQ(0, sfileins(file.c_str(), 3));  // circuit 4, size 0
  for (int n : {0, 1025, -1, 4, 7}) {
    std::vector<char> buf(kSfileRecordMax, '\x55');
    EXPECT_EQ(-1, sfileread(file.c_str(), n, buf.data())) << n;
    EXPECT_EQ(std::vector<char>(kSfileRecordMax, 0), buf) << n;
  }
  std::vector<char> buf(kSfileRecordMax, '\x55');
  EXPECT_EQ(20, mfileread(file.c_str(), 2, buf.data()));
  EXPECT_EQ(0, buf[20]);
}

TEST_F(StoreFile, InsertRenumbersAndRefusesNumbersBeyond1024) {
  Fill(12);
  ASSERT_EQ(0, sfileins(file.c_str(), 5));
  EXPECT_EQ((std::vector<int>{1, 2, 3, 4, 5, 7, 8, 9, 10, 11, 12, 13, 6}), Order(file));
  EXPECT_EQ(Record(6, 60), Read(file, 7));
  EXPECT_EQ("<none>", Read(file, 6));

  // Refused: a new number above 1024, or circuit 1024 pushed to 1025.
  std::string before = ReadFile(file);
  EXPECT_EQ(-1, sfileins(file.c_str(), 1024));
  EXPECT_EQ(-1, sfileins(file.c_str(), -1));
  EXPECT_EQ(before, ReadFile(file));
  ASSERT_EQ(0, sfilewrite(file.c_str(), 1024, 4, "last", 0));
  before = ReadFile(file);
  EXPECT_EQ(-1, sfileins(file.c_str(), 20));
  EXPECT_EQ(before, ReadFile(file));
  EXPECT_EQ(-1, sfileins(file.c_str(), 1023));  // would give a second 1024
  EXPECT_EQ(before, ReadFile(file));
}

TEST_F(StoreFile, InsertIntoAFullIndexChangesNothing) {
  std::vector<std::pair<int, int>> entries;
  for (int n = 1; n <= 1024; ++n) entries.push_back({n, 0});
  WriteFile(file, RawStore(entries, ""));
  std::string before = ReadFile(file);
  EXPECT_EQ(-1, sfileins(file.c_str(), 0));
  EXPECT_EQ(before, ReadFile(file));
}

TEST_F(StoreFile, DeleteMovesLaterRecordsAndRenumbers) {
  Fill(10);
  std::string before = ReadFile(file);
  for (int n : {0, -3, 1025}) EXPECT_EQ(-1, sfiledel(file.c_str(), n)) << n;
  EXPECT_EQ(before, ReadFile(file));  // circuit 1 never becomes the free marker

  ASSERT_EQ(0, sfiledel(file.c_str(), 3));
  EXPECT_EQ((std::vector<int>{1, 2, 3, 4, 5, 6, 7, 8, 9}), Order(file));
  EXPECT_EQ(Record(2, 20), Read(file, 2));
  for (int n = 3; n <= 9; ++n) EXPECT_EQ(Record(n + 1, 10 * (n + 1)), Read(file, n)) << n;
  EXPECT_EQ(4128 + 550 - 30, kdtq::path::FileSize(file));  // cut to its exact length

  // An absent number still moves the higher ones down.
  ASSERT_EQ(0, sfilewrite(file.c_str(), 3, 0, nullptr, 0));  // empties 3 but keeps the entry
  ASSERT_EQ(0, sfiledel(file.c_str(), 3));
  ASSERT_EQ(0, sfiledel(file.c_str(), 20));
  EXPECT_EQ(8, crctmax(file.c_str()));
  ASSERT_EQ(0, sfiledel(file.c_str(), 2));
  EXPECT_EQ(Record(5, 50), Read(file, 2));
}

TEST_F(StoreFile, MoveRenumbersAndReturnsTheFirstMovedNumber) {
  Fill(8);
  // Each step: the move, its result, then the records found at numbers 1..6 (by their sizes).
  struct Step { int n, from, to, result; std::vector<int> sizes; } steps[] = {
      {5, 2, 3, 4, {10, 40, 50, 20, 30, 60}},  // 4, 5 -> 2, 3 and 2, 3 -> 4, 5
      {1, 5, 6, 2, {10, 30, 60, 40, 50, 20}},  // 2, 3, 4 -> 4, 5, 6 and 5, 6 -> 2, 3
  };
  for (const auto& st : steps) {
    EXPECT_EQ(st.result, sfilemove(file.c_str(), st.n, st.from, st.to));
    for (int c = 1; c <= 6; ++c) EXPECT_EQ(Record(st.sizes[c - 1] / 10, st.sizes[c - 1]), Read(file, c)) << c;
  }

  std::string before = ReadFile(file);
  // Behind one of the moved circuits: nothing changes (the result follows the same rule).
  EXPECT_EQ(1, sfilemove(file.c_str(), 3, 2, 4));
  EXPECT_EQ(before.substr(32), ReadFile(file).substr(32));
  EXPECT_EQ(-1, sfilemove(file.c_str(), 1, 4, 2));
  EXPECT_EQ(-1, sfilemove(file.c_str(), 1, 0, 2));
  EXPECT_EQ(-1, sfilemove(file.c_str(), 1, 5, 1025));
}

namespace {
// Test circuits of element records 'L', length byte, payload; a zero byte ends them.
int TestRecordReader(const unsigned char* circuit, int* pos, unsigned char* out) {
  if (*pos > kSfileRecordMax) return -1;
  if (circuit[*pos] == 0) return 0;
  if (circuit[*pos] != 'L') return -1;
  int len = circuit[*pos + 1];
  std::memcpy(out, circuit + *pos, static_cast<size_t>(len));
  *pos += len;
  return len;
}
std::string Element(int len, uint16_t operand) {
  std::string r(static_cast<size_t>(len), '\x11');
  r[0] = 'L';
  r[1] = static_cast<char>(len);
  if (len >= 6) {
    r[4] = static_cast<char>(operand & 0xFF);
    r[5] = static_cast<char>(operand >> 8);
  }
  return r;
}
}  // namespace

TEST_F(StoreFile, CopyBetweenProgramsClearsCircuitOperands) {
  std::string src = home.WorkDir() + "other.smb";
  std::string c1 = Element(6, 7) + Element(8, 7) + Element(6, 300);
  std::string c2 = Element(4, 0) + Element(6, 2);
  ASSERT_EQ(0, sfilewrite(src.c_str(), 1, static_cast<int>(c1.size()), c1.data(), 0));
  ASSERT_EQ(0, sfilewrite(src.c_str(), 2, static_cast<int>(c2.size()), c2.data(), 0));
  Fill(3);

  ASSERT_EQ(0, sfilecopy(TestRecordReader, file.c_str(), src.c_str(), 1, 1, 2, 3));
  EXPECT_EQ(5, crctmax(file.c_str()));
  EXPECT_EQ(Record(1, 10), Read(file, 1));
  EXPECT_EQ(Element(6, 1025) + Element(8, 7) + Element(6, 1025), Read(file, 2));
  EXPECT_EQ(Element(4, 0) + Element(6, 1025), Read(file, 3));
  EXPECT_EQ(Record(2, 20), Read(file, 4));
  EXPECT_EQ(Record(3, 30), Read(file, 5));
  EXPECT_EQ(c1, Read(src, 1));  // the source is untouched

  // Within one file the operands stay.
  ASSERT_EQ(0, crct_copy(TestRecordReader, src.c_str(), src.c_str(), 2, 1, 1, 2));
  EXPECT_EQ(c1, Read(src, 3));
  EXPECT_TRUE(boxes.boxes().empty());
}

TEST_F(StoreFile, CopyFailuresLeaveTheTargetAsItWas) {
  std::string src = home.WorkDir() + "other.smb";
  ASSERT_EQ(0, sfilewrite(src.c_str(), 1, 6, Element(6, 1).data(), 0));
  ASSERT_EQ(0, sfilewrite(src.c_str(), 2, 6, Element(6, 2).data(), 0));
  ASSERT_EQ(0, sfilewrite(src.c_str(), 3, 6, Element(6, 3).data(), 0));
  Fill(2);
  // The source's last record lies beyond its end: the third read fails.
  std::string raw = ReadFile(src);
  WriteFile(src, raw.substr(0, raw.size() - 3));
  std::vector<int> order = Order(file);

  EXPECT_EQ(-1, sfilecopy(TestRecordReader, file.c_str(), src.c_str(), 2, 1, 3, 2));
  EXPECT_EQ(order, Order(file));  // no copy, and no empty circuit left behind
  EXPECT_EQ(Record(2, 20), Read(file, 2));
  ASSERT_FALSE(boxes.boxes().empty());
  EXPECT_EQ("copy halt", boxes.boxes().back().text);

  // Numbers beyond 1024, or not enough free entries.
  std::vector<std::pair<int, int>> full;
  for (int n = 1; n <= 1023; ++n) full.push_back({n, 0});
  WriteFile(file, RawStore(full, ""));
  boxes.Clear();
  EXPECT_EQ(-1, sfilecopy(TestRecordReader, file.c_str(), src.c_str(), 0, 1, 2, 1023));
  EXPECT_TRUE(boxes.boxes().empty());
  full.push_back({1024, 0});
  WriteFile(file, RawStore(full, ""));
  std::string before = ReadFile(file);
  EXPECT_EQ(-1, sfilecopy(TestRecordReader, file.c_str(), src.c_str(), 0, 1, 1, 1000));
  ASSERT_FALSE(boxes.boxes().empty());
  EXPECT_EQ("sfilecopy indx over kx=0 ix=1", boxes.boxes().back().text);
  EXPECT_EQ(before, ReadFile(file));
}

TEST_F(StoreFile, OversizedAndTruncatedRecordsNeverOverrun) {
  // Circuit 1 claims 9000 bytes, circuit 2 follows it.
  std::string big(9000, 'b');
  WriteFile(file, RawStore({{1, 9000}, {2, 10}}, big + std::string(10, 'c')));
  std::vector<char> buf(kSfileRecordMax + 16, '\x77');
  EXPECT_EQ(8192, sfileread(file.c_str(), 1, buf.data()));
  EXPECT_EQ(std::string(8192, 'b'), std::string(buf.data(), 8192));
  EXPECT_EQ('\x77', buf[8192]);  // nothing written past the 8192-byte buffer
  ASSERT_EQ(1u, boxes.boxes().size());
  EXPECT_EQ("Circuit size error!", boxes.boxes()[0].text);
  EXPECT_EQ(std::string(10, 'c'), Read(file, 2));

  // Storing 8192 bytes moves the too-large record out instead of overwriting it in place.
  ASSERT_EQ(0, sfilewrite(file.c_str(), 1, 8192, std::string(8192, 'n').data(), 0));
  EXPECT_EQ(std::string(10, 'c'), Read(file, 2));
  EXPECT_EQ(std::string(8192, 'n'), Read(file, 1));
  EXPECT_EQ(4128 + 10 + 8192, kdtq::path::FileSize(file));
  // Deleting a too-large record moves the rest correctly as well.
  WriteFile(file, RawStore({{1, 9000}, {2, 10}}, big + std::string(10, 'c')));
  ASSERT_EQ(0, sfiledel(file.c_str(), 1));
  EXPECT_EQ(std::string(10, 'c'), Read(file, 1));

  EXPECT_EQ(-1, sfilewrite(file.c_str(), 1, 8193, std::string(8193, 'x').data(), 0));
  EXPECT_EQ(-1, sfilewrite(file.c_str(), 0, 1, "x", 0));
  EXPECT_EQ(-1, sfilewrite(file.c_str(), 1025, 1, "x", 0));

  // A record that lies beyond the end of the file: an error box, no data.
  WriteFile(file, RawStore({{1, 100}}, std::string(50, 'd')));
  boxes.Clear();
  EXPECT_EQ("<none>", Read(file, 1));
  ASSERT_EQ(1u, boxes.boxes().size());
  EXPECT_EQ(0x10u, boxes.boxes()[0].flags);
}

namespace {
// Fails every write step of the given kind of file with err; counts the calls.
int g_failErr = 0;
int g_failCount = 0;
int g_failTimes = 0;  // fail only this many times (0: always)
int FailWrites(kdtq::io::Step step, const char*) {
  if (step != kdtq::io::Step::Write || g_failErr == 0) return 0;
  if (g_failTimes > 0 && g_failCount >= g_failTimes) return 0;
  ++g_failCount;
  return g_failErr;
}
struct FailHook {
  FailHook(int err, int times) {
    g_failErr = err;
    g_failCount = 0;
    g_failTimes = times;
    kdtq::io::SetFaultHook(FailWrites);
  }
  ~FailHook() { kdtq::io::SetFaultHook(nullptr); }
};
}  // namespace

TEST_F(StoreFile, AFullDiskFailsOnceWithOneMessageAndKeepsTheFile) {
  Fill(4);
  const std::string before = ReadFile(file);
  // A new size (the file is rewritten) and the same size (a journal): both fail
  // as a whole, with one message, and leave nothing behind.
  for (int size : {5, 20}) {
    boxes.Clear();
    FailHook hook(ENOSPC, 0);
    EXPECT_EQ(-1, sfilewrite(file.c_str(), 2, size, std::string(static_cast<size_t>(size), 'f').data(), 0)) << size;
    EXPECT_EQ(1, g_failCount) << "not tried again: a full disk does not pass by itself";
    ASSERT_EQ(1u, boxes.boxes().size()) << size;
    EXPECT_EQ(0x10u, boxes.boxes()[0].flags);
    EXPECT_EQ(before, ReadFile(file)) << size;
  }
  for (const auto& e : std::filesystem::directory_iterator(home.WorkDir()))
    EXPECT_EQ("prog.smb", e.path().filename().string());
  // A step that fails for a moment is tried again and the store succeeds.
  boxes.Clear();
  FailHook hook(EBUSY, 3);
  ASSERT_EQ(0, sfilewrite(file.c_str(), 2, 5, "fives", 0));
  EXPECT_EQ(3, g_failCount);
  EXPECT_EQ("fives", Read(file, 2));
  EXPECT_EQ(Record(4, 40), Read(file, 4));
  EXPECT_TRUE(boxes.boxes().empty());
}

namespace {
std::string g_readOnlyDir;
int RefuseNewFiles(kdtq::io::Step step, const char* path) {
  return step == kdtq::io::Step::Create && std::string(path).rfind(g_readOnlyDir, 0) == 0 ? EACCES : 0;
}
}  // namespace

TEST_F(StoreFile, AFolderThatTakesNoNewFileStillStoresAndSaysSo) {
  Fill(10);
  // The folder refuses new files (as a read-only folder does for a user), the
  // file itself is writable: every kind of change succeeds, with no message,
  // and leaves nothing in the folder.
  g_readOnlyDir = home.WorkDir();
  kdtq::io::SetFaultHook(RefuseNewFiles);
  const bool realReadOnly = ::geteuid() != 0;  // root writes into any folder
  if (realReadOnly) ::chmod(home.WorkDir().c_str(), 0555);
  EXPECT_EQ(0, sfilewrite(file.c_str(), 3, 33, std::string(33, 'z').data(), 0));  // new size
  EXPECT_EQ(0, sfilewrite(file.c_str(), 5, 50, std::string(50, 'q').data(), 0));  // same size
  EXPECT_EQ(0, sfiledel(file.c_str(), 1));
  EXPECT_EQ(0, sfileins(file.c_str(), 0));
  if (realReadOnly) ::chmod(home.WorkDir().c_str(), 0755);
  kdtq::io::SetFaultHook(nullptr);
  EXPECT_TRUE(boxes.boxes().empty());
  EXPECT_EQ((std::vector<int>{2, 4, 5, 6, 7, 8, 9, 10, 3, 1}), Order(file));
  EXPECT_EQ(std::string(33, 'z'), Read(file, 3));
  EXPECT_EQ(std::string(50, 'q'), Read(file, 5));
  EXPECT_EQ(4128 + 550 - 10 - 30 + 33, kdtq::path::FileSize(file));
  for (const auto& e : std::filesystem::directory_iterator(home.WorkDir()))
    EXPECT_EQ("prog.smb", e.path().filename().string());
}

TEST_F(StoreFile, CopyWithTheCodeTableFindsTheCircuitOperands) {
  CSTBL table;
  // An instruction stored in 6 bytes (without a variable part) and one of another length.
  int six = -1, other = -1;
  for (int r = 0; r < table.CodeSymCount(); ++r) {
    const CodeSym* c = table.CodeSymAt(r);
    if (c->code == 255 || (c->code >= 94 && c->code <= 97) || (c->code >= 113 && c->code <= 130)) continue;
    if (CSTBL::CodeMapEntry(c->code) != r) continue;
    if (c->opl == 6 && six < 0) six = c->code;
    if (c->opl == 4 && other < 0) other = c->code;
  }
  ASSERT_GE(six, 0);
  ASSERT_GE(other, 0);
  const std::string sixRec = {'L', 1, 2, static_cast<char>(six), 7, 0};
  const std::string fourRec = {'L', 1, 10, static_cast<char>(other)};
  const std::string circuit = sixRec + fourRec + sixRec;
  std::string src = home.WorkDir() + "other.smb";
  ASSERT_EQ(0, sfilewrite(src.c_str(), 1, static_cast<int>(circuit.size()), circuit.data(), 0));
  ASSERT_EQ(0, sfilecopy(&table, file.c_str(), src.c_str(), 0, 1, 1, 0));
  std::string copied = Read(file, 1);
  ASSERT_EQ(circuit.size(), copied.size());
  EXPECT_EQ(1025, U16(copied, 4));
  EXPECT_EQ(fourRec, copied.substr(6, 4));
  EXPECT_EQ(1025, U16(copied, 14));
  ASSERT_EQ(0, crct_copy(&table, src.c_str(), src.c_str(), 1, 1, 1, 1));
  EXPECT_EQ(circuit, Read(src, 2));
}

TEST_F(StoreFile, JapaneseNamedStoresChangeUnderTheirNameOnDisk) {
  // A new store gets its UTF-8 name; one copied from Windows keeps its code page
  // 932 name: a rewrite (new size) and a journal (same size) both change that
  // file and leave no second spelling beside it.
  const std::string dir = home.WorkDir();
  const std::string legacyDisk = dir + kdtq::test::Sjis("旧") + ".smb";
  {
    std::FILE* f = std::fopen(legacyDisk.c_str(), "wb");  // the bytes as the name, as Windows left it
    ASSERT_NE(nullptr, f);
    const std::string bytes = RawStore({{1, 4}, {2, 4}}, "abcdwxyz");
    std::fwrite(bytes.data(), 1, bytes.size(), f);
    std::fclose(f);
  }
  const std::string legacy = dir + kdtq::test::Sjis("旧") + ".smb";  // as the system names it
  const std::string fresh = dir + kdtq::test::Sjis("新") + ".smb";
  for (int share : {0, 1000}) {
    kdtq::SetJournalShareForTest(share);
    ASSERT_EQ(0, sfilewrite(fresh.c_str(), 1, 4, share ? "JJJJ" : "RRRRR", 0));
    ASSERT_EQ(0, sfilewrite(legacy.c_str(), 2, share ? 4 : 6, share ? "JJJJ" : "RRRRRR", 0));
    EXPECT_EQ(share ? "JJJJ" : "RRRRRR", Read(legacy, 2));
  }
  kdtq::SetJournalShareForTest(-1);
  std::set<std::string> names;
  for (const auto& e : std::filesystem::directory_iterator(dir)) names.insert(e.path().filename().string());
  EXPECT_EQ((std::set<std::string>{kdtq::test::Sjis("旧") + ".smb", "新.smb"}), names);
  EXPECT_EQ("JJJJ", Read(fresh, 1));
  EXPECT_EQ("abcd", Read(legacy, 1));
}

TEST_F(StoreFile, ReadsFollowChangesMadeElsewhere) {
  Fill(3);
  EXPECT_EQ(Record(2, 20), Read(file, 2));  // the file is now kept open with its index
  // Another program (a child process here) stores circuit 2 anew.
  ::fflush(nullptr);
  pid_t pid = ::fork();
  if (pid == 0) ::_exit(sfilewrite(file.c_str(), 2, 7, "changed", 0) == 0 ? 0 : 1);
  int status = 0;
  ::waitpid(pid, &status, 0);
  ASSERT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);
  EXPECT_EQ("changed", Read(file, 2));
  EXPECT_EQ(Record(3, 30), Read(file, 3));
  // A tool outside the program rewrites the file in place: seen once the check
  // for such changes is due.
  std::string bytes = ReadFile(file);
  bytes.replace(kSfileIndexSize + 10, 30, std::string(30, '#'));  // entries 1, 3, 2
  {
    std::FILE* f = std::fopen(file.c_str(), "r+b");
    ASSERT_NE(nullptr, f);
    std::fwrite(bytes.data(), 1, bytes.size(), f);
    std::fclose(f);
  }
  EXPECT_EQ(std::string(30, '#'), Read(file, 3));
}

// A file manager, a backup tool or cp changes a store file right after the
// program read it: the next read and the next write see the file as it is on
// disk, never the index read before.
TEST_F(StoreFile, OutsideReplaceDeleteAndRecreateAreSeenAtOnce) {
  const std::string other = home.WorkDir() + "other.smb";
  for (int n = 1; n <= 7; ++n) ASSERT_EQ(0, sfilewrite(other.c_str(), n, 5, Record(n + 10, 5).data(), 0));
  const std::string otherBytes = ReadFile(other);
  enum class Way { CopyOver, RenameOver, DeleteAndRecreate };
  for (Way way : {Way::CopyOver, Way::RenameOver, Way::DeleteAndRecreate}) {
    SCOPED_TRACE(static_cast<int>(way));
    std::filesystem::remove(file);
    Fill(8);
    ASSERT_EQ(Record(2, 20), Read(file, 2));  // kept open with its index now
    ASSERT_EQ(8, crctmax(file.c_str()));
    if (way == Way::CopyOver) {
      // cp: the same file, truncated and written again.
      std::FILE* f = std::fopen(file.c_str(), "wb");
      ASSERT_NE(nullptr, f);
      std::fwrite(otherBytes.data(), 1, otherBytes.size(), f);
      std::fclose(f);
    } else if (way == Way::RenameOver) {
      WriteFile(file + ".new", otherBytes);
      ASSERT_EQ(0, std::rename((file + ".new").c_str(), file.c_str()));
    } else {
      std::filesystem::remove(file);
      EXPECT_EQ("<none>", Read(file, 2));
      EXPECT_EQ(-1, crctmax(file.c_str()));  // made anew, empty
      WriteFile(file, otherBytes);
    }
    EXPECT_EQ(7, crctmax(file.c_str()));
    EXPECT_EQ(Record(12, 5), Read(file, 2));
    // The write goes into the file as it is now: its 7 circuits and the new one.
    ASSERT_EQ(0, sfilewrite(file.c_str(), 8, 9, "eighth!!!", 0));
    EXPECT_EQ((std::vector<int>{1, 2, 3, 4, 5, 6, 7, 8}), Order(file));
    for (int n = 1; n <= 7; ++n) EXPECT_EQ(Record(n + 10, 5), Read(file, n)) << n;
    EXPECT_EQ("eighth!!!", Read(file, 8));
    EXPECT_EQ(static_cast<uintmax_t>(kSfileIndexSize + 7 * 5 + 9), std::filesystem::file_size(file));
  }
  EXPECT_TRUE(boxes.boxes().empty());
}

// A compile reads a program's circuits one after the other within one run of
// lookups: the store file is compared with the disk at the run's first read
// only. A change another program makes meanwhile is read by the next run; a
// write through the store functions is read at once, and starts from the file
// as it is on disk.
TEST_F(StoreFile, ARunComparesTheFileOnceAndTheNextRunSeesAChange) {
  Fill(3);
  // Circuit 2's bytes (was) rewritten in place (c), as a tool outside the program would.
  auto patchCircuit2 = [&](const std::string& was, char c) {
    std::string bytes = ReadFile(file);
    const size_t at = bytes.find(was, kSfileIndexSize);
    ASSERT_NE(std::string::npos, at);
    bytes.replace(at, 20, std::string(20, c));
    std::FILE* f = std::fopen(file.c_str(), "r+b");
    ASSERT_NE(nullptr, f);
    std::fwrite(bytes.data(), 1, bytes.size(), f);
    std::fclose(f);
  };
  {
    kdtq::IniFileRun run;
    EXPECT_EQ(Record(2, 20), Read(file, 2));
    patchCircuit2(Record(2, 20), '#');
    EXPECT_EQ(Record(2, 20), Read(file, 2));
    EXPECT_EQ(Record(3, 30), Read(file, 3));
  }
  {
    kdtq::IniFileRun run;
    EXPECT_EQ(std::string(20, '#'), Read(file, 2));
    patchCircuit2(std::string(20, '#'), '$');
    ASSERT_EQ(0, sfilewrite(file.c_str(), 1, 5, "first", 0));
    EXPECT_EQ("first", Read(file, 1));
    EXPECT_EQ(std::string(20, '$'), Read(file, 2));
    EXPECT_EQ(Record(3, 30), Read(file, 3));
  }
  // Outside a run every read compares.
  patchCircuit2(std::string(20, '$'), '%');
  EXPECT_EQ(std::string(20, '%'), Read(file, 2));
  EXPECT_TRUE(boxes.boxes().empty());
}

// Held bytes of a store (a stored circuit waiting for the compile's set) are
// what every read sees, in a run of lookups or not, while the disk keeps the
// file; a write to the held file puts them in place first and works on them;
// once the hold ends, reads see the disk again.
TEST_F(StoreFile, HeldBytesAreReadUntilTheyArePutInPlaceAndAWriteSettlesThemFirst) {
  Fill(3);
  const std::string onDisk = ReadFile(file);
  std::string held;
  kdtq::io::FileStamp basis;
  ASSERT_EQ(0, sfilesetbytes(file.c_str(), {{2, "second"}, {4, "fourth"}}, 0, &held, &basis));
  int settled = 0;
  SfileHold(file, held, [&] {
    ++settled;
    WriteFile(file, held);
  });
  EXPECT_TRUE(SfileHeld(file));
  auto reads = [&] {
    EXPECT_EQ("second", Read(file, 2));
    EXPECT_EQ(Record(3, 30), Read(file, 3));
    EXPECT_EQ("fourth", Read(file, 4));
    EXPECT_EQ(4, crctmax(file.c_str()));
    EXPECT_EQ((std::vector<int>{1, 3, 2, 4}), Order(file));
    std::vector<char> data(kSfileRecordMax);  // a read clears a whole record's room
    const long at = [&] {
      long offset = 0;
      sfilerange(file.c_str(), 4, 4, &offset);
      return offset;
    }();
    EXPECT_EQ(0, sfiledata(file.c_str(), at, 6, kSfileRead, data.data()));
    EXPECT_EQ("fourth", std::string(data.data(), 6));
  };
  reads();
  {
    kdtq::IniFileRun run;
    reads();
  }
  EXPECT_EQ(onDisk, ReadFile(file));
  EXPECT_EQ(0, settled);
  // A write: the held bytes first, then the write on top of them.
  ASSERT_EQ(0, sfilewrite(file.c_str(), 1, 5, "first", 0));
  EXPECT_EQ(1, settled);
  EXPECT_FALSE(SfileHeld(file));
  EXPECT_EQ("first", Read(file, 1));
  EXPECT_EQ("fourth", Read(file, 4));
  // Ending a hold: the disk again.
  SfileHold(file, onDisk, [&] { ++settled; });
  EXPECT_EQ(Record(1, 10), Read(file, 1));
  SfileHoldEnd();
  EXPECT_EQ("first", Read(file, 1));
  EXPECT_EQ(1, settled);
  EXPECT_TRUE(boxes.boxes().empty());
}
