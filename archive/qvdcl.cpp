// The exports of the archive library: packing, unpacking, comparing and
// testing project archives, and deleting or adding their members.
#include <sys/stat.h>

#include <algorithm>
#include <cerrno>
#include <memory>
#include <vector>

#include "archive/archivestate.h"
#include "archive/dclcodec.h"
#include "archive/qvdcl.h"
#include "archive/unpack.h"
#include "archive/zipaddel.h"
#include "archive/zipformat.h"
#include "archive/zipwriter.h"
#include "common/workfolder.h"
#include "common/filematch.h"
#include "common/programsettings.h"
#include "common/filehelpers.h"
#include "common/writefailuretext.h"
#include "platform/atomicfile.h"
#include "platform/inifile.h"
#include "platform/paths.h"
#include "platform/text.h"
#include "platform/diskname.h"

using namespace kdtq::zip;

namespace {

// The result is put directly in front of file names, so a given folder gets its trailing separator
// here. Null and the empty string both select the registered work folder.
std::string FolderOrWork(const char* folder) {
  if (folder && *folder) return kdtq::path::WithTrailingSep(kdtq::path::ToSlash(folder));
  return kdtq::path::ToSlash(ReadRegStringWorkDir(nullptr, ""));
}

// The archive the main INI names, inside work: "/w/" and "a.zip" give "/w/a.zip".
std::string DefaultArchive(const kdtq::IniFile& ini, const std::string& work) {
  return work + kdtq::path::ToSlash(ini.ReadString("ZipFileName", "ZipFileName", ""));
}

// A null section gives an empty list, which the callers treat like a section without values.
std::vector<std::string> SectionValues(const kdtq::IniFile* ini, const char* section) {
  std::vector<std::string> values;
  if (section) ReadIniSectionValues(ini, values, section);
  return values;
}

bool ReadArchive(const std::string& path, std::string& image) {
  return kdtq::path::FileExists(path) && kdtq::ReadWholeFile(path, image);
}

// Unpacks into folder every member matching wanted; returns the count unpacked.
int UnpackArchive(const std::string& archive, const std::string& wanted, const std::string& folder, int overwrite,
                  const ExtractRules& rules = {}, int* failedCount = nullptr) {
  // The whole archive is held in memory while its members are extracted. -1 means it could not be
  // read or has no end record; otherwise the result is that of ExtractMembers.
  std::string image;
  if (!ReadArchive(archive, image)) return -1;
  // A file without an end record is no archive: nothing is unpacked.
  if (!kdtq::zip::HasEndRecord(image)) {
    ArchivePlainBox("Bad EndRecord zip file!");
    return -1;
  }
  return ExtractMembers(image, wanted, folder, overwrite != 0, rules, failedCount);
}

}  // namespace

namespace {

// Packs the work folder's files that the section's values name, those of held
// from their bytes there (named whether or not the folder holds them yet), into
// the archive, or into image when given. NoltZipArchive's results.
int PackSection(ArchiveLog* log, const char* archivePath, const char* section, const char* workFolder,
                const HeldMembers* held, std::string* image) {
  // The pointer stays in the process-wide state after the return, so the log must outlive later
  // archive calls or be replaced by them.
  SetArchiveLog(log);
  std::unique_ptr<kdtq::IniFile> ini(OpenMainIni());
  if (!ini) return -1;
  TakeArchiveTrace();
  std::string work = FolderOrWork(workFolder);
  std::string archive = archivePath && *archivePath ? kdtq::path::ToSlash(archivePath) : DefaultArchive(*ini, work);

  std::vector<std::string> files;
  std::vector<std::string> unreadable, skipped;
  // Sum of the sizes before compression, compared below with the free space of the archive's disk.
  int64_t total = 0;
  for (const std::string& value : SectionValues(ini.get(), section)) {
    std::vector<std::string> names = FindMatchingFiles(work, value, &unreadable);
    if (held)
      for (const auto& [path, member] : *held) {
        // The min keeps substr from throwing when a held path is shorter than the work folder; the
        // prefix test that follows then rejects it. With work "/w/", the path "/w/a.dat" gives the
        // name "a.dat".
        const std::string name = path.substr(std::min(path.size(), work.size()));
        if (path.compare(0, work.size(), work) == 0 && WildcardMatch(value, name) &&
            std::find(names.begin(), names.end(), name) == names.end())
          names.push_back(name);
      }
    for (const std::string& name : names) {
      files.push_back(work + name);
      // Held bytes take precedence over the disk file for the size. The default iterator only
      // fills the other branch of the conditional and is never compared, because held is tested
      // first.
      const auto kept = held ? held->find(work + name) : HeldMembers::const_iterator();
      // An unknown size (-1) counts as 0, so it cannot lower the total.
      total += held && kept != held->end() ? static_cast<int64_t>(kept->second.data.size())
                                           : std::max<int64_t>(0, kdtq::path::FileSize(work + name));
    }
    for (const std::string& u : unreadable)
      if (std::find(skipped.begin(), skipped.end(), u) == skipped.end()) skipped.push_back(u);
  }
  // A file whose name on disk has no reading cannot become a member under its
  // name: it is left out, and said so.
  for (const std::string& u : skipped)
    ArchiveErrorBox(kCaptionPack, "[" + kdtq::Utf8ToCp932(kdtq::disk::Printable(u)) + "] file name cannot be read !");
  // Orders the members by name without regard to case, so their order does not follow that of the
  // section's values. Names equal but for case keep the order they were found in.
  std::stable_sort(files.begin(), files.end(),
                   [](const std::string& a, const std::string& b) { return kdtq::CompareNoCase(a, b) < 0; });

  // An unknown free space (-1) skips the test. Otherwise it is strict: files of 10 MB are refused
  // with 6 MB free, even if they would have packed into 3 MB.
  int64_t free = FreeSpaceOf(kdtq::path::DirOf(archive));
  if (free >= 0 && total > free) {
    // The disk the archive goes to has no room for it.
    ArchiveErrorBox(kCaptionPack,
                    WithWriteFailure("Compressed file size over!", kdtq::WriteFailure{kdtq::disk::Name(archive), ENOSPC}));
    return -2;
  }
  if (files.empty()) {
    ArchiveErrorBox(kCaptionPack, "There is no compressed file.");
    return 0;
  }
  std::vector<const char*> argv;
  // The driver takes its arguments like a command line: an empty program name, the archive, then
  // the members, so two files make a count of 4. The pointers refer to archive and files, which
  // must not change until the driver returns.
  argv.push_back("");
  argv.push_back(archive.c_str());
  for (const std::string& f : files) argv.push_back(f.c_str());
  // Drops a failure recorded by earlier work, so that the message below can only tell of this
  // save.
  kdtq::ClearWriteFailure();
  if (ZipArchiveDriver(static_cast<int>(argv.size()), argv.data(), held, image) != 0) {
    ArchiveErrorBox(kCaptionPack, WithWriteFailure("Zip file save error!"));
    return -3;
  }
  return 0;
}

}  // namespace

int NoltZipArchive(ArchiveLog* log, const char* archivePath, const char* section, const char* workFolder) {
  return PackSection(log, archivePath, section, workFolder, nullptr, nullptr);
}

// Packs like NoltZipArchive but hands the archive's bytes to out->take instead of leaving them in
// a file. The bytes belong to image and are gone after the return, so take has to copy what it
// wants to keep.
int NoltZipArchiveImage(ArchiveLog* log, const char* archivePath, const char* section, const char* workFolder,
                        const ArchiveHeldFile* held, int heldCount, ArchiveBytes* out) {
  // Unusable arguments give -3, the same result as a failed save, before any box is shown or the
  // log is set.
  if (heldCount < 0 || (heldCount > 0 && !held) || !out || !out->take) return -3;
  const std::string work = FolderOrWork(workFolder);
  HeldMembers members;
  for (int i = 0; i < heldCount; ++i) {
    const ArchiveHeldFile& f = held[i];
    if (!f.name || !IsPlainFileName(f.name) || (f.size > 0 && !f.data)) return -3;
    // The key is the full path, built with the same work folder that PackSection uses for its
    // prefix test and lookup. The view does not copy, so the caller's data must stay in place
    // until the call ends.
    members[work + f.name] = HeldMember{std::string_view(f.data ? f.data : "", f.size), static_cast<time_t>(f.modified)};
  }
  std::string image;
  const int r = PackSection(log, archivePath, section, workFolder, &members, &image);
  // Nothing matched: no archive is handed over (NoltZipArchive leaves the old one).
  if (r == 0 && !image.empty()) out->take(out->context, image.data(), static_cast<unsigned int>(image.size()));
  return r;
}

// An archive path given by the caller is used as it stands; without one, the main INI names the
// archive in the work folder, even when folder sends the members elsewhere.
int NoltUnZip(ArchiveLog* log, const char* archivePath, const char* folder, int overwrite) {
  SetArchiveLog(log);
  std::string dest = FolderOrWork(folder);
  std::string archive;
  if (archivePath && *archivePath) {
    archive = kdtq::path::ToSlash(archivePath);
  } else {
    std::unique_ptr<kdtq::IniFile> ini(OpenMainIni());
    if (!ini) return -1;
    TakeArchiveTrace();
    archive = DefaultArchive(*ini, FolderOrWork(nullptr));
  }
  // A project: every member or none; an unpack that failed for one member is a failure.
  ExtractRules rules;
  rules.wholeSet = true;
  int failed = 0;
  // Even one failed member turns the result into -1, whatever the count unpacked. A count of 0
  // without failures is a success.
  return UnpackArchive(archive, "", dest, overwrite, rules, &failed) < 0 || failed > 0 ? -1 : 0;
}

// Takes one member out of the default archive into the work folder, overwriting the file there.
// The log argument is not used: the log set by an earlier call stays in force.
int NoltUnZipFile(ArchiveLog*, const char* memberName) {
  std::unique_ptr<kdtq::IniFile> ini(OpenMainIni());
  if (!ini) return -1;
  TakeArchiveTrace();
  std::string work = FolderOrWork(nullptr);
  // An empty wanted name would match every member.
  if (!memberName || !*memberName) return -1;
  // Success needs exactly one unpacked member: a name that matches none, or more than one, gives
  // -1.
  return UnpackArchive(DefaultArchive(*ini, work), memberName, work, 1) == 1 ? 0 : -1;
}

// Unpacks the message file of an archive. Unlike NoltUnZip it returns the count unpacked, so 0
// means that nothing was unpacked and -1 that the archive could not be used.
int NoltUnZip2(ArchiveLog* log, const char* archivePath, const char* folder, int overwrite) {
  SetArchiveLog(log);
  std::string dest = FolderOrWork(folder);
  std::string archive;
  std::string wanted = ".msg";
  if (archivePath && *archivePath) {
    archive = kdtq::path::ToSlash(archivePath);
    // The member is looked for under the archive's own name: "/w/pump.zip" asks for "pump.msg".
    wanted = kdtq::path::FileNameOf(kdtq::path::ChangeExt(archive, ".msg"));
  } else {
    std::unique_ptr<kdtq::IniFile> ini(OpenMainIni());
    if (!ini) return -1;
    TakeArchiveTrace();
    archive = DefaultArchive(*ini, FolderOrWork(nullptr));
  }
  return UnpackArchive(archive, wanted, dest, overwrite);
}

// Unpacks all members of an archive already in memory. The folder has no fallback to the work
// folder: when it or the data is missing, the result is 0 and nothing is written.
int NoltUnZipImage(const char* data, int size, const char* folder, int overwrite) {
  if (!data || size <= 0 || !folder || !*folder) return 0;
  TakeArchiveTrace();
  ExtractRules rules;
  rules.messageTakesFolderName = true;
  rules.tellKept = true;
  return ExtractMembers(std::string_view(data, static_cast<size_t>(size)), "",
                        kdtq::path::WithTrailingSep(kdtq::path::ToSlash(folder)), overwrite != 0, rules);
}

// Gives 0 for equal archives and 1 for different or unreadable ones. Cheap tests come first:
// existence, then size, and only then the contents. Member names and times are not compared, so
// archives that differ only in these count as equal.
char ZipFileCompare(const char* archiveA, const char* archiveB) {
  std::string a = kdtq::path::ToSlash(archiveA ? archiveA : "");
  std::string b = kdtq::path::ToSlash(archiveB ? archiveB : "");
  if (!kdtq::path::FileExists(a) || !kdtq::path::FileExists(b)) return 1;
  if (kdtq::path::FileSize(a) != kdtq::path::FileSize(b)) return 1;
  std::string ia, ib;
  if (!kdtq::ReadWholeFile(a, ia) || !kdtq::ReadWholeFile(b, ib) || ia.size() != ib.size()) return 1;
  size_t pos = 0;
  for (;;) {
    LocalHeader ha, hb;
    // The walk ends as equal when either image has no further record or has reached its central
    // directory; by then the data of every earlier member has matched.
    if (!ReadRecord(ia, pos, &ha) || !ReadRecord(ib, pos, &hb)) return 0;
    if (ha.signature == kCentralSignature || hb.signature == kCentralSignature) return 0;
    if (!CheckZipLocalHeader(ha) || !CheckZipLocalHeader(hb)) return 1;
    size_t data = pos + sizeof(LocalHeader) + ha.nameLength;
    // The subtraction form cannot overflow, and data > ia.size() must be tested first or it would
    // wrap. The check covers ib as well, since both images have the same size.
    if (data > ia.size() || ha.compressedSize > ia.size() - data) return 1;
    if (ia.compare(data, ha.compressedSize, ib, data, ha.compressedSize) != 0) return 1;
    // The next record starts right behind this member's data; the position is taken from the first
    // archive's header and used for both.
    pos = data + ha.compressedSize;
  }
}

// Gives 1 when the archive holds a member for each of the first maximum values of the section,
// else 0. With maximum 2 and five values, only the first two are looked up; with no values to look
// up, the answer is 1.
char CompressionExistCheck(const char* archivePath, const char* section, int maximum) {
  std::unique_ptr<kdtq::IniFile> ini(OpenMainIni());
  if (!ini) return 0;
  std::string archive = kdtq::path::ToSlash(archivePath ? archivePath : "");
  if (!kdtq::path::FileExists(archive)) return 0;
  TakeArchiveTrace();
  std::string image;
  if (!kdtq::ReadWholeFile(archive, image)) return 0;
  if (!kdtq::zip::HasEndRecord(image)) return 0;  // no archive
  std::vector<std::string> values = SectionValues(ini.get(), section);
  for (int i = 0; i < maximum && i < static_cast<int>(values.size()); ++i) {
    bool found = false;
    WalkMembers(image, [&](const Member& m) {
      // found is set anew for each member, so the walk has to stop at the first match or a later
      // member would overwrite it; returning false asks for that. An empty value never matches and
      // so makes the answer 0.
      found = !values[i].empty() && !MemberNameDiffers(values[i], m.name);
      return !found;
    });
    if (!found) return 0;
  }
  return 1;
}

namespace {
// Deletes (mode 0) or adds (mode 1) the members the section names.
int EditZipMembers(const char* archivePath, const char* section, int mode) {
  std::unique_ptr<kdtq::IniFile> ini(OpenMainIni());
  if (!ini) return -1;
  std::string work = kdtq::path::ToSlash(ReadRegStringWorkDir(nullptr, ""));
  std::string archive = archivePath && *archivePath
                            ? std::string(archivePath)
                            : work + kdtq::path::ToSlash(ini->ReadString("ZipFileName", "ZipFileName", ""));
  ZIPADDDEL zip(archive.c_str());
  std::vector<std::string> values;
  if (section) ReadIniSectionValues(ini.get(), values, section);
  for (const std::string& v : values) {
    // Each value is joined to the work folder as it stands; wildcards are not expanded here as
    // they are in PackSection.
    std::string path = work + kdtq::path::ToSlash(v);
    if (mode == 0)
      zip.Delete(path.c_str());
    else
      zip.Add(path.c_str());
  }
  // Called once, after the deletions or additions of all values have been passed to zip.
  zip.Write();
  return 0;
}
}  // namespace

int DeleteZip(const char* archivePath, const char* section) { return EditZipMembers(archivePath, section, 0); }
int AddZip(const char* archivePath, const char* section) { return EditZipMembers(archivePath, section, 1); }
