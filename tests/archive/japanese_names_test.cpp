// Archives of files with Japanese names: members keep their code page 932 names
// inside the archive, files land on disk under UTF-8 names, and a member name
// whose lead byte lacks its trail byte is refused.
#include <unistd.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <set>

#include "archive/qvdcl.h"
#include "circuitfile/enginestate.h"
#include "circuitfile/projectops.h"
#include "common/programsettings.h"
#include "platform/diskname.h"
#include "platform/paths.h"
#include "tests/archive/archivefixture.h"
#include "tests/support/cp932table.h"

using namespace archivetest;
using kdtq::test::Cp932TableChars;
using kdtq::test::HexOf;
using kdtq::test::DiskNamesIn;
using kdtq::test::ReadFile;
using kdtq::test::Sjis;

namespace {

// Names of a folder as the system reads them.
std::set<std::string> SystemNames(const std::string& dir) {
  std::vector<kdtq::disk::Entry> entries;
  kdtq::disk::List(dir, entries);
  std::set<std::string> out;
  for (const auto& e : entries) out.insert(e.name);
  return out;
}

}  // namespace

class JapaneseArchive : public ArchiveTest {};

TEST_F(JapaneseArchive, EveryLeadAndTrailByteRoundTripsThroughPackAndUnpack) {
  std::vector<std::string> names;
  for (const std::string& ch : Cp932TableChars()) {
    names.push_back("a" + ch + ".txt");
    Put(Work() + names.back(), HexOf(ch));
  }
  SetSection("PackList", names);
  const std::string zip = Dir("Saved") + "table.zip";
  ASSERT_EQ(0, NoltZipArchive(nullptr, zip.c_str(), "PackList", nullptr));
  EXPECT_TRUE(BoxTexts().empty()) << BoxTexts()[0];
  // Inside the archive the names are the code page 932 bytes, every one of them.
  Parsed p = Parse(ReadFile(zip));
  ASSERT_TRUE(p.ok);
  EXPECT_EQ(std::set<std::string>(names.begin(), names.end()), std::set<std::string>(p.names.begin(), p.names.end()));
  EXPECT_EQ(names.size(), p.names.size());

  const std::string back = Dir("Back");
  ASSERT_EQ(0, NoltUnZip(nullptr, zip.c_str(), back.c_str(), 1));
  EXPECT_TRUE(BoxTexts().empty()) << BoxTexts()[0];
  EXPECT_EQ(std::set<std::string>(names.begin(), names.end()), SystemNames(back));
  for (const std::string& n : names) EXPECT_EQ(ReadFile(Work() + n), ReadFile(back + n)) << HexOf(n);
  // Every member the section names is there.
  EXPECT_EQ(1, CompressionExistCheck(zip.c_str(), "PackList", static_cast<int>(names.size())));
}

TEST_F(JapaneseArchive, ProjectsNamedWithTrailByte5CArchiveEveryFileTheirSectionNames) {
  // 表 is 95 5C, ソ is 83 5C: a byte search for '\' took both for folder names.
  for (const char* project : {"表示", "ソース"}) {
    SCOPED_TRACE(project);
    const std::string N = Sjis(project);
    // What a save under the new name writes into [ProjectFileList], and the files.
    SetIni("ProjectFileList", "CompileZipFile", N + ".zip");
    SetIni("ProjectFileList", "MOTFile", N + ".mot");
    SetIni("ProjectFileList", "MCF1File", N + "_H.mcf");
    SetIni("ProjectFileList", "MCF2File", N + "_L.mcf");
    std::vector<std::string> files = {N + ".mot", N + "_H.mcf", N + "_L.mcf", N + "_H.par", N + "_H.smb",
                                      "newproject.txt", "Tk1List.txt"};
    for (const std::string& f : files) Put(Work() + f, f);
    const std::string zip = Dir("Saved") + N + ".zip";
    ASSERT_EQ(0, NoltZipArchive(nullptr, zip.c_str(), "ProjectFileList", nullptr));
    Parsed p = Parse(ReadFile(zip));
    ASSERT_TRUE(p.ok);
    for (const std::string& f : files)
      EXPECT_NE(p.names.end(), std::find(p.names.begin(), p.names.end(), f)) << HexOf(f);
    // Closing the project takes the same files out of the work folder.
    const char* args[] = {"KdTqWorkdesk"};
    SetProgramArgsForTest(1, args);
    NOLTHFILEInit([](const char*, int) {});
    DeleteWorkFile("ProjectFileList", nullptr);
    NOLTHFILEShut();
    for (const std::string& f : files) EXPECT_FALSE(kdtq::path::Exists(Work() + f)) << HexOf(f);
  }
  EXPECT_TRUE(BoxTexts().empty());
}

TEST_F(JapaneseArchive, JapaneseProjectUnpacksIntoUtf8NamesWithCodePage932Members) {
  const std::string N = Sjis("試験1");
  for (const char* ext : {"_H.par", "_H.smb", "_L.par", ".mot"}) Put(Work() + N + ext, ext);
  SetSection("PackList", {"*.par", "*.smb", N + ".mot"});
  const std::string saved = Dir("Saved");
  const std::string zip = saved + N + ".zip";
  ASSERT_EQ(0, NoltZipArchive(nullptr, zip.c_str(), "PackList", nullptr));
  EXPECT_EQ((std::set<std::string>{"試験1.zip"}), DiskNamesIn(saved));
  Parsed p = Parse(ReadFile(zip));
  ASSERT_TRUE(p.ok);
  EXPECT_EQ((std::vector<std::string>{N + ".mot", N + "_H.par", N + "_H.smb", N + "_L.par"}), p.names);

  const std::string back = Dir("Back");
  ASSERT_EQ(0, NoltUnZip(nullptr, zip.c_str(), back.c_str(), 1));
  EXPECT_EQ((std::set<std::string>{"試験1.mot", "試験1_H.par", "試験1_H.smb", "試験1_L.par"}), DiskNamesIn(back));
  EXPECT_EQ("_H.smb", ReadFile(back + N + "_H.smb"));
}

TEST_F(JapaneseArchive, MemberWithALeadByteBeforeASlashIsRefusedAndNothingWritten) {
  // 81 2F 78 2E 74 78 74: the lead byte 81 cannot take '/' as its trail byte, so the
  // name holds a folder separator: "\x81" would be a sub-folder of the target.
  const std::string parent = Dir("victim");
  const std::string out = Dir("victim/out");
  const std::string elsewhere = Dir("victim/elsewhere");
  // The sub-folder the name would reach is a link out of the target.
  ASSERT_EQ(0, ::symlink(kdtq::disk::Name(elsewhere).c_str(), kdtq::disk::Name(out).Plus("\x81").c_str()));
  Put(parent + "P.zip", MakeArchive({{"\x81/x.txt", "evil"}, {"ok.txt", "fine"}}));
  const std::string before = ReadFile(parent + "P.zip");
  ASSERT_EQ(0, NoltUnZip(nullptr, (parent + "P.zip").c_str(), out.c_str(), 1));
  ASSERT_EQ(1u, BoxTexts().size());
  EXPECT_EQ("[\x81/x.txt] explode error !", BoxTexts()[0]);
  EXPECT_EQ("QvDCL.DLL", boxes.boxes()[0].caption);
  EXPECT_EQ((std::set<std::string>{"ok.txt", "\x81"}), DiskNamesIn(out));
  EXPECT_TRUE(DiskNamesIn(elsewhere).empty());
  EXPECT_EQ((std::set<std::string>{"P.zip", "out", "elsewhere"}), DiskNamesIn(parent));
  EXPECT_EQ(before, ReadFile(parent + "P.zip"));
}

TEST_F(JapaneseArchive, FilesWhoseNamesHaveNoReadingAreLeftOutAndReported) {
  Put(Work() + "good.par", "g");
  // A name no tool of the system can spell: neither UTF-8 nor code page 932 text.
  {
    std::string raw = kdtq::disk::Name(Work()).Plus("bad\x81.par").str();
    FILE* f = std::fopen(raw.c_str(), "wb");
    ASSERT_NE(nullptr, f);
    std::fclose(f);
  }
  SetSection("PackList", {"*.par"});
  const std::string zip = Dir("Saved") + "p.zip";
  ASSERT_EQ(0, NoltZipArchive(nullptr, zip.c_str(), "PackList", nullptr));
  Parsed p = Parse(ReadFile(zip));
  EXPECT_EQ(std::vector<std::string>{"good.par"}, p.names);
  ASSERT_EQ(1u, BoxTexts().size());
  EXPECT_EQ("[bad\\x81.par] file name cannot be read !", BoxTexts()[0]);
}
