#include "app/compiler/addressfiles.h"

#include <map>
#include <mutex>
#include <set>

#include "app/compiler/compileoutputs.h"

#include "platform/paths.h"

namespace {
std::mutex gMutex;
// Kept between runs: a table read once is read again only when the file on
// disk changed since (each lookup compares the file's stamp).
std::map<std::string, std::shared_ptr<kdtq::IniFile>>& Files() {
  static std::map<std::string, std::shared_ptr<kdtq::IniFile>> files;
  return files;
}
// Tables a compile run holds (their writes wait for the run's end).
std::set<const kdtq::IniFile*>& Held() {
  static std::set<const kdtq::IniFile*> held;
  return held;
}
bool IsHeld(const kdtq::IniFile* f) {
  std::lock_guard<std::mutex> lock(gMutex);
  return Held().count(f) != 0;
}
}  // namespace

std::shared_ptr<kdtq::IniFile> SharedAddressFile(const std::string& folder, const std::string& name) {
  const std::string path = kdtq::path::FindCaseInsensitive(kdtq::path::WithTrailingSep(folder) + name);
  std::lock_guard<std::mutex> lock(gMutex);
  std::shared_ptr<kdtq::IniFile>& file = Files()[path];
  if (file) {
    // Nobody holds it: what a step left unwritten (one that failed) is
    // dropped, and the file is read as it is on disk.
    if (file.use_count() == 1 && file->Unsaved()) file->Reload();
    return file;
  }
  file = std::make_shared<kdtq::IniFile>(path);
  // Writes stay in memory until the step that made them ends.
  file->SetAutoFlush(false);
  return file;
}

AddressFiles AddressFiles::Open(const std::string& folder) {
  return {SharedAddressFile(folder, kRegAddFile), SharedAddressFile(folder, kRlyAddFile)};
}

bool AddressFiles::Flush() const {
  bool ok = true;
  if (reg && !IsHeld(reg.get())) ok = reg->Flush() && ok;
  if (rly && !IsHeld(rly.get())) ok = rly->Flush() && ok;
  return ok;
}

AddressHold::AddressHold(const std::string& folder) : files_(AddressFiles::Open(folder)) {
  std::lock_guard<std::mutex> lock(gMutex);
  Held().insert(files_.reg.get());
  Held().insert(files_.rly.get());
}

AddressHold::~AddressHold() {
  std::lock_guard<std::mutex> lock(gMutex);
  Held().erase(files_.reg.get());
  Held().erase(files_.rly.get());
}

namespace {
std::optional<std::string> PutTable(const kdtq::IniFile& table, CompileOutputs& outputs) {
  if (table.SameAsFile()) return std::nullopt;
  std::string text = table.Text();
  outputs.Put(table.FileName(), text);
  return text;
}

// A table left out of the set whose file another program changed meanwhile
// stays unsaved, so that its next holder reads the file again.
void TableSaved(kdtq::IniFile& table, std::optional<std::string>& put) {
  if (put) {
    table.Saved(std::move(*put));
  } else {
    table.Saved();
  }
  put.reset();
}
}  // namespace

void AddressHold::PutInto(CompileOutputs& outputs) {
  regPut_ = PutTable(*files_.reg, outputs);
  rlyPut_ = PutTable(*files_.rly, outputs);
}

void AddressHold::Saved() {
  TableSaved(*files_.reg, regPut_);
  TableSaved(*files_.rly, rlyPut_);
}

void AddressHold::Discard() const {
  files_.reg->Reload();
  files_.rly->Reload();
}
