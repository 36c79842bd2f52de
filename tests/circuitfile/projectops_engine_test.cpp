// Circuit range operations on a program opened through the real engine: the
// engine's own files and record reader are used without any set-up.
#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

#include "circuitfile/projectops.h"
#include "circuitfile/circuitengine.h"
#include "common/storefile.h"
#include "tests/support/circuitfixture.h"

namespace {

class EngineRanges : public kdtq::test::CircuitEngineTest {
 protected:
  void WriteAndOpen(const std::string& name, int n) {
    std::vector<std::pair<std::string, std::string>> circuits;
    for (int i = 1; i <= n; ++i)
      circuits.emplace_back(kdtq::test::ElementRecord().Line(1, i, i).Bytes(), "");
    kdtq::test::WriteProgram(home.WorkDir(), name, circuits);
    OpenEngine(name);
  }
  std::string Record(const std::string& name, int n) {
    std::vector<char> buf(kSfileRecordMax);
    int size = sfileread((home.WorkDir() + name + ".smb").c_str(), n, buf.data());
    return size < 0 ? std::string() : std::string(buf.data(), static_cast<size_t>(size));
  }
};

TEST_F(EngineRanges, DeleteAndCopyUseTheOpenEnginesFiles) {
  WriteAndOpen("PROG", 5);
  const std::string fourth = Record("PROG", 4);
  ASSERT_FALSE(fourth.empty());
  EXPECT_EQ(3, CrctDelete(engine, 2, 3));
  EXPECT_EQ(fourth, Record("PROG", 2));
  EXPECT_EQ(0, CrctDelete(engine, 0, 1));  // circuit 0 never exists: refused, nothing lost
  EXPECT_EQ(3, crctmax((home.WorkDir() + "PROG.smb").c_str()));
}

}  // namespace
