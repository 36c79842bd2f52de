// Packing a work folder by a main INI section, and editing archive members.
#include <gtest/gtest.h>
#include <sys/stat.h>

#include "archive/archivestate.h"
#include "archive/qvdcl.h"
#include "circuitfile/enginestate.h"
#include "platform/diskname.h"
#include "platform/paths.h"
#include "platform/text.h"
#include "tests/archive/archivefixture.h"

using namespace archivetest;
using namespace kdtq::zip;
using kdtq::test::ReadFile;

class ArchivePack : public ArchiveTest {
 protected:
  void MakeProject() {
    Put(Work() + "Main.smb", std::string(6000, 'm'));
    Put(Work() + "Main.msg", "messages");
    Put(Work() + "aux.SMB", "aux circuits");
    Put(Work() + "Tk1List.txt", "Main\r\n");
    Put(Work() + "Notes.doc", "not listed");
  }
};

TEST_F(ArchivePack, SectionPatternsPickSortedFilesOfTheWorkFolder) {
  MakeProject();
  SetSection("PackList", {"*.smb", "tk1list.TXT", "Main.msg", "Main.msg", "Absent.par", ";comment"});
  std::string z = Dir("Saved") + "Proj";
  ASSERT_EQ(0, NoltZipArchive(nullptr, z.c_str(), "PackList", nullptr));
  Parsed p = Parse(ReadFile(z + ".zip"));
  ASSERT_TRUE(p.ok);
  // Sorted without regard to case; a file named by two values is packed twice.
  std::vector<std::string> expected = {"aux.SMB", "Main.msg", "Main.msg", "Main.smb", "Tk1List.txt"};
  EXPECT_EQ(expected, p.names);
  EXPECT_TRUE(boxes.boxes().empty());

  // Unpacked again into an empty folder, the files come back.
  std::string out = Dir("Back");
  ASSERT_EQ(0, NoltUnZip(nullptr, (z + ".zip").c_str(), out.c_str(), 1));
  EXPECT_EQ(std::string(6000, 'm'), ReadFile(out + "Main.smb"));
  EXPECT_EQ("Main\r\n", ReadFile(out + "Tk1List.txt"));
  EXPECT_FALSE(kdtq::path::Exists(out + "Notes.doc"));
}

TEST_F(ArchivePack, DefaultArchiveAndExplicitWorkFolder) {
  SetIni("ZipFileName", "ZipFileName", "Packed.zip");
  std::string other = Dir("Other");
  Put(other + "Only.par", "in the other folder");
  SetSection("PackList", {"*.par"});
  ASSERT_EQ(0, NoltZipArchive(nullptr, nullptr, "PackList", other.c_str()));
  // The archive goes to the folder given, named by [ZipFileName].
  Parsed p = Parse(ReadFile(other + "Packed.zip"));
  ASSERT_EQ(1u, p.names.size());
  EXPECT_EQ("Only.par", p.names[0]);
}

TEST_F(ArchivePack, NothingToPackOrNoSpaceKeepsTheOldArchive) {
  MakeProject();
  std::string z = Work() + "Old.zip";
  Put(z, "old archive bytes");
  SetSection("PackList", {"*.none"});
  EXPECT_EQ(0, NoltZipArchive(nullptr, z.c_str(), "PackList", nullptr));
  ASSERT_EQ(1u, boxes.boxes().size());
  EXPECT_EQ("There is no compressed file.", boxes.boxes()[0].text);
  EXPECT_EQ("QVDCL.DLL", boxes.boxes()[0].caption);
  EXPECT_EQ("old archive bytes", ReadFile(z));

  boxes.Clear();
  SetSection("PackList", {"*.smb"});
  // The listed files total 6012 bytes: one byte less free space refuses the pack.
  SetFreeSpaceQueryForTest([](const std::string&) -> int64_t { return 6011; });
  EXPECT_EQ(-2, NoltZipArchive(nullptr, z.c_str(), "PackList", nullptr));
  ASSERT_EQ(1u, boxes.boxes().size());
  // The library's own text, then the archive and the reason: the disk is full.
  EXPECT_EQ("Compressed file size over!\r\n" + z + " could not be written: no space is left on the disk.",
            boxes.boxes()[0].text);
  EXPECT_EQ("old archive bytes", ReadFile(z));
  // Totals beyond 4 GiB are not cut to 32 bits.
  SetFreeSpaceQueryForTest([](const std::string&) -> int64_t { return 6012; });
  EXPECT_EQ(0, NoltZipArchive(nullptr, z.c_str(), "PackList", nullptr));
  EXPECT_EQ(2u, Parse(ReadFile(z)).names.size());

  // An archive that cannot be written is reported and the old one stays.
  boxes.Clear();
  std::string ro = Dir("ro");
  Put(ro + "P.zip", "kept");
  EXPECT_EQ(-3, NoltZipArchive(nullptr, (ro + "missing/P.zip").c_str(), "PackList", nullptr));
  ASSERT_EQ(1u, boxes.boxes().size());
  EXPECT_EQ("Zip file save error!\r\n" + ro + "missing/P.zip could not be written: the folder does not exist.",
            boxes.boxes()[0].text);
  EXPECT_EQ("kept", ReadFile(ro + "P.zip"));
}

namespace packedit_test {
// The archive NoltZipArchiveImage hands over; "<none>" when it hands none.
struct MemoryPack {
  int result = 0;
  std::string image = "<none>";
};
MemoryPack PackInMemory(const std::string& archive, const std::string& section, const std::vector<ArchiveHeldFile>& held) {
  MemoryPack m;
  ArchiveBytes out{[](void* context, const char* data, unsigned int size) {
                     static_cast<std::string*>(context)->assign(data, size);
                   },
                   &m.image};
  m.result = NoltZipArchiveImage(nullptr, archive.c_str(), section.c_str(), nullptr, held.data(),
                                 static_cast<int>(held.size()), &out);
  return m;
}
}  // namespace packedit_test

// Packing in memory with files about to be written gives, byte for byte, the
// archive the packer writes once those files are on disk with that time, and
// leaves the disk as it was.
TEST_F(ArchivePack, AnArchiveMadeInMemoryIsTheOneTheWrittenFilesWouldGive) {
  struct Case {
    const char* what;
    std::vector<std::string> values;  // the first names the held file
    bool oldOnDisk;  // the held file replaces one of the folder
    bool readOnly;   // ... which is read-only
  };
  const std::string japanese = kdtq::Utf8ToCp932("試験ソ.msg");  // a trail byte 0x5C
  const Case cases[] = {
      {"replaces a file, named", {"Main.msg", "Tk1List.txt"}, true, false},
      {"a new file, named and by a pattern twice", {"Proj.msg", "*.MSG", "tk1list.txt", "*.smb"}, false, false},
      {"replaces a read-only file, one member", {"Proj.msg"}, true, true},
      {"a new file of a Japanese name, by a pattern too", {japanese, "*.msg"}, false, false},
  };
  const long long when = 1712345678;
  const std::string text(5000, 'C');
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    MakeProject();
    const std::string held = c.values[0];
    const std::string path = Work() + held;
    const std::string onDisk = kdtq::disk::Name(path).str();
    if (c.oldOnDisk) Put(path, "old bytes");
    if (c.readOnly) ::chmod(onDisk.c_str(), 0444);
    SetSection("PackList", c.values);
    const std::string zip = Work() + "Proj.zip";
    const auto before = ReadFile(Work() + "Main.smb");
    const packedit_test::MemoryPack m = packedit_test::PackInMemory(
        zip, "PackList", {{held.c_str(), text.data(), static_cast<unsigned int>(text.size()), when}});
    ASSERT_EQ(0, m.result);
    EXPECT_TRUE(boxes.boxes().empty());
    // Nothing was written.
    EXPECT_FALSE(kdtq::path::Exists(zip));
    EXPECT_EQ(c.oldOnDisk ? std::string("old bytes") : std::string("<none>"),
              kdtq::path::Exists(path) ? ReadFile(path) : std::string("<none>"));
    EXPECT_EQ(before, ReadFile(Work() + "Main.smb"));
    // The same files written, then packed from the folder.
    if (c.readOnly) ::chmod(onDisk.c_str(), 0644);
    Put(path, text, when);
    if (c.readOnly) ::chmod(onDisk.c_str(), 0444);
    ASSERT_EQ(0, NoltZipArchive(nullptr, zip.c_str(), "PackList", nullptr));
    EXPECT_EQ(ReadFile(zip), m.image);
    EXPECT_FALSE(Parse(m.image).names.empty());
    ::chmod(onDisk.c_str(), 0644);
    kdtq::path::RemoveFile(path);
    kdtq::path::RemoveFile(zip);
  }
}

// Nothing to pack hands nothing over (the caller keeps its old archive); a
// held file that is no plain name of the folder is refused.
TEST_F(ArchivePack, AnArchiveInMemoryOfNothingOrOfABadNameIsNone) {
  MakeProject();
  const std::string zip = Work() + "Proj.zip";
  SetSection("PackList", {"*.none"});
  const std::string text = "text";
  const ArchiveHeldFile held{"Proj.msg", text.data(), 4, 1712345678};
  packedit_test::MemoryPack m = packedit_test::PackInMemory(zip, "PackList", {held});
  EXPECT_EQ(0, m.result);
  EXPECT_EQ("<none>", m.image);
  EXPECT_EQ((std::vector<std::string>{"There is no compressed file."}), BoxTexts());
  boxes.Clear();
  SetSection("PackList", {"*.msg"});
  for (const char* bad : {"../Proj.msg", "sub/Proj.msg", ""}) {
    SCOPED_TRACE(bad);
    m = packedit_test::PackInMemory(zip, "PackList", {{bad, text.data(), 4, 1712345678}});
    EXPECT_EQ(-3, m.result);
    EXPECT_EQ("<none>", m.image);
  }
  EXPECT_FALSE(kdtq::path::Exists(zip));
  EXPECT_FALSE(kdtq::path::Exists(Work() + "Proj.msg"));
}

class ArchiveEdit : public ArchiveTest {
 protected:
  std::string Archive() const { return Work() + "E.zip"; }
  void Start(const std::vector<RawMember>& members) { Put(Archive(), MakeArchive(members)); }
  std::vector<std::string> Names() { return Parse(ReadFile(Archive())).names; }
};

TEST_F(ArchiveEdit, DeleteMembers) {
  Start({{"A.par", std::string(500, 'a')}, {"B.par", "bee"}, {"C.par", "sea"}});
  SetSection("Del", {"A.PAR"});
  ASSERT_EQ(0, DeleteZip(Archive().c_str(), "Del"));
  EXPECT_EQ((std::vector<std::string>{"B.par", "C.par"}), Names());
  std::string img = ReadFile(Archive());
  Parsed p = Parse(img);
  EXPECT_EQ(0u, p.localOffsets[0]);
  EXPECT_EQ(30u + 5 + p.locals[0].compressedSize, p.localOffsets[1]);
  EXPECT_EQ(img.size(), size_t{p.end.centralOffset} + p.end.centralSize + 24);
  std::string out = Dir("out");
  ASSERT_EQ(0, NoltUnZip(nullptr, Archive().c_str(), out.c_str(), 1));
  EXPECT_EQ("sea", ReadFile(out + "C.par"));
  EXPECT_TRUE(boxes.boxes().empty());

  // Two values naming one file delete two members of that name, earliest first.
  Start({{"D.par", "first"}, {"X.par", "x"}, {"D.par", "second"}, {"D.par", "third"}});
  SetSection("Del", {"D.par", "D.par"});
  ASSERT_EQ(0, DeleteZip(Archive().c_str(), "Del"));
  EXPECT_EQ((std::vector<std::string>{"X.par", "D.par"}), Names());
  ASSERT_EQ(0, NoltUnZip(nullptr, Archive().c_str(), out.c_str(), 1));
  EXPECT_EQ("third", ReadFile(out + "D.par"));

  // Deleting the only member leaves just the end record.
  Start({{"Only.par", "o"}});
  SetSection("Del", {"Only.par", "NotThere.par"});
  ASSERT_EQ(0, DeleteZip(Archive().c_str(), "Del"));
  img = ReadFile(Archive());
  ASSERT_EQ(24u, img.size());
  EndRecord e{};
  ReadRecord(img, 0, &e);
  EXPECT_EQ(kEndSignature, e.signature);
  EXPECT_EQ(0, e.entriesTotal);
  EXPECT_EQ(0u, e.centralOffset);
  EXPECT_EQ(0u, e.centralSize);
}

TEST_F(ArchiveEdit, AddedMembersMatchWhatThePackerWrites) {
  Put(Work() + "A.par", std::string(3000, 'a') + "A");
  Put(Work() + "B.smb", "");
  Start({{"Gone.par", "g"}});
  SetSection("Del", {"Gone.par"});
  ASSERT_EQ(0, DeleteZip(Archive().c_str(), "Del"));
  SetSection("Add", {"A.par", "B.smb", "Missing.par"});
  ASSERT_EQ(0, AddZip(Archive().c_str(), "Add"));
  Parsed p = Parse(ReadFile(Archive()));
  ASSERT_EQ(2u, p.names.size());
  EXPECT_EQ(0u, p.locals[1].uncompressedSize);
  EXPECT_GT(p.locals[1].compressedSize, 0u);
  EXPECT_EQ(0u, p.locals[1].crc);
  // The same bytes as an archive packed from the two files.
  ASSERT_EQ(0, Pack(Work() + "packed.zip", {Work() + "A.par", Work() + "B.smb"}));
  EXPECT_EQ(ReadFile(Work() + "packed.zip"), ReadFile(Archive()));

  // A file added under an existing name adds a second member; deleting removes the earlier.
  Put(Work() + "A.par", "newer A");
  SetSection("Add", {"A.par"});
  ASSERT_EQ(0, AddZip(Archive().c_str(), "Add"));
  EXPECT_EQ((std::vector<std::string>{"A.par", "B.smb", "A.par"}), Names());
  ASSERT_EQ(0, DeleteZip(Archive().c_str(), "Add"));
  EXPECT_EQ((std::vector<std::string>{"B.smb", "A.par"}), Names());
  std::string out = Dir("out");
  ASSERT_EQ(0, NoltUnZip(nullptr, Archive().c_str(), out.c_str(), 1));
  EXPECT_EQ("newer A", ReadFile(out + "A.par"));
}

TEST_F(ArchiveEdit, ArchivesNotOfOurLayoutAreLeftAsTheyWere) {
  Put(Work() + "A.par", "a");
  SetSection("Add", {"A.par"});
  std::vector<std::string> images = {
      MakeArchive({{"X.par", "x"}}, false),  // 22-byte end record
      MakeArchive({{"X.par", "x"}}).substr(10),
      "PK\x05\x06 not an archive at all, just text",
  };
  // An end record whose central directory lies outside the archive.
  std::string lying = MakeArchive({{"X.par", "x"}});
  lying[lying.size() - 8] = 0x7F;
  images.push_back(lying);
  for (const std::string& img : images) {
    boxes.Clear();
    Put(Archive(), img);
    ASSERT_EQ(0, AddZip(Archive().c_str(), "Add"));
    EXPECT_EQ(img, ReadFile(Archive()));
    ASSERT_EQ(1u, boxes.boxes().size());
    EXPECT_EQ("Bad EndRecord zip file!", boxes.boxes()[0].text);
  }
  // A missing archive: nothing written, no box.
  boxes.Clear();
  EXPECT_EQ(0, AddZip((Work() + "none.zip").c_str(), "Add"));
  EXPECT_FALSE(kdtq::path::Exists(Work() + "none.zip"));
  EXPECT_TRUE(boxes.boxes().empty());
}

namespace {
std::vector<std::pair<std::string, int>> g_trace;
void Trace(const char* text, int code) { g_trace.emplace_back(text, code); }
}  // namespace

TEST_F(ArchiveEdit, TraceGoesToTheProgramsCallbackOnceACallTookIt) {
  Start({{"A.par", "a"}, {"B.par", "b"}, {"C.par", "c"}});
  g_trace.clear();
  NOLTHFILEInit(Trace);
  SetSection("Del", {"B.par"});
  ASSERT_EQ(0, DeleteZip(Archive().c_str(), "Del"));
  EXPECT_TRUE(g_trace.empty());  // not taken yet
  CompressionExistCheck(Archive().c_str(), "Del", 1);  // takes the callback in-process
  SetSection("Del", {"A.par", "C.par"});
  ASSERT_EQ(0, DeleteZip(Archive().c_str(), "Del"));
  std::vector<std::pair<std::string, int>> expected = {
      {"\x90\xE6\x93\xAA", 8},  // the first member
      {"\x8D\xC5\x8F\x49", 8},  // the last member
      {"\x88\xB3\x8F\x6B" "LOCAL_FILE_HEADER", 8},
      {"\x88\xB3\x8F\x6B" "CENTRAL_HEADER", 8}};
  EXPECT_EQ(expected, g_trace);
  NOLTHFILEShut();
}
