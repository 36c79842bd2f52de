/*
 * Makes circuit data for tests in two stages. Chained builders append raw bytes to a record, and
 * those records go straight into a program's two stores; an engine opened on the program then
 * draws the circuits into rows the test owns. BuildSampleProject joins both stages, so its files
 * end up as the engine stores them. The image has to be registered with an engine before that
 * engine draws, and the engine is closed while the image still exists.
 */
#include "tests/support/circuitfixture.h"

#include <cstring>

#include "circuitfile/drawcircuit.h"
#include "circuitfile/enginestate.h"
#include "circuitfile/circuitengine.h"
#include "common/cellcode.h"
#include "common/commentfile.h"
#include "common/paramfile.h"
#include "common/storefile.h"
#include "platform/atomicfile.h"

namespace kdtq::test {

namespace {
// Row, column and code are cut to one byte, so each has to fit 0..255.
void Head(std::string& b, int row, int col, int code) {
  b += 'L';
  b += static_cast<char>(row);
  b += static_cast<char>(col);
  b += static_cast<char>(code);
}
}  // namespace

ElementRecord& ElementRecord::Plain(int row, int col, int code) {
  Head(bytes_, row, col, code);
  return *this;
}

// The qualifier comes before the address, which is stored low byte first: Reg(1, 2, 0, kAreaSE,
// 0x28) appends 'L' 01 02 00, then 16 00 28 00.
ElementRecord& ElementRecord::Reg(int row, int col, int code, int area, int address, int qualifier) {
  return Raw(row, col, code,
             {static_cast<uint8_t>(area), static_cast<uint8_t>(qualifier), static_cast<uint8_t>(address & 0xFF),
              static_cast<uint8_t>(address >> 8)});
}

// The operand length is not checked; fewer or more than four bytes would shift where the next
// element starts.
ElementRecord& ElementRecord::Raw(int row, int col, int code, const std::vector<uint8_t>& operand) {
  Head(bytes_, row, col, code);
  for (uint8_t b : operand) bytes_ += static_cast<char>(b);
  return *this;
}

ElementRecord& ElementRecord::Constant(int row, int col, int16_t value) {
  // Going through the unsigned type keeps the two's complement bytes: -2 becomes FE FF, followed
  // by two zero bytes.
  const auto v = static_cast<uint16_t>(value);
  return Raw(row, col, 76, {static_cast<uint8_t>(v & 0xFF), static_cast<uint8_t>(v >> 8), 0, 0});
}

ElementRecord& ElementRecord::Line(int row, int contact, int output) {
  Reg(row, 2, 0, kAreaMR, contact);
  return Reg(row, 86, 6, kAreaYR, output);
}

// The zero byte ends this text, so several can follow one another. Add(1, 96, "PUMP ON") appends
// 01 60, seven characters and 00: ten bytes.
TextRecord& TextRecord::Add(int row, int col, const std::string& text) {
  bytes_ += static_cast<char>(row);
  bytes_ += static_cast<char>(col);
  bytes_ += text;
  bytes_ += '\0';
  return *this;
}

TestImage::TestImage() {
  // The pointers lead into this object's own rows; a copied image would still point at the rows of
  // the original.
  for (int r = 0; r < 60; ++r) ptrs_[r] = rows_[r];
  Clear();
}

void TestImage::Register(S_ANALYS* engine) {
  for (int r = 0; r < 60; ++r) Circuitimbuf_set(engine, ptrs_[r], r);
}

void TestImage::Clear() {
  for (auto& row : rows_) {
    // Spaces fill the part RowBlank looks at, zeros the rest: 118 + 32 = 150 bytes, the whole row.
    std::memset(row, ' ', 118);
    std::memset(row + 118, 0, 32);
  }
}

uint16_t TestImage::Cell(int r, int c) const { return ReadCellCode(rows_[r], c); }
void TestImage::SetCell(int r, int c, uint16_t code) { WriteCellCode(rows_[r], c, code); }
// Copies no terminator and checks no bounds: c plus the text's length must stay within the row's
// 150 bytes.
void TestImage::Put(int r, int c, const std::string& text) { std::memcpy(rows_[r] + c, text.data(), text.size()); }
std::string TestImage::Text(int r, int c, int n) const { return std::string(rows_[r] + c, static_cast<size_t>(n)); }
bool TestImage::RowBlank(int r) const {
  for (int c = 0; c < 118; ++c)
    if (rows_[r][c] != ' ') return false;
  return true;
}

void WriteProgram(const std::string& workDir, const std::string& name,
                  const std::vector<std::pair<std::string, std::string>>& circuits) {
  const std::string smb = workDir + name + ".smb", msg = workDir + name + ".msg";
  int n = 0;
  for (const auto& [record, texts] : circuits) {
    // Numbers start at 1, and both stores use the same one, which keeps a circuit's texts paired
    // with its elements.
    ++n;
    sfilewrite(smb.c_str(), n, static_cast<int>(record.size()), record.data(), 0);
    sfilewrite(msg.c_str(), n, static_cast<int>(texts.size()), texts.data(), 0);
  }
}

std::vector<std::string> StoredCircuits(const std::string& store) {
  std::vector<std::string> out;
  const int n = crctmax(store.c_str());
  for (int c = 1; c <= n; ++c) {
    // The read is given no buffer size, so 8192 bytes must be enough for the largest record.
    std::vector<char> buffer(8192);
    const int size = sfileread(store.c_str(), c, buffer.data());
    // A zero or negative size still adds an empty string, so circuit c stays at index c - 1.
    out.emplace_back(buffer.data(), size > 0 ? static_cast<size_t>(size) : 0);
  }
  return out;
}

void WriteRoomyParFile(const std::string& path) {
  PrmHead head{};
  head.format = kPrmFormat;
  head.mi = head.mr = 16;
  head.ts = head.tr = head.np = head.ki = head.kr = 16;
  head.ls = head.us = head.ds = 16;
  std::string par(reinterpret_cast<const char*>(&head), sizeof head);
  par.append(4096, '\0');
  // A failed ASSERT leaves this function only; the caller carries on.
  ASSERT_TRUE(kdtq::AtomicWriteFile(path, par));
}

void BuildSampleProject(const std::string& workDir) {
  WriteProgram(workDir, "MAIN",
               {{ElementRecord().Line(1, 1, 0).Line(4, 2, 1).Bytes(), ""},
                {ElementRecord().Line(1, 3, 2).Bytes(), TextRecord().Add(1, 96, "PUMP ON").Bytes()},
                {ElementRecord().Line(1, 4, 3).Bytes(), ""}});
  WriteProgram(workDir, "SUB", {{ElementRecord().Reg(1, 2, 0, kAreaSE, 0x28).Reg(1, 86, 6, kAreaYR, 8).Bytes(), ""}});
  {
    // The coil under "PUMP ON" has a comment of its own: the line's text,
    // longer than a comment holds, stays the line's text only.
    CommentProcess comments((workDir + "MAIN").c_str(), nullptr);
    // YR0002 is the output of MAIN's second circuit, from Line(1, 3, 2). The enclosing block ends
    // this object before the engine opens the same program.
    comments.SetComment("YR0002", "PUMP", 2);
    comments.Save();
  }
  for (const char* prog : {"MAIN", "SUB"}) {
    int count = 0;
    S_ANALYS* e = CircuitProcessingNew((workDir + prog).c_str(), &count, 0);
    TestImage image;
    image.Register(e);
    for (int n = 1; n <= count; ++n) {
      ImConv(e, n);
      // Set anew for every circuit, because the call takes their addresses and may change them.
      int row = 1, col = 0, no = n;
      Scrct(e, 0, &row, &col, &no, nullptr);
    }
    CircuitProcessingDelete(&e);
  }
}

std::vector<std::pair<std::string, int>>& CircuitEngineTest::Progress() {
  // The callback is a lambda without captures and cannot reach the fixture object, so the log is
  // static. Tests share it, which is why SetUp clears it.
  static std::vector<std::pair<std::string, int>> log;
  return log;
}

void CircuitEngineTest::SetUp() {
  home.WriteStandardRegistry(true);
  Progress().clear();
  NOLTHFILEInit([](const char* text, int code) { Progress().emplace_back(text ? text : "", code); });
}

void CircuitEngineTest::TearDown() { CircuitProcessingDelete(&engine); }

void CircuitEngineTest::OpenEngine(const std::string& program, int mode) {
  // Closes the engine of an earlier call first, so one test can open several programs in turn.
  CircuitProcessingDelete(&engine);
  engine = CircuitProcessingNew((home.WorkDir() + program).c_str(), &count, mode);
  ASSERT_NE(nullptr, engine);
  image.Register(engine);
}

}  // namespace kdtq::test
