#pragma once
// The files one compile run makes (the code files, the address tables, the
// comment archive, the label comment file and the image), kept in memory while
// the run goes on and put on disk together when it ends as one set, so the
// disk takes the data of all of them together, and a kill or a failed write
// leaves every file from the last run or every one from this run. While the
// run goes on, the steps that read one of these files read it from here.
#include <ctime>
#include <functional>
#include <map>
#include <optional>
#include <string>
#include <vector>

#include "platform/writefailure.h"

class CompileOutputs {
 public:
  // bytes are the new contents of path (a later Put of the same path replaces
  // them), last modified at modified when given.
  void Put(const std::string& path, std::string bytes, std::optional<std::time_t> modified = std::nullopt);
  // The same for bytes found to differ from the file's in this run (a store
  // compared them with it): written without reading the file again.
  void PutChanged(const std::string& path, std::string bytes);
  // What to do once the files are on disk (a setting that names one of them);
  // dropped when they could not be put there.
  void AfterCommit(std::function<void()> step) { after_.push_back(std::move(step)); }
  // Work that does not depend on the outcome, done by the next Commit while
  // the files' data goes to the disk (see FolderBatch::WhileSyncing); not done
  // when nothing is written or the set fails before its data is on the way.
  void WhileWriting(std::function<void()> step) { whileWriting_ = std::move(step); }
  // The file at path was found in this run to hold bytes, and is left as it
  // is: the run's later steps read them from here instead of the disk.
  void Known(const std::string& path, std::string bytes) { known_[path] = std::move(bytes); }
  // The bytes the run keeps for path, else the file's; false when there are
  // neither (or the file cannot be read).
  bool Read(const std::string& path, std::string& out) const;
  bool Exists(const std::string& path) const;
  bool Holds(const std::string& path) const { return files_.count(path) != 0; }
  bool Empty() const { return files_.empty(); }
  // Puts every file in place as one set: the files of one folder, or of
  // folders side by side in one folder on one disk (the work folder and the
  // editor folder). A file that holds its new bytes already (and was given no
  // time of its own) is left as it is. Folders further apart are a set each,
  // one after the other; a folder whose set fails keeps its old files, and the
  // folders after it are left as they are. Returns the number of files that
  // keep their old bytes (0: all written); the run holds nothing afterwards.
  int Commit();
  // Drops every file and step the run keeps: nothing is written.
  void Discard();
  // Why the last Commit left files old: the first file that could not be
  // written or put in place and the system's reason.
  const kdtq::WriteFailure& Failure() const { return failure_; }

 private:
  struct File {
    std::string bytes;
    std::optional<std::time_t> modified;
    bool differs = false;  // known to differ from the file's bytes
  };
  std::map<std::string, File> files_;  // the system's path -> its new contents
  std::map<std::string, std::string> known_;  // the system's path -> what it holds (not written)
  std::vector<std::function<void()>> after_;
  std::function<void()> whileWriting_;
  kdtq::WriteFailure failure_;
};
