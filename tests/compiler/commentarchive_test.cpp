// The comment archive: the text written from the message stores, its zip, and
// the stores rebuilt from the text's bytes as a drive gives them back.
#include <gtest/gtest.h>

#include <cstring>
#include <functional>

#include "app/compiler/commentarchive.h"
#include "app/compiler/compileoutputs.h"
#include "app/compiler/zipreader.h"
#include "common/storefile.h"
#include "platform/diskname.h"
#include "platform/fileio.h"
#include "platform/paths.h"
#include "tests/compiler/imagefixture.h"

using namespace imagetest;
using kdtq::test::ReadFile;
using kdtq::test::WriteFile;

namespace {

struct Entry {
  int circuit, size;
  bool operator==(const Entry&) const = default;
};

std::vector<Entry> EntriesOf(const std::string& store) {
  SfileIndex index{};
  const std::string bytes = ReadFile(store);
  EXPECT_GE(bytes.size(), sizeof index);
  if (bytes.size() < sizeof index) return {};
  std::memcpy(&index, bytes.data(), sizeof index);
  std::vector<Entry> out;
  for (const SfileEntry& e : index.entries)
    if (e.circuitNo) out.push_back({e.circuitNo, e.size});
  return out;
}

std::string DataOf(const std::string& store) { return ReadFile(store).substr(kSfileIndexSize); }

}  // namespace

class CommentArchive : public ImageTest {
 protected:
  // Makes the programs' symbol stores (any content) and message stores, exports
  // them for project P and returns the text.
  std::string Export(const std::vector<std::string>& fast, const std::vector<std::string>* slow = nullptr) {
    WriteFile(Work() + "P_H.smb", "s");
    MakeStore(Work() + "P_H.msg", fast);
    if (slow) {
      WriteFile(Work() + "P_L.smb", "s");
      MakeStore(Work() + "P_L.msg", *slow);
    }
    EXPECT_EQ(0, ExportCommentArchive("P", Work() + "P_H.smb", slow ? Work() + "P_L.smb" : "", slow ? 2 : 1, *mainIni, sink));
    return ReadFile(Work() + "P.msg");
  }
  int Import(const std::string& hex, bool fast = true, bool slow = false) {
    return ImportCommentArchive(Bytes(hex), "F", "S", fast, slow, Dir("back"));
  }
  std::string Back(const char* name) { return home.Path(std::string("back/") + name + ".msg"); }
};

TEST_F(CommentArchive, TextOfOneProgramAndItsImport) {
  const std::string r1 = Bytes("01 02 41 00"), r3 = Bytes("03 04 42 00 00 00");
  const std::string text = Export({r1, "", r3});
  EXPECT_EQ(Hex(r1) + "FEFE" + Hex(r3) + "FFFF", text);
  EXPECT_EQ(1, Import(text));
  EXPECT_EQ((std::vector<Entry>{{1, 4}, {2, 0}, {3, 6}}), EntriesOf(Back("F")));
  EXPECT_EQ(r1 + r3, DataOf(Back("F")));
  EXPECT_TRUE((sink.boxes.empty() && recorder.boxes().empty()));
  // The zip beside it holds the text; the main INI names it.
  EXPECT_EQ("P.msg", mainIni->ReadString("MsgCmtZipFile", "FileName", ""));
  ASSERT_TRUE(kdtq::path::FileExists(Work() + "P.zip"));
}

TEST_F(CommentArchive, PaddingAndParts) {
  struct Case {
    const char* what;
    std::vector<std::string> fast, slow;
    bool two;
    std::string text;
  } cases[] = {
      {"odd last record: one pad", {Bytes("0102030000")}, {}, false, "0102030000FFFFFF"},
      {"empty program", {}, {}, false, "FFFF"},
      {"two groups, 3 + 4 bytes: one pad at the very end",
       {Bytes("010000")}, {Bytes("02010000")}, true, "010000FFFF02010000FF"},
      {"two groups, 3 + 3 bytes: none", {Bytes("010000")}, {Bytes("020000")}, true, "010000FFFF020000"},
      {"last circuit without record", {Bytes("01020000"), ""}, {}, false, "01020000FEFFFF"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    EXPECT_EQ(c.text, Export(c.fast, c.two ? &c.slow : nullptr));
  }
  // The import of those texts.
  EXPECT_EQ(1, Import("0102030000FFFFFF"));
  EXPECT_EQ((std::vector<Entry>{{1, 5}}), EntriesOf(Back("F")));
  EXPECT_EQ(Bytes("0102030000"), DataOf(Back("F")));
  EXPECT_EQ(1, Import("FFFF"));
  EXPECT_EQ((std::vector<Entry>{{1, 0}}), EntriesOf(Back("F")));
  EXPECT_EQ(2, Import("010000FFFF02010000FF", true, true));
  EXPECT_EQ((std::vector<Entry>{{1, 3}}), EntriesOf(Back("F")));
  EXPECT_EQ((std::vector<Entry>{{1, 4}}), EntriesOf(Back("S")));
  EXPECT_EQ(Bytes("02010000"), DataOf(Back("S")));
  EXPECT_EQ(1, Import("01020000FEFFFF"));
  EXPECT_EQ((std::vector<Entry>{{1, 4}}), EntriesOf(Back("F")));
  // Only the low-speed code present: the first part goes there.
  EXPECT_EQ(1, Import("0500FFFF", false, true));
  EXPECT_EQ(Bytes("0500"), DataOf(Back("S")));
  // An empty first program, then the second.
  EXPECT_EQ(2, Import("FFFF0700", true, true));
  EXPECT_EQ((std::vector<Entry>{{1, 0}}), EntriesOf(Back("F")));
  EXPECT_EQ(Bytes("0700"), DataOf(Back("S")));
  EXPECT_TRUE((sink.boxes.empty() && recorder.boxes().empty()));
}

TEST_F(CommentArchive, ImportedStoreIsExact) {
  ASSERT_EQ(1, Import("01020000FEFE050641000000FFFF"));
  const std::string store = ReadFile(Back("F"));
  ASSERT_EQ(4138u, store.size());
  EXPECT_EQ(std::string(32, '\0'), store.substr(0, 32));
  EXPECT_EQ(Bytes("01000400 02000000 03000600"), store.substr(32, 12));
  EXPECT_EQ(std::string(4096 - 12, '\0'), store.substr(44, 4096 - 12));
  EXPECT_EQ(Bytes("01020000 0506 41000000"), store.substr(4128));
  // The store unit reads it back.
  char buf[kSfileRecordMax];
  EXPECT_EQ(3, crctmax(Back("F").c_str()));
  EXPECT_EQ(6, mfileread(Back("F").c_str(), 3, buf));
  EXPECT_EQ(Bytes("050641000000"), std::string(buf, 6));
}

TEST_F(CommentArchive, ImportStopsAtCircuit1024AndNumbersIn16Bits) {
  std::string hex = "0100";
  for (int c = 2; c <= 1100; ++c) hex += "FE" + std::string(c == 300 ? "0300" : "");
  hex += "FFFF";
  ASSERT_EQ(1, Import(hex));
  const std::vector<Entry> e = EntriesOf(Back("F"));
  ASSERT_EQ(1024u, e.size());
  EXPECT_EQ((Entry{300, 2}), e[299]);
  EXPECT_EQ((Entry{1024, 0}), e.back());
  EXPECT_EQ(kSfileIndexSize + 4u, ReadFile(Back("F")).size());
  ASSERT_EQ(1u, recorder.boxes().size());  // one warning, in the installed words
  EXPECT_EQ(Text("CmtArchiveErr3"), recorder.boxes()[0].text);
  EXPECT_NE("CmtArchiveErr3", Text("CmtArchiveErr3"));
  // The part still ends where it ends: the second program gets its own bytes.
  ASSERT_EQ(2, Import(hex + "0900", true, true));
  EXPECT_EQ(Bytes("0900"), DataOf(Back("S")));
}

TEST_F(CommentArchive, NamesAndFailures) {
  // A project name with a dot: text and zip keep the whole name, as the image does.
  WriteFile(Work() + "M.smb", "s");
  MakeStore(Work() + "M.msg", {Bytes("0100")});
  ASSERT_EQ(0, ExportCommentArchive("A.B", Work() + "M.smb", "", 1, *mainIni, sink));
  EXPECT_EQ("0100FFFF", ReadFile(Work() + "A.B.msg"));
  EXPECT_TRUE(kdtq::path::FileExists(Work() + "A.B.zip"));
  EXPECT_EQ(Work() + "A.B.zip", CommentArchiveZipPath(Work(), "A.B"));
  EXPECT_FALSE(kdtq::path::Exists(Work() + "A.msg"));

  struct Case {
    const char* what;
    std::string project, fast, slow;
    int groups;
    std::string box;
  } cases[] = {
      {"no store", "P", Work() + "none.smb", "", 2, "Compile Error!"},
      {"two groups without the second store", "P", Work() + "M.smb", Work() + "none.smb", 2, "Make Zip file error2"},
      {"a program named like the project", "M", Work() + "M.smb", "", 1, "key:CmtArchiveErr2"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    sink.boxes.clear();
    EXPECT_EQ(-12, ExportCommentArchive(c.project, c.fast, c.slow, c.groups, *mainIni, sink));
    EXPECT_EQ(std::vector<std::string>{c.box}, sink.boxes);
  }
  EXPECT_EQ(Bytes("0100"), DataOf(Work() + "M.msg"));  // the program's comments are untouched
  EXPECT_FALSE(kdtq::path::Exists(Work() + "P.msg"));   // nothing half-written
  // One group whose only program is the low-speed one.
  sink.boxes.clear();
  ASSERT_EQ(0, ExportCommentArchive("Q", "", Work() + "M.smb", 1, *mainIni, sink));
  EXPECT_EQ("0100FFFF", ReadFile(Work() + "Q.msg"));
}

// Through the run's set: a run whose text and other members are as they were
// at the last pack leaves the archive on disk as it is, bytes and stamp; a
// changed, added or missing input is packed again.
TEST_F(CommentArchive, AnUnchangedRunLeavesTheArchiveAndAChangeIsPacked) {
  WriteFile(Work() + "P_H.smb", "s");
  MakeStore(Work() + "P_H.msg", {Bytes("0100")});
  const std::string tree = mainIni->ReadString("MsgCmtZipFile", "Tree", "");
  const std::string list = mainIni->ReadString("MsgCmtZipFile", "List1", "");
  ASSERT_FALSE(tree.empty() || list.empty());
  WriteFile(Work() + tree, "tree 1\r\n");
  const std::string zip = Work() + "P.zip";
  struct Case {
    const char* what;
    std::function<void()> change;
    bool packed;
  } cases[] = {
      {"the first run", [] {}, true},
      {"nothing changed", [] {}, false},
      {"a member file changed", [&] { WriteFile(Work() + tree, "tree 2 grown\r\n"); }, true},
      {"nothing changed after it", [] {}, false},
      {"a member file added", [&] { WriteFile(Work() + list, "list\r\n"); }, true},
      {"a member file removed", [&] { ASSERT_TRUE(kdtq::path::RemoveFile(Work() + list)); }, true},
      {"the comments changed", [&] { MakeStore(Work() + "P_H.msg", {Bytes("0102")}); }, true},
      {"the archive changed by another program", [&] { WriteFile(zip, "other"); }, true},
      {"nothing changed at the end", [] {}, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    c.change();
    const std::string before = ReadFile(zip);
    const kdtq::io::FileStamp stamp = kdtq::io::StampOf(kdtq::disk::Name(zip));
    const kdtq::io::FileStamp textStamp = kdtq::io::StampOf(kdtq::disk::Name(Work() + "P.msg"));
    CompileOutputs outputs;
    ASSERT_EQ(0, ExportCommentArchive("P", Work() + "P_H.smb", "", 1, *mainIni, sink, &outputs));
    EXPECT_EQ(c.packed, outputs.Holds(zip));
    // The run's later steps (the image) read the archive the set will leave.
    std::string seen;
    EXPECT_TRUE(outputs.Read(zip, seen));
    if (!c.packed) EXPECT_EQ(before, seen);
    ASSERT_EQ(0, outputs.Commit());
    if (!c.packed) {
      EXPECT_EQ(before, ReadFile(zip));
      EXPECT_EQ(stamp, kdtq::io::StampOf(kdtq::disk::Name(zip)));
      // The text it is packed from is left as it is too.
      EXPECT_EQ(textStamp, kdtq::io::StampOf(kdtq::disk::Name(Work() + "P.msg")));
    } else {
      EXPECT_NE(before, ReadFile(zip));
    }
  }
  EXPECT_TRUE(sink.boxes.empty());
}

TEST_F(CommentArchive, StoreIndexEntries) {
  SfileEntry e[kSfileEntryCount];
  // A missing store is created with an empty index.
  EXPECT_EQ(0, ReadStoreIndexEntries(Work() + "new.msg", 1, e, 2));
  EXPECT_EQ(std::string(kSfileIndexSize, '\0'), ReadFile(Work() + "new.msg"));
  // A store without circuits keeps its head.
  SfileIndex index{};
  index.head.programNo = 7;
  const std::string block(reinterpret_cast<const char*>(&index), sizeof index);
  WriteFile(Work() + "empty.msg", block);
  EXPECT_EQ(0, ReadStoreIndexEntries(Work() + "empty.msg", 1, e, 2));
  EXPECT_EQ(block, ReadFile(Work() + "empty.msg"));
  // Entries read; sizes looked up by circuit number.
  MakeStore(Work() + "s.msg", {"ab", "", "cde"});
  EXPECT_EQ(0, ReadStoreIndexEntries(Work() + "s.msg", 1, e, 2));
  EXPECT_EQ(2, StoreRecordSize(e, 1));
  EXPECT_EQ(0, StoreRecordSize(e, 2));
  EXPECT_EQ(3, StoreRecordSize(e, 3));
  EXPECT_EQ(0, StoreRecordSize(e, 4));
  // Mode -10 writes the entries back with the kind in the head.
  e[2].size = 2;
  EXPECT_EQ(0, ReadStoreIndexEntries(Work() + "s.msg", -10, e, 2));
  std::memcpy(&index, ReadFile(Work() + "s.msg").data(), sizeof index);
  EXPECT_EQ(2, index.head.kind);
  EXPECT_EQ(2, index.entries[2].size);
}

TEST_F(CommentArchive, ZipTravelsToTheReadBackFolderWithTheTree) {
  // The installed [MsgCmtZipFile] adds the project's tree and task lists.
  WriteFile(Work() + "newproject.txt", "P\r\n\tTask1(PLCH)\r\n");
  WriteFile(Work() + "Tk1List.txt", "P_H\r\n");
  WriteFile(Work() + "Tk2List.txt", "P_L\r\n");
  WriteFile(Work() + "Other.txt", "not in the archive");
  const std::string text = Export({Bytes("0102 4100 0000"), Bytes("0203 4200 0000")});
  const std::string dest = Dir("drive/Pump");
  EXPECT_EQ(4, ExtractDclZipFile(Work() + "P.zip", dest, 1));
  EXPECT_EQ(text, ReadFile(dest + "Pump.msg"));
  EXPECT_EQ("P\r\n\tTask1(PLCH)\r\n", ReadFile(dest + "newproject.txt"));
  EXPECT_EQ("P_L\r\n", ReadFile(dest + "Tk2List.txt"));
  EXPECT_FALSE(kdtq::path::Exists(dest + "Other.txt"));
  EXPECT_TRUE((sink.boxes.empty() && recorder.boxes().empty()));
}
