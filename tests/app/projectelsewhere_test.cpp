// Projects made elsewhere (another installation, by hand, an older version):
// what the open makes of them and what a save keeps.
#include <QTreeWidget>

#include <cerrno>
#include <filesystem>
#include <map>

#include "app/main/mainform.h"
#include "app/main/projectfiles.h"
#include "app/main/projecttree.h"
#include "common/messages.h"
#include "platform/fileio.h"
#include "platform/paths.h"
#include "tests/app/projectfixture.h"

using kdtq::test::ReadFile;
using kdtq::test::WriteFile;

namespace {

// Every file of a folder (not its sub-folders) with its bytes.
std::map<std::string, std::string> ElsewhereFolderBytes(const std::string& dir) {
  std::map<std::string, std::string> out;
  for (const auto& e : std::filesystem::directory_iterator(dir))
    if (e.is_regular_file()) out[e.path().filename().string()] = ReadFile(e.path().string());
  return out;
}

std::string ElsewhereMsg(const char* key) {
  std::string text;
  GetMsgText(text, key);
  return text;
}

}  // namespace

namespace {

kdtq::io::Step g_failingStep = kdtq::io::Step::Create;
int g_failingError = 0;

// The step of the kind chosen fails, with the error chosen, for every file of
// the work folder (a full or read-only disk under it).
int FailInWorkFolder(kdtq::io::Step step, const char* path) {
  return step == g_failingStep && std::string(path).find("/Temp/") != std::string::npos ? g_failingError : 0;
}

}  // namespace

// An archive opened onto a full or read-only disk: one box names the file that
// could not be written and the system's reason (never the archive as
// damaged), and the project open before stays.
TEST_F(ProjectCycle, AnArchiveUnpackedOnAFullOrReadOnlyDiskNamesTheFileAndTheReason) {
  auto f = Start();
  ASSERT_TRUE(OpenProject(f.get(), kdtq::test::MakeProject(Dir(), "Fan")));
  const std::string zip = Dir() + "Fan.zip";
  AnswerDialog(zip);
  ZipProject(f.get());
  ASSERT_TRUE(kdtq::path::FileExists(zip));
  struct Case {
    kdtq::io::Step step;
    int error;
    const char* reason;
  } const cases[] = {{kdtq::io::Step::Create, ENOSPC, "WriteReasonNoSpace"},
                     {kdtq::io::Step::Write, ENOSPC, "WriteReasonNoSpace"},
                     {kdtq::io::Step::Create, EROFS, "WriteReasonReadOnly"},
                     {kdtq::io::Step::Rename, EROFS, "WriteReasonReadOnly"}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.reason + std::to_string(static_cast<int>(c.step)));
    const auto work = ElsewhereFolderBytes(Work(f.get()));
    g_failingStep = c.step;
    g_failingError = c.error;
    boxes.Clear();
    kdtq::io::SetFaultHook(FailInWorkFolder);
    const bool opened = OpenProject(f.get(), zip);
    kdtq::io::SetFaultHook(nullptr);
    EXPECT_FALSE(opened);
    ASSERT_EQ(1u, boxes.boxes().size());
    const std::string said = boxes.boxes()[0].text;
    EXPECT_EQ(std::string::npos, said.find("explode")) << said;
    // "<work folder><member> could not be written: <reason>."
    EXPECT_EQ(0u, said.find(Work(f.get()))) << said;
    const std::string member = said.substr(Work(f.get()).size(), said.find(' ') - Work(f.get()).size());
    EXPECT_EQ(1u, work.count(member)) << said;
    EXPECT_NE(std::string::npos, said.find(ElsewhereMsg(c.reason))) << said;
    EXPECT_EQ(work, ElsewhereFolderBytes(Work(f.get())));
    EXPECT_TRUE(IsProjectOpen(f.get()));
  }
}
