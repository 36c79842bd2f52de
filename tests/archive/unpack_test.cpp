// Unpacking, comparing and testing archives through the library's exports.
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <cstring>
#include <filesystem>
#include <memory>

#include "archive/qvdcl.h"
#include "archive/unpack.h"
#include "platform/fileio.h"
#include "platform/leftovers.h"
#include "platform/msgbox.h"
#include "platform/paths.h"
#include "platform/text.h"
#include "tests/archive/archivefixture.h"
#include "tests/support/crashsafety.h"

using namespace archivetest;
using kdtq::test::FilesIn;
using kdtq::test::ReadFile;
using kdtq::test::SyncOn;

class ArchiveUnpack : public ArchiveTest {};

TEST_F(ArchiveUnpack, RoundTripRestoresBytesAndTimes) {
  std::vector<std::string> paths;
  std::string big;
  for (int i = 0; i < 50000; ++i) big += static_cast<char>(i % 251);
  std::vector<std::pair<std::string, std::string>> files = {{"M.smb", big}, {"M.par", "p"}, {"Zero.cmt", ""}};
  for (auto& f : files) {
    paths.push_back(Work() + f.first);
    Put(paths.back(), f.second, 1600000000);
  }
  ASSERT_EQ(0, Pack(Work() + "P.zip", paths));
  std::string out = Dir("out");
  EXPECT_EQ(0, NoltUnZip(nullptr, (Work() + "P.zip").c_str(), out.c_str(), 1));
  for (auto& f : files) {
    EXPECT_EQ(f.second, ReadFile(out + f.first)) << f.first;
    struct stat st;
    ASSERT_EQ(0, ::stat((out + f.first).c_str(), &st));
    EXPECT_NEAR(1600000000, st.st_mtime, 2) << f.first;
  }
  EXPECT_EQ(3, FilesIn(out));  // no scratch or temporary file left behind
  EXPECT_TRUE(boxes.boxes().empty());
}

TEST_F(ArchiveUnpack, OverwriteZeroKeepsExistingFiles) {
  std::string image = MakeArchive({{"A.par", "new A"}, {"B.par", "new B"}});
  std::string out = Dir("out");
  Put(out + "P.zip", image);
  Put(out + "A.par", "old A");
  EXPECT_EQ(0, NoltUnZip(nullptr, (out + "P.zip").c_str(), out.c_str(), 0));
  EXPECT_EQ("old A", ReadFile(out + "A.par"));
  EXPECT_EQ("new B", ReadFile(out + "B.par"));
  EXPECT_EQ(0, NoltUnZip(nullptr, (out + "P.zip").c_str(), out.c_str(), 1));
  EXPECT_EQ("new A", ReadFile(out + "A.par"));
  EXPECT_TRUE(boxes.boxes().empty());
  EXPECT_EQ(-1, NoltUnZip(nullptr, (out + "none.zip").c_str(), out.c_str(), 1));
}

TEST_F(ArchiveUnpack, NamesThatAreNoPlainFileNameAreRefused) {
  std::string parent = Dir("victim");
  std::string out = Dir("victim/out");
  const char* bad[] = {"../escape.txt", "sub/x.txt", "sub\\x.txt", "C:x.txt", "", "a\x01.txt", "..", "/abs.txt"};
  std::vector<RawMember> members;
  for (const char* n : bad) members.push_back({n, "evil"});
  // A Japanese name whose second byte is 0x5C is a plain file name.
  members.push_back({"\x95\x5C.txt", "table"});
  members.push_back({"ok.txt", "fine"});
  Put(parent + "P.zip", MakeArchive(members));
  EXPECT_EQ(0, NoltUnZip2(nullptr, (parent + "P.zip").c_str(), out.c_str(), 1));  // wants P.msg only
  EXPECT_TRUE(boxes.boxes().empty());
  ASSERT_EQ(0, NoltUnZip(nullptr, (parent + "P.zip").c_str(), out.c_str(), 1));
  EXPECT_EQ("fine", ReadFile(out + "ok.txt"));
  EXPECT_EQ("table", ReadFile(out + "\x95\x5C.txt"));
  EXPECT_EQ(2, FilesIn(out));
  EXPECT_EQ(1, FilesIn(parent));  // only the archive
  EXPECT_FALSE(kdtq::path::Exists("/abs.txt"));
  // One box for the project's archive, a line per refused member, no count box.
  ASSERT_EQ(1u, boxes.boxes().size());
  const auto& b = boxes.boxes()[0];
  size_t lines = 0;
  for (size_t at = 0; (at = b.text.find("explode error !", at)) != std::string::npos; ++at) ++lines;
  EXPECT_EQ(std::size(bad), lines);
  EXPECT_EQ("QvDCL.DLL", b.caption);
}

TEST_F(ArchiveUnpack, DamagedMembersKeepThePreviousFile) {
  std::string data(20000, 'q');
  data += "end of data";
  struct Case {
    const char* what;
    RawMember member;
  } cases[] = {
      {"wrong CRC", {"D.smb", data, 0x12345678}},
      {"declared longer than it expands", {"D.smb", data, -1, static_cast<long long>(data.size()) + 10}},
      {"declared shorter than it expands", {"D.smb", data, -1, static_cast<long long>(data.size()) - 10}},
      {"compressed stream cut short", {"D.smb", data, -1, -1, 40}},
      {"empty member with a CRC", {"D.smb", "", 7}},
  };
  std::string out = Dir("out");
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    boxes.Clear();
    Put(out + "D.smb", "previous");
    Put(out + "Ok.par", "before");
    Put(out + "P.zip", MakeArchive({c.member, {"Ok.par", "good"}}));
    // A project's archive is one set: the good member waits with the rest.
    EXPECT_EQ(-1, NoltUnZip(nullptr, (out + "P.zip").c_str(), out.c_str(), 1));
    EXPECT_EQ("previous", ReadFile(out + "D.smb"));
    EXPECT_EQ("before", ReadFile(out + "Ok.par"));
    ASSERT_EQ(1u, boxes.boxes().size());
    EXPECT_EQ("[" + out + "D.smb] explode error !", boxes.boxes()[0].text);
    EXPECT_EQ(3, FilesIn(out));  // no temporary file left
  }
  // Counted by NoltUnZip2, which reports the number unpacked.
  Put(out + "P.zip", MakeArchive({{"P.msg", data, 1}}));
  EXPECT_EQ(0, NoltUnZip2(nullptr, (out + "P.zip").c_str(), out.c_str(), 1));
  Put(out + "P.zip", MakeArchive({{"P.msg", data}}));
  EXPECT_EQ(1, NoltUnZip2(nullptr, (out + "P.zip").c_str(), out.c_str(), 1));
  EXPECT_EQ(data, ReadFile(out + "P.msg"));
}

// Every member is written and synced before any takes its place: a step that
// fails (full disk) or a kill before any step leaves each file of the target
// its old bytes or its new ones, and no scratch folder once the start-up
// clean-up ran.
TEST_F(ArchiveUnpack, AFailedStepOrAKillLeavesEachFileOldOrNew) {
  SyncOn sync;
  const std::string big(30000, 'b');
  const std::vector<RawMember> members = {{"A.smb", "new A " + big}, {"B.par", "new B"}, {"C.cmt", "new C"}};
  const std::string image = MakeArchive(members);
  const std::string out = Dir("out");
  auto reset = [&] {
    std::filesystem::remove_all(out);
    std::filesystem::create_directories(out);
    Put(out + "A.smb", "old A");
    Put(out + "B.par", "old B");
  };
  // Every file is old or new; returns how many are new.
  auto check = [&](const std::string& when) {
    int fresh = 0;
    for (const RawMember& m : members) {
      const std::string now = kdtq::path::Exists(out + m.name) ? ReadFile(out + m.name) : "(none)";
      const bool isNew = now == m.data;
      EXPECT_TRUE(isNew || now == "old" + m.data.substr(3, 2) || (m.name == "C.cmt" && now == "(none)"))
          << when << ": " << m.name << " holds " << now.substr(0, 20);
      fresh += isNew;
    }
    return fresh;
  };

  // A full disk at each step in turn: the failed members are reported and keep their old bytes.
  auto run = [&] { return ExtractMembers(image, "", out, true); };
  const kdtq::test::StepRun op{[&] { reset(), boxes.Clear(); }, run};
  const int steps = kdtq::test::EveryFailingStep(op, [&](int, int unpacked, bool finished) {
    EXPECT_EQ(unpacked, check("after a failure"));
    EXPECT_EQ(3 - unpacked, static_cast<int>(boxes.boxes().size()));
    EXPECT_EQ(kdtq::path::Exists(out + "C.cmt") ? 3 : 2, FilesIn(out));
    if (finished) {
      EXPECT_EQ(3, unpacked);
    }
  });
  // Create, write and sync of each member, three renames, the folder's sync.
  EXPECT_GE(steps, 3 * 3 + 3 + 1);

  // A kill before each step: the next start clears the scratch folder.
  kdtq::test::EveryKillPoint({reset, [&] { return run() == 3 ? 0 : 3; }}, steps, [&](int k, bool killed, int) {
    EXPECT_TRUE(killed || k == steps + 1);
    const int fresh = check("after a kill");
    if (!killed) {
      EXPECT_EQ(3, fresh);
    }
    kdtq::RemoveLeftovers({out}, INT64_MAX);
    FilesIn(out);
  });
}

// A project's archive unpacked as one set: a full disk at any step leaves
// every file as it was, with one box naming what failed; a kill leaves the old
// set or, once the start-up clean-up finished the renames begun, the new set.
TEST_F(ArchiveUnpack, AProjectArchiveIsUnpackedWholeOrNotAtAll) {
  SyncOn sync;
  const std::string big(30000, 'b');
  std::vector<RawMember> members = {{"A.smb", "new A " + big}, {"B.par", "new B"}, {"C.cmt", "new C"}};
  for (int i = 0; i < 4; ++i) members.push_back({"P" + std::to_string(i) + ".smb", "new P" + std::to_string(i)});
  const std::string image = MakeArchive(members);
  const std::string out = Dir("out");
  auto reset = [&] {
    std::filesystem::remove_all(out);
    std::filesystem::create_directories(out);
    Put(out + "A.smb", "old A");
    Put(out + "B.par", "old B");
  };
  // 0: the old set, members.size(): the new one, -1: a mix.
  auto state = [&] {
    int fresh = 0, old = 0;
    for (const RawMember& m : members) {
      const std::string now = kdtq::path::Exists(out + m.name) ? ReadFile(out + m.name) : "(none)";
      fresh += now == m.data;
      old += now == "old" + m.data.substr(3, 2) || (m.name[0] != 'A' && m.name[0] != 'B' && now == "(none)");
    }
    const int all = static_cast<int>(members.size());
    return fresh == all ? all : old == all ? 0 : -1;
  };
  ExtractRules set;
  set.wholeSet = true;
  const int all = static_cast<int>(members.size());
  int failed = 0;
  auto run = [&] { return ExtractMembers(image, "", out, true, set, &failed); };
  const kdtq::test::StepRun op{[&] { reset(), boxes.Clear(), failed = 0; }, run};
  const int steps = kdtq::test::EveryFailingStep(op, [&](int, int unpacked, bool finished) {
    if (finished) {
      EXPECT_EQ(all, unpacked);
    }
    if (finished || failed == 0) return;  // the folder's last sync: the set is in place
    EXPECT_EQ(0, unpacked);
    EXPECT_EQ(0, state());
    EXPECT_EQ(1u, boxes.boxes().size());
    EXPECT_EQ(2, FilesIn(out));
  });
  kdtq::test::EveryKillPoint({reset, [&] { return run() == all ? 0 : 3; }}, steps, [&](int k, bool killed, int result) {
    EXPECT_TRUE(killed || (k == steps + 1 && result == 0)) << "result " << result;
    kdtq::RemoveLeftovers({out}, INT64_MAX);
    EXPECT_NE(-1, state());
    FilesIn(out);
  });
}

// A member repeated in the archive: the later one is the file.
TEST_F(ArchiveUnpack, ALaterMemberOfTheSameNameIsTheFile) {
  const std::string out = Dir("out");
  const std::string image = MakeArchive({{"D.par", "first"}, {"E.par", "e"}, {"D.par", "second"}});
  EXPECT_EQ(3, ExtractMembers(image, "", out, true));
  EXPECT_EQ("second", ReadFile(out + "D.par"));
  EXPECT_EQ(2, FilesIn(out));
  // Without overwriting, the first one written is kept.
  std::filesystem::remove(out + "D.par");
  EXPECT_EQ(1, ExtractMembers(image, "", out, false));
  EXPECT_EQ("first", ReadFile(out + "D.par"));
  EXPECT_TRUE(boxes.boxes().empty());
}

TEST_F(ArchiveUnpack, MemberNamedLikeTheOldScratchFileIsSafe) {
  std::string out = Dir("out");
  Put(out + "P.zip", MakeArchive({{"Temp.cmp", "member content"}, {"Other.par", std::string(9000, 'o')}}));
  EXPECT_EQ(0, NoltUnZip(nullptr, (out + "P.zip").c_str(), out.c_str(), 1));
  EXPECT_EQ("member content", ReadFile(out + "Temp.cmp"));
  EXPECT_EQ(std::string(9000, 'o'), ReadFile(out + "Other.par"));
  // A user's file of that name survives unpacking the other members.
  Put(out + "P.zip", MakeArchive({{"Other.par", "x"}}));
  Put(out + "Temp.cmp", "user file");
  EXPECT_EQ(0, NoltUnZip(nullptr, (out + "P.zip").c_str(), out.c_str(), 1));
  EXPECT_EQ("user file", ReadFile(out + "Temp.cmp"));
  EXPECT_TRUE(boxes.boxes().empty());
}

TEST_F(ArchiveUnpack, ForeignArchivesAndEndRecords) {
  std::string out = Dir("out");
  // An ordinary tool's archive: stored member, 22-byte end record.
  RawMember stored{"A.txt", "plain"};
  stored.method = 0;
  Put(out + "tool.zip", MakeArchive({stored}, false));
  EXPECT_EQ(0, NoltUnZip(nullptr, (out + "tool.zip").c_str(), out.c_str(), 1));
  EXPECT_FALSE(kdtq::path::Exists(out + "A.txt"));
  ASSERT_EQ(1u, boxes.boxes().size());
  EXPECT_EQ("explode file count error ! header=1/256 explode=0", boxes.boxes()[0].text);
  EXPECT_EQ("QvDCL.DLL", boxes.boxes()[0].caption);
  EXPECT_EQ(unsigned{kdtq::kMbIconError}, boxes.boxes()[0].flags);

  // Our layout without the comment still unpacks without the count box.
  boxes.Clear();
  Put(out + "nocomment.zip", MakeArchive({{"B.txt", "bee"}, {"C.txt", "sea"}}, false));
  EXPECT_EQ(0, NoltUnZip(nullptr, (out + "nocomment.zip").c_str(), out.c_str(), 1));
  EXPECT_EQ("bee", ReadFile(out + "B.txt"));
  EXPECT_EQ("sea", ReadFile(out + "C.txt"));
  EXPECT_TRUE(boxes.boxes().empty());

  // Cut archives, an empty file and garbage have no end record: the archive's
  // box and -1, nothing unpacked.
  std::string good = MakeArchive({{"E.txt", std::string(3000, 'e')}});
  size_t memberEnd = 30 + 5 + Parse(good).locals.at(0).compressedSize;
  std::vector<std::string> bad;
  for (size_t keep : {size_t{0}, size_t{3}, size_t{29}, size_t{30}, size_t{34}, memberEnd - 1, good.size() - 1})
    bad.push_back(good.substr(0, keep));
  bad.push_back("0123456789");
  for (const std::string& image : bad) {
    boxes.Clear();
    Put(out + "cut.zip", image);
    EXPECT_EQ(-1, NoltUnZip(nullptr, (out + "cut.zip").c_str(), out.c_str(), 1)) << image.size();
    ASSERT_EQ(1u, boxes.boxes().size());
    EXPECT_EQ("Bad EndRecord zip file!", boxes.boxes()[0].text);
  }
  EXPECT_FALSE(kdtq::path::Exists(out + "E.txt"));
}

TEST_F(ArchiveUnpack, UnzipFileFromTheWorkFolderArchive) {
  SetIni("ZipFileName", "ZipFileName", "User.zip");
  Put(Work() + "User.zip", MakeArchive({{"one.bin", "1"}, {"Two.bin", "2"}, {"two.BIN", "again"}}));
  EXPECT_EQ(0, NoltUnZipFile(nullptr, "ONE.BIN"));  // names match without regard to case
  EXPECT_EQ("1", ReadFile(Work() + "one.bin"));
  EXPECT_EQ(-1, NoltUnZipFile(nullptr, "two.bin"));  // two members match
  EXPECT_EQ(-1, NoltUnZipFile(nullptr, "none.bin"));
  EXPECT_EQ(-1, NoltUnZipFile(nullptr, ""));
  // No archive path: the work folder's archive.
  std::string out = Dir("o2");
  EXPECT_EQ(0, NoltUnZip(nullptr, nullptr, out.c_str(), 1));
  EXPECT_EQ("2", ReadFile(out + "Two.bin"));
}

TEST_F(ArchiveUnpack, CompareArchives) {
  std::vector<std::string> paths;
  for (const char* n : {"X.par", "X.smb"}) {
    paths.push_back(Work() + n);
    Put(paths.back(), std::string(3999, n[2]) + "a");
  }
  std::string a = Work() + "a.zip", b = Work() + "b.zip", c = Work() + "c.zip";
  ASSERT_EQ(0, Pack(a, paths));
  Put(paths[0], std::string(3999, 'p') + "a", 1200000000);  // same bytes, other time
  ASSERT_EQ(0, Pack(b, paths));
  ASSERT_NE(ReadFile(a), ReadFile(b));
  Put(paths[1], std::string(3999, 's') + "b");  // the last byte differs
  ASSERT_EQ(0, Pack(c, paths));
  ASSERT_EQ(ReadFile(a).size(), ReadFile(c).size());
  EXPECT_EQ(0, ZipFileCompare(a.c_str(), a.c_str()));
  EXPECT_EQ(0, ZipFileCompare(a.c_str(), b.c_str()));
  EXPECT_EQ(1, ZipFileCompare(a.c_str(), c.c_str()));
  EXPECT_EQ(1, ZipFileCompare(a.c_str(), (Work() + "none.zip").c_str()));
  EXPECT_EQ(1, ZipFileCompare(nullptr, a.c_str()));
  // A header that is not ours differs.
  std::string bad = ReadFile(a);
  bad[8] = 8;  // method
  Put(Work() + "bad.zip", bad);
  EXPECT_EQ(1, ZipFileCompare(a.c_str(), (Work() + "bad.zip").c_str()));
}

TEST_F(ArchiveUnpack, ExistCheckOfSectionMembers) {
  std::string z = Work() + "E.zip";
  Put(z, MakeArchive({{"MAIN.SMB", "m"}, {"Tk1List.txt", "Main"}}));
  struct Case {
    std::vector<std::string> values;
    int maximum;
    char expected;
  } cases[] = {
      {{"main.smb", "Tk1List.txt"}, 2, 1}, {{"main.smb", "Missing.txt"}, 2, 0}, {{"main.smb", "Missing.txt"}, 1, 1},
      {{"Missing.txt"}, 0, 1},             {{}, 4, 1},                          {{"main.smb"}, 9, 1},
  };
  for (const Case& c : cases) {
    SetSection("ZipFile", c.values);
    EXPECT_EQ(c.expected, CompressionExistCheck(z.c_str(), "ZipFile", c.maximum)) << c.values.size() << " " << c.maximum;
  }
  EXPECT_EQ(0, CompressionExistCheck((Work() + "none.zip").c_str(), "ZipFile", 0));
}

// Unpacking an archive held in memory as the read-back does with the comment
// archive from a drive (NoltUnZipImage).
class ImageUnpack : public ArchiveTest {
 protected:
  static int Unzip(const std::string& image, const std::string& folder, int overwrite) {
    return NoltUnZipImage(image.data(), static_cast<int>(image.size()), folder.c_str(), overwrite);
  }
};

TEST_F(ImageUnpack, MessageMemberTakesTheFolderNameOthersKeepTheirs) {
  const std::string out = Dir("x/New");
  std::string image = MakeArchive({{"Old.msg", "0102FFFF"}, {"newproject.txt", "New\r\n"}, {"Tk1List.txt", "A\r\n"}});
  EXPECT_EQ(3, Unzip(image, out, 1));
  EXPECT_EQ("0102FFFF", ReadFile(out + "New.msg"));
  EXPECT_FALSE(kdtq::path::Exists(out + "Old.msg"));
  EXPECT_EQ("New\r\n", ReadFile(out + "newproject.txt"));
  EXPECT_EQ("A\r\n", ReadFile(out + "Tk1List.txt"));
  EXPECT_EQ(3, FilesIn(out));  // no scratch file left
  EXPECT_TRUE(boxes.boxes().empty());
  // A folder given with '\' and without its final separator names the same place.
  std::string win = out.substr(0, out.size() - 1);
  std::replace(win.begin(), win.end(), '/', '\\');
  EXPECT_EQ(3, Unzip(MakeArchive({{"A.MSG", "1"}, {"b.txt", "2"}, {"c.txt", "3"}}), win, 1));
  EXPECT_EQ("1", ReadFile(out + "New.msg"));
}

TEST_F(ImageUnpack, OverwriteZeroKeepsAFileWithABoxAndDoesNotCountIt) {
  const std::string out = Dir("Pump");
  Put(out + "Pump.msg", "old comments");
  EXPECT_EQ(1, Unzip(MakeArchive({{"Any.msg", "new"}, {"Tk2List.txt", "B"}}), out, 0));
  EXPECT_EQ("old comments", ReadFile(out + "Pump.msg"));
  EXPECT_EQ("B", ReadFile(out + "Tk2List.txt"));
  ASSERT_EQ(1u, boxes.boxes().size());
  EXPECT_EQ(kdtq::Utf8ToCp932("強制上書きでなくすでに存在"), boxes.boxes()[0].text);
}

TEST_F(ImageUnpack, TheEndRecordMayBeFollowedByOnePadByte) {
  const std::string out = Dir("P");
  std::string image = MakeArchive({{"a.txt", "a"}, {"b.txt", "b"}});
  EXPECT_EQ(2, Unzip(image + '\xFF', out, 1));
  EXPECT_TRUE(boxes.boxes().empty());
  // Two stray bytes put neither candidate on the end record: the count is reported.
  EXPECT_EQ(2, Unzip(image + "\xFF\xFF", out, 1));
  ASSERT_EQ(1u, boxes.boxes().size());
  EXPECT_NE(std::string::npos, boxes.boxes()[0].text.find("explode file count error !"));
}

TEST_F(ImageUnpack, BadMembersAreRefusedAndReported) {
  const std::string parent = Dir("victim");
  const std::string out = Dir("victim/P");
  std::string data(5000, 'c');
  struct Case {
    const char* what;
    std::vector<RawMember> members;
    int written;
    std::string box;  // start of the one expected box text
  } cases[] = {
      {"a name leading out of the folder", {{"../x", "evil"}, {"ok.txt", "k"}}, 1, "[../x] explode error !"},
      {"an absolute name", {{"/tmp/x.msg", "evil"}, {"ok.txt", "k"}}, 1, "[/tmp/x.msg] explode error !"},
      {"a CRC that does not match", {{"P.msg", data, 0x1234}, {"ok.txt", "k"}}, 1, "[" + out + "P.msg] explode error !"},
      {"a name over 100 characters ends the walk",
       {{"ok.txt", "k"}, {std::string(101, 'n'), "long"}, {"late.txt", "l"}},
       1,
       "explode file count error ! header=3/"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    std::filesystem::remove_all(out);
    std::filesystem::create_directories(out);
    boxes.Clear();
    EXPECT_EQ(c.written, Unzip(MakeArchive(c.members), out, 1));
    EXPECT_EQ("k", ReadFile(out + "ok.txt"));
    EXPECT_EQ(1, FilesIn(out));
    EXPECT_EQ(0, FilesIn(parent));
    ASSERT_EQ(1u, boxes.boxes().size());
    EXPECT_EQ(0u, boxes.boxes()[0].text.find(c.box)) << boxes.boxes()[0].text;
  }
}

TEST_F(ImageUnpack, ShortOrEmptyInputWritesNothing) {
  const std::string out = Dir("P");
  // Ten bytes: no member, no end record; read in a buffer of exactly that size.
  std::unique_ptr<char[]> ten(new char[10]);
  std::memcpy(ten.get(), "PK\x03\x04\x14\x00\x00\x00\x0A\x00", 10);
  EXPECT_EQ(0, NoltUnZipImage(ten.get(), 10, out.c_str(), 1));
  EXPECT_EQ(0, NoltUnZipImage(nullptr, 0, out.c_str(), 1));
  EXPECT_EQ(0, NoltUnZipImage("x", -1, out.c_str(), 1));
  EXPECT_EQ(0, FilesIn(out));
  EXPECT_TRUE(boxes.boxes().empty());
}
