// The archive layout as the writer produces it, byte for byte.
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <cstdlib>
#include <filesystem>

#include "archive/archivestate.h"
#include "archive/qvdcl.h"
#include "archive/zipwriter.h"
#include "platform/atomicfile.h"
#include "platform/fileio.h"
#include "platform/leftovers.h"
#include "platform/paths.h"
#include "platform/registry.h"
#include "tests/archive/archivefixture.h"

using namespace archivetest;
using namespace kdtq::zip;
using kdtq::test::ReadFile;

namespace {
std::string Bytes(const std::string& s, size_t pos, size_t n) { return s.substr(pos, n); }

// Fails the k-th file step (counting from 1) as a full disk would, or ends the
// process before it.
std::atomic<int> g_steps{0};
int g_failAt = 0;
int FailAtStep(kdtq::io::Step, const char*) { return ++g_steps == g_failAt ? ENOSPC : 0; }
int KillAtStep(kdtq::io::Step, const char*) {
  if (++g_steps == g_failAt) ::raise(SIGKILL);
  return 0;
}

// Temporary files of the writer in dir.
int TempFilesIn(const std::string& dir) {
  int n = 0;
  for (const auto& e : std::filesystem::directory_iterator(dir))
    n += kdtq::AtomicFileWriter::IsTempName(e.path().filename().string());
  return n;
}
}  // namespace

class ArchiveWriter : public ArchiveTest {};

TEST_F(ArchiveWriter, EmptyFileGivesOneShortMemberAndVersionComment) {
  kdtq::reg::WriteInt(kdtq::reg::kProgramKey, "Version", 0x0203);
  std::string f = Work() + "Empty.par";
  Put(f, "");
  ASSERT_EQ(0, Pack(Work() + "one.zip", {f}));
  std::string a = ReadFile(Work() + "one.zip");

  LocalHeader h{};
  ASSERT_TRUE(ReadRecord(a, 0, &h));
  EXPECT_EQ(kLocalSignature, h.signature);
  EXPECT_EQ(20, h.versionNeeded);
  EXPECT_EQ(0, h.flags);
  EXPECT_EQ(10, h.method);
  EXPECT_EQ(0u, h.crc);
  EXPECT_EQ(0u, h.uncompressedSize);
  EXPECT_GT(h.compressedSize, 0u);
  EXPECT_EQ(9, h.nameLength);
  EXPECT_EQ(0, h.extraLength);
  EXPECT_EQ("Empty.par", Bytes(a, 30, 9));
  uint16_t t, d;
  DosTimeOf(1700000000, &t, &d);
  EXPECT_EQ(t, h.time);
  EXPECT_EQ(d, h.date);

  size_t cd = 30 + 9 + h.compressedSize;
  CentralEntry c{};
  ASSERT_TRUE(ReadRecord(a, cd, &c));
  EXPECT_EQ(kCentralSignature, c.signature);
  EXPECT_EQ(10, c.versionMadeBy);
  EXPECT_EQ(20, c.versionNeeded);
  EXPECT_EQ(0, std::memcmp(&h.time, &c.time, 16));  // time, date, CRC, both sizes
  EXPECT_EQ(0, c.commentLength);
  EXPECT_EQ(0x20u, c.externalAttributes);
  EXPECT_EQ(0u, c.localHeaderOffset);
  EXPECT_EQ("Empty.par", Bytes(a, cd + 46, 9));

  ASSERT_EQ(cd + 46 + 9 + 24, a.size());
  EndRecord e{};
  ASSERT_TRUE(ReadRecord(a, a.size() - 24, &e));
  EXPECT_EQ(kEndSignature, e.signature);
  EXPECT_EQ(0, e.diskNumber);
  EXPECT_EQ(0, e.centralDisk);
  EXPECT_EQ(1, e.entriesHere);
  EXPECT_EQ(1, e.entriesTotal);
  EXPECT_EQ(46u + 9, e.centralSize);
  EXPECT_EQ(cd, e.centralOffset);
  EXPECT_EQ(2, e.commentLength);
  EXPECT_EQ(std::string("\x03\x02", 2), a.substr(a.size() - 2));
}

TEST_F(ArchiveWriter, MembersInOrderWithOffsetsAndIndependentlyDecodable) {
  std::vector<std::pair<std::string, std::string>> files = {
      {"B.smb", std::string(5000, 'x') + "tail"}, {"a.par", "short"}, {"Cc.cmt", ""}};
  std::string big;
  for (int i = 0; i < 70000; ++i) big += static_cast<char>((i * 7919) >> 3);
  files.push_back({"Long.msg", big});
  std::vector<std::string> paths;
  for (auto& f : files) {
    paths.push_back(Work() + f.first);
    Put(paths.back(), f.second);
  }
  paths.insert(paths.begin() + 1, Work() + "Missing.par");  // left out, not counted
  ASSERT_EQ(0, Pack(Work() + "three.zip", paths));
  std::string a = ReadFile(Work() + "three.zip");
  Parsed p = Parse(a);
  ASSERT_TRUE(p.ok);
  ASSERT_EQ(4u, p.names.size());
  EXPECT_EQ(4, p.end.entriesHere);
  size_t sum = 0, cdSize = 0;
  for (size_t i = 0; i < files.size(); ++i) {
    SCOPED_TRACE(files[i].first);
    EXPECT_EQ(files[i].first, p.names[i]);
    EXPECT_EQ(sum, p.localOffsets[i]);
    EXPECT_EQ(files[i].first, a.substr(sum + 30, files[i].first.size()));
    EXPECT_EQ(files[i].second.size(), p.locals[i].uncompressedSize);
    EXPECT_EQ(Crc32(0, files[i].second.data(), files[i].second.size()), p.locals[i].crc);
    // The public stream header: binary coding, 4096-byte dictionary.
    ASSERT_GE(p.streams[i].size(), 2u);
    EXPECT_EQ(std::string("\x00\x06", 2), p.streams[i].substr(0, 2));
    if (files[i].second.empty()) {
      // Header, then only the end-of-stream code (length 519): libstorm refuses
      // to expand so short a stream, so empty members are never expanded.
      EXPECT_EQ(std::string("\x00\x06\x01\xFF", 4), p.streams[i]);
    } else {
      unsigned rc = 99;
      EXPECT_EQ(files[i].second, Explode(p.streams[i], &rc));
      EXPECT_EQ(0u, rc);
    }
    sum += 30 + p.names[i].size() + p.locals[i].compressedSize;
    cdSize += 46 + p.names[i].size();
  }
  EXPECT_EQ(sum, p.end.centralOffset);
  EXPECT_EQ(cdSize, p.end.centralSize);
  EXPECT_EQ(sum + cdSize + 24, a.size());
  EXPECT_EQ(std::string("PK\x03\x04", 4), a.substr(0, 4));
}

// Each member goes out with its finished header in one piece: the archive is
// written in large blocks, never going back to patch a header.
TEST_F(ArchiveWriter, TheArchiveIsWrittenInLargeBlocks) {
  std::vector<std::string> paths;
  for (int i = 0; i < 40; ++i) {
    paths.push_back(Work() + "P" + std::to_string(i) + ".smb");
    Put(paths.back(), std::string(3000, static_cast<char>('a' + i % 26)) + std::to_string(i));
  }
  static int writes;
  writes = 0;
  kdtq::io::SetFaultHook([](kdtq::io::Step step, const char* path) {
    if (step == kdtq::io::Step::Write && std::string(path).find("many.zip") != std::string::npos) ++writes;
    return 0;
  });
  const int packed = Pack(Work() + "many.zip", paths);
  kdtq::io::SetFaultHook(nullptr);
  ASSERT_EQ(0, packed);
  const std::string a = ReadFile(Work() + "many.zip");
  ASSERT_LT(a.size(), 256u * 1024);
  EXPECT_EQ(1, writes);
  Parsed p = Parse(a);
  ASSERT_TRUE(p.ok);
  ASSERT_EQ(40u, p.names.size());
  for (size_t i = 0; i < paths.size(); ++i) {
    unsigned rc = 99;
    EXPECT_EQ(ReadFile(paths[i]), Explode(p.streams[i], &rc)) << p.names[i];
  }
}

TEST_F(ArchiveWriter, ZipExtensionAddedOnlyWhenTheFileNameHasNone) {
  std::string f = Work() + "x.par";
  Put(f, "data");
  Dir("W.x");
  Dir("W");
  struct Case {
    const char* given;
    const char* written;
  } cases[] = {{"W/out", "W/out.zip"}, {"W.x/out", "W.x/out.zip"}, {"W/out.arc", "W/out.arc"},
               {"W\\back", "W/back.zip"}};
  for (const Case& c : cases) {
    ASSERT_EQ(0, Pack(home.Path(c.given), {f})) << c.given;
    EXPECT_TRUE(kdtq::path::FileExists(home.Path(c.written))) << c.given;
  }
  EXPECT_FALSE(kdtq::path::FileExists(home.Path("W/out.arc.zip")));
}

TEST_F(ArchiveWriter, SameFilesPackToIdenticalBytes) {
  std::vector<std::string> paths;
  for (const char* n : {"P1.smb", "P1.msg", "P1.par"}) {
    paths.push_back(Work() + n);
    Put(paths.back(), std::string(3000, n[3]) + n);
  }
  ASSERT_EQ(0, Pack(Work() + "a1.zip", paths));
  ASSERT_EQ(0, Pack(Work() + "a2.zip", paths));
  EXPECT_EQ(ReadFile(Work() + "a1.zip"), ReadFile(Work() + "a2.zip"));
  EXPECT_EQ(0, ZipFileCompare((Work() + "a1.zip").c_str(), (Work() + "a2.zip").c_str()));
}

TEST_F(ArchiveWriter, FailedMemberLeavesNothingAndTheDriverKeepsTheOldArchive) {
  std::string good1 = Work() + "G1.par", good2 = Work() + "G2.par";
  Put(good1, std::string(2000, 'g'));
  Put(good2, "second");
  std::string folder = Dir("Temp/Sub.smb");  // exists but is no file

  // The writer skips the failed member so that the next one takes its place.
  ImplodeBlock block;
  block.read = ReadImplodeBlock;
  block.write = WriteImplodeBlock;
  std::vector<char> work(kImplodeWorkSize);
  {
    ZIPFILE zip(&block);
    ASSERT_EQ(0, zip.Create((Work() + "skip.zip").c_str()));
    EXPECT_EQ(ZIPFILE::kAdded, zip.AddFile(good1.c_str(), work.data()));
    EXPECT_EQ(ZIPFILE::kFailed, zip.AddFile(folder.c_str(), work.data()));
    EXPECT_EQ(ZIPFILE::kMissing, zip.AddFile((Work() + "none").c_str(), work.data()));
    EXPECT_EQ(ZIPFILE::kAdded, zip.AddFile(good2.c_str(), work.data()));
    EXPECT_EQ(2, zip.Count());
    ASSERT_TRUE(zip.WriteCentralDirectory());
    ASSERT_TRUE(zip.WriteEndRecord());
    ASSERT_TRUE(zip.Close());
  }
  ASSERT_EQ(0, Pack(Work() + "direct.zip", {good1, good2}));
  EXPECT_EQ(ReadFile(Work() + "direct.zip"), ReadFile(Work() + "skip.zip"));

  // The driver does not put an archive with a failed member in place of the old one.
  std::string before = ReadFile(Work() + "direct.zip");
  EXPECT_EQ(-1, Pack(Work() + "direct.zip", {good1, folder, good2}));
  EXPECT_EQ(before, ReadFile(Work() + "direct.zip"));
  // A ZIPFILE that is never closed leaves no archive and no temporary file.
  {
    ZIPFILE zip(&block);
    ASSERT_EQ(0, zip.Create((Work() + "never.zip").c_str()));
    zip.AddFile(good1.c_str(), work.data());
  }
  EXPECT_FALSE(kdtq::path::Exists(Work() + "never.zip"));
  int leftovers = 0;
  for (const auto& e : std::filesystem::directory_iterator(Work()))
    leftovers += e.path().filename().string().find(".tmp") != std::string::npos;
  EXPECT_EQ(0, leftovers);
}

// Synced as the program runs: a full disk at any step, or a kill before any
// step, leaves the old archive whole or the new one in its place, never a part;
// a failed pack says so and leaves no temporary file, a killed one leaves one
// that the start-up clean-up takes away.
TEST_F(ArchiveWriter, AFailedStepOrAKillLeavesTheOldArchiveOrTheNewOne) {
  ::unsetenv("KDTQ_NO_FSYNC");
  std::vector<std::string> paths;
  for (int i = 0; i < 3; ++i) {
    paths.push_back(Work() + "K" + std::to_string(i) + ".smb");
    Put(paths.back(), std::string(20000 + i, static_cast<char>('k' + i)));
  }
  const std::string archive = Work() + "K.zip";
  ASSERT_EQ(0, Pack(archive, paths));
  const std::string fresh = ReadFile(archive);
  const std::string old = "old archive";
  int steps = 0;
  for (int k = 1;; ++k) {
    SCOPED_TRACE("failing step " + std::to_string(k));
    Put(archive, old);
    g_steps = 0;
    g_failAt = k;
    kdtq::io::SetFaultHook(FailAtStep);
    const int packed = Pack(archive, paths);
    kdtq::io::SetFaultHook(nullptr);
    const std::string now = ReadFile(archive);
    EXPECT_TRUE(now == (packed == 0 ? fresh : old)) << "result " << packed;
    EXPECT_EQ(0, TempFilesIn(Work()));
    if (g_steps < k) {
      steps = k - 1;
      EXPECT_EQ(0, packed);
      break;
    }
  }
  // Create, write, sync, rename, the folder's sync.
  EXPECT_GE(steps, 5);
  for (int k = 1; k <= steps + 1; ++k) {
    SCOPED_TRACE("killed before step " + std::to_string(k));
    Put(archive, old);
    ::fflush(nullptr);
    const pid_t pid = ::fork();
    if (pid == 0) {
      g_steps = 0;
      g_failAt = k;
      kdtq::io::SetFaultHook(KillAtStep);
      ::_exit(Pack(archive, paths) == 0 ? 0 : 3);
    }
    int status = 0;
    ::waitpid(pid, &status, 0);
    const bool killed = WIFSIGNALED(status) && WTERMSIG(status) == SIGKILL;
    EXPECT_TRUE(killed || (k == steps + 1 && WIFEXITED(status) && WEXITSTATUS(status) == 0)) << "status " << status;
    const std::string now = ReadFile(archive);
    EXPECT_TRUE(now == old || now == fresh);
    if (!killed) EXPECT_EQ(fresh, now);
    kdtq::RemoveLeftovers({Work()}, INT64_MAX);
    EXPECT_EQ(0, TempFilesIn(Work()));
  }
  ::setenv("KDTQ_NO_FSYNC", "1", 1);
}

TEST_F(ArchiveWriter, LogTargetReceivesTheWriterLines) {
  std::vector<std::string> lines;
  ArchiveLog log{[](void* ctx, const char* line) { static_cast<std::vector<std::string>*>(ctx)->push_back(line); },
                 &lines};
  SetArchiveLog(&log);
  std::string f = Work() + "L.par";
  Put(f, "log me");
  ASSERT_EQ(0, Pack(Work() + "log", {f}));
  auto has = [&](const std::string& s) { return std::find(lines.begin(), lines.end(), s) != lines.end(); };
  EXPECT_TRUE(has("Using Binary compression, 4096 dictionary size\n"));
  EXPECT_TRUE(has("Creating: " + Work() + "log.zip\n"));
  EXPECT_TRUE(has("DCL imploding: " + f));
  lines.clear();
  ASSERT_EQ(0, Pack(Work() + "none.zip", {}));
  EXPECT_TRUE(has("\nInvalid number of files specified\n"));
  EXPECT_EQ(24u, ReadFile(Work() + "none.zip").size());  // an archive without members
  SetArchiveLog(nullptr);
}

// The driver makes the members on several threads; the archive and its log
// lines are those of the same members added one after the other on one
// thread: a missing file passed over silently, a folder skipped with its
// lines and the whole archive then not put in place.
TEST_F(ArchiveWriter, ThreadedPackIsTheOneThreadPackByteForByte) {
  std::vector<std::string> lines;
  ArchiveLog log{[](void* ctx, const char* line) { static_cast<std::vector<std::string>*>(ctx)->push_back(line); },
                 &lines};
  SetArchiveLog(&log);
  // The largest member first, so that the later ones are made before it is.
  std::vector<std::string> paths;
  for (int i = 0; i < 40; ++i) {
    paths.push_back(Work() + "M" + std::to_string(i) + (i % 3 ? ".smb" : ".par"));
    if (i == 7) continue;  // missing
    const size_t size = i == 0 ? 600000 : i % 5 == 0 ? 0 : static_cast<size_t>(i) * 7919 % 40000;
    std::string data(size, '\0');
    uint32_t x = static_cast<uint32_t>(i) + 1;
    for (size_t k = 0; k < size; ++k) {
      x = x * 1103515245u + 12345u;
      data[k] = static_cast<char>("LD0123 \x10\x20"[(x >> 16) % 9] + (k % 64 == 0 ? (x >> 24) : 0));
    }
    Put(paths.back(), data, 1700000000 + i * 3601);
  }
  ::chmod(paths[11].c_str(), 0444);
  const std::string folder = Dir("Temp/Folder.smb");

  struct Case {
    const char* what;
    bool withFolder;
  } cases[] = {{"files only", false}, {"a folder among them", true}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    std::vector<std::string> members = paths;
    if (c.withFolder) members.insert(members.begin() + 20, folder);

    lines.clear();
    ImplodeBlock block;  // the coding's defaults and the in-memory callbacks
    std::vector<char> work(kImplodeWorkSize);
    {
      ZIPFILE zip(&block);
      ASSERT_EQ(0, zip.Create((Work() + "one.zip").c_str()));
      for (const std::string& m : members) zip.AddFile(m.c_str(), work.data());
      ASSERT_TRUE(zip.WriteCentralDirectory());
      ASSERT_TRUE(zip.WriteEndRecord());
      ASSERT_TRUE(zip.Close());
    }
    const std::vector<std::string> oneThread = lines;
    EXPECT_EQ(39u + 2 * c.withFolder, oneThread.size());

    lines.clear();
    Put(Work() + "threads.zip", "old archive");
    const int packed = Pack(Work() + "threads.zip", members);
    const auto creating = std::find(lines.begin(), lines.end(), "Creating: " + Work() + "threads.zip\n");
    ASSERT_NE(lines.end(), creating);
    EXPECT_EQ(oneThread, std::vector<std::string>(creating + 1, lines.end()));
    if (c.withFolder) {
      EXPECT_EQ(-1, packed);
      EXPECT_EQ("old archive", ReadFile(Work() + "threads.zip"));
    } else {
      EXPECT_EQ(0, packed);
      EXPECT_EQ(ReadFile(Work() + "one.zip"), ReadFile(Work() + "threads.zip"));
    }
  }
  const Parsed p = Parse(ReadFile(Work() + "one.zip"));
  ASSERT_TRUE(p.ok);
  ASSERT_EQ(39u, p.names.size());
  EXPECT_EQ(kAttrArchive | kAttrReadOnly, p.central[10].externalAttributes);  // M11
  SetArchiveLog(nullptr);
}

// A member's bytes depend on its file alone: not on what the codec's work area
// held before, nor on the members packed before it in the same area (the
// codec's last matches of a short, mostly empty file look at bytes of the area
// that the file never filled).
TEST_F(ArchiveWriter, AMembersBytesDependOnItsFileAlone) {
  std::string settings(226, '\0');
  for (size_t k : {2, 34, 36, 38, 44, 46}) settings[k] = k == 2 ? 2 : k == 38 ? 8 : 16;
  const std::string x = Work() + "FAN.par", before = Work() + "FAN.msg";
  Put(x, settings);
  std::string text;
  for (size_t i = 0; i < 4128; ++i) text += "ABCD\r\n"[i % 6];
  Put(before, text);
  // The last member's stream, packed member by member in one work area that
  // starts out holding fill.
  auto lastStream = [&](char fill, const std::vector<std::string>& files) {
    ImplodeBlock block;
    std::vector<char> work(kImplodeWorkSize, fill);
    ZIPFILE zip(&block);
    EXPECT_EQ(0, zip.Create((Work() + "x.zip").c_str()));
    for (const std::string& f : files) EXPECT_EQ(ZIPFILE::kAdded, zip.AddFile(f.c_str(), work.data()));
    EXPECT_TRUE(zip.WriteCentralDirectory() && zip.WriteEndRecord() && zip.Close());
    const Parsed p = Parse(ReadFile(Work() + "x.zip"));
    EXPECT_EQ(files.size(), p.streams.size());
    return p.streams.empty() ? std::string() : p.streams.back();
  };
  const std::string alone = lastStream('\0', {x});
  struct Case {
    const char* what;
    char fill;
    std::vector<std::string> files;
  } cases[] = {{"a used work area", '\x5A', {x}}, {"after another member", '\0', {before, x}},
               {"after another member in a used area", '\x01', {before, x}}};
  for (const Case& c : cases) EXPECT_EQ(alone, lastStream(c.fill, c.files)) << c.what;
  // The driver, on several threads, gives the same bytes.
  ASSERT_EQ(0, Pack(Work() + "driver.zip", {before, x, before}));
  const Parsed p = Parse(ReadFile(Work() + "driver.zip"));
  ASSERT_TRUE(p.ok);
  ASSERT_EQ(3u, p.streams.size());
  EXPECT_EQ(alone, p.streams[1]);
}
