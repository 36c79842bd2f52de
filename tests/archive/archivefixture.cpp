#include "tests/archive/archivefixture.h"

#include <fcntl.h>
#include <sys/stat.h>

#include <cstring>
#include <memory>

#include "archive/archivestate.h"
#include "archive/dclcodec.h"
#include "archive/zipwriter.h"
#include "common/programsettings.h"
#include "platform/diskname.h"
#include "platform/inifile.h"
#include "platform/paths.h"
#include "platform/registry.h"

using namespace kdtq::zip;

namespace archivetest {
namespace {
struct Mem {
  std::string in;
  size_t pos = 0;
  std::string out;
};
unsigned int MemRead(char* b, unsigned int* n, void* p) {
  Mem* m = static_cast<Mem*>(p);
  size_t k = std::min<size_t>(*n, m->in.size() - m->pos);
  std::memcpy(b, m->in.data() + m->pos, k);
  m->pos += k;
  return static_cast<unsigned int>(k);
}
void MemWrite(char* b, unsigned int* n, void* p) { static_cast<Mem*>(p)->out.append(b, *n); }
}  // namespace

std::string Implode(const std::string& data) {
  Mem m;
  m.in = data;
  std::vector<char> work(kImplodeWorkSize);
  unsigned type = kDclBinary, dict = kDclDict4096;
  EXPECT_EQ(0u, implode(MemRead, MemWrite, work.data(), &m, &type, &dict));
  return m.out;
}

std::string Explode(const std::string& stream, unsigned* rc) {
  Mem m;
  m.in = stream;
  std::vector<char> work(kExplodeWorkSize);
  *rc = explode(MemRead, MemWrite, work.data(), &m);
  return m.out;
}

std::string MakeArchive(const std::vector<RawMember>& members, bool withComment) {
  std::string out, central;
  for (const RawMember& rm : members) {
    std::string stream = Implode(rm.data);
    if (rm.cutCompressed > 0) stream.resize(stream.size() - static_cast<size_t>(rm.cutCompressed));
    LocalHeader h{};
    h.signature = kLocalSignature;
    h.versionNeeded = kVersionNeeded;
    h.method = rm.method;
    h.time = 0x6000;
    h.date = 0x5821;
    h.crc = rm.crc >= 0 ? static_cast<uint32_t>(rm.crc) : Crc32(0, rm.data.data(), rm.data.size());
    h.compressedSize = static_cast<uint32_t>(stream.size());
    h.uncompressedSize = rm.uncompressed >= 0 ? static_cast<uint32_t>(rm.uncompressed)
                                              : static_cast<uint32_t>(rm.data.size());
    h.nameLength = static_cast<uint16_t>(rm.name.size());
    CentralEntry c = CentralEntryFor(h, kAttrArchive, static_cast<uint32_t>(out.size()));
    AppendRecord(out, h);
    out += rm.name + stream;
    AppendRecord(central, c);
    central += rm.name;
  }
  EndRecord e{};
  e.signature = kEndSignature;
  e.entriesHere = e.entriesTotal = static_cast<uint16_t>(members.size());
  e.centralSize = static_cast<uint32_t>(central.size());
  e.centralOffset = static_cast<uint32_t>(out.size());
  e.commentLength = withComment ? 2 : 0;
  out += central;
  AppendRecord(out, e);
  if (!withComment) out.resize(out.size() - 2);
  return out;
}

Parsed Parse(const std::string& image) {
  Parsed p;
  if (image.size() < sizeof(EndRecord)) return p;
  ReadRecord(image, image.size() - sizeof(EndRecord), &p.end);
  if (p.end.signature != kEndSignature) return p;
  size_t pos = p.end.centralOffset;
  for (int i = 0; i < p.end.entriesTotal; ++i) {
    CentralEntry c;
    if (!ReadRecord(image, pos, &c)) return p;
    LocalHeader h;
    if (!ReadRecord(image, c.localHeaderOffset, &h)) return p;
    p.central.push_back(c);
    p.locals.push_back(h);
    p.localOffsets.push_back(c.localHeaderOffset);
    p.names.push_back(image.substr(pos + sizeof c, c.nameLength));
    p.streams.push_back(image.substr(c.localHeaderOffset + sizeof h + h.nameLength, h.compressedSize));
    pos += sizeof c + c.nameLength;
  }
  p.ok = true;
  return p;
}

ArchiveTest::ArchiveTest() {
  home.WriteStandardRegistry(true);
  ResetArchiveStateForTest();
}

ArchiveTest::~ArchiveTest() { ResetArchiveStateForTest(); }

std::string ArchiveTest::Dir(const std::string& rel) const {
  std::string d = home.Path(rel);
  kdtq::path::MakeDirs(d);
  return kdtq::path::WithTrailingSep(d);
}

void ArchiveTest::Put(const std::string& path, const std::string& data, long long mtime) {
  kdtq::test::WriteFile(path, data);
  struct timespec ts[2];
  ts[0].tv_sec = ts[1].tv_sec = static_cast<time_t>(mtime);
  ts[0].tv_nsec = ts[1].tv_nsec = 0;
  ::utimensat(AT_FDCWD, kdtq::disk::Name(path).c_str(), ts, 0);
}

static std::string MainIniFile() {
  return kdtq::path::FindCaseInsensitive(kdtq::path::ToSlash(ReadRegString("MainIni", nullptr, "")));
}

void ArchiveTest::SetSection(const std::string& section, const std::vector<std::string>& values) {
  kdtq::IniFile ini(MainIniFile());
  ini.SetAutoFlush(false);  // written once, however long the section
  ini.EraseSection(section);
  int k = 0;
  for (const std::string& v : values) ini.WriteString(section, "K" + std::to_string(++k), v);
  EXPECT_TRUE(ini.Flush());
  ResetRegistryCachesForTest();
}

void ArchiveTest::SetIni(const std::string& section, const std::string& key, const std::string& value) {
  kdtq::IniFile ini(MainIniFile());
  ini.WriteString(section, key, value);
  ResetRegistryCachesForTest();
}

int ArchiveTest::Pack(const std::string& archive, const std::vector<std::string>& files) {
  std::vector<const char*> argv{"", archive.c_str()};
  for (const std::string& f : files) argv.push_back(f.c_str());
  return ZipArchiveDriver(static_cast<int>(argv.size()), argv.data());
}

std::vector<std::string> ArchiveTest::BoxTexts() const {
  std::vector<std::string> t;
  for (const auto& b : boxes.boxes()) t.push_back(b.text);
  return t;
}

}  // namespace archivetest
