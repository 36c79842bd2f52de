#pragma once
// INI files with the profile semantics callers rely on: sections and keys compare
// case-insensitively, the first of duplicate keys wins, values are trimmed (and a
// matching pair of enclosing quotes removed), a missing file reads as empty, and
// a write keeps the rest of the file (comments, order, blank lines, CRLF) and goes
// straight to disk through an atomic replace (a write that changes no line
// leaves the file alone). Text is kept as CP932 bytes. What is kept in memory
// is checked against the file (one stat) on every use, or once per run while
// an IniFileRun lasts, and read again when another program or object changed
// it.
#include <cstdint>
#include <memory>
#include <string>
#include <unordered_map>
#include <utility>
#include <vector>

#include "platform/fileio.h"

namespace kdtq {

class IniFile {
 public:
  explicit IniFile(std::string path);

  const std::string& FileName() const { return path_; }
  // Reads the file again (a missing file reads as empty).
  void Reload();

  std::string ReadString(const std::string& section, const std::string& key, const std::string& def) const;
  // Decimal, or hexadecimal with "0x"/"$"; def when absent or not a number.
  int ReadInteger(const std::string& section, const std::string& key, int def) const;
  // A value's text read as ReadInteger reads it.
  static int IntegerOf(const std::string& text, int def);
  bool ReadBool(const std::string& section, const std::string& key, bool def) const;

  // Write-through. false when the file could not be written (the file on disk
  // is then unchanged; the value stays in memory), and false with nothing
  // changed for an entry that would not read back: a line break anywhere, a ']'
  // in the section name (or a lead byte at its end), a '=' in the key or a key
  // that begins with ';' or '['.
  bool WriteString(const std::string& section, const std::string& key, const std::string& value);
  bool WriteInteger(const std::string& section, const std::string& key, int value);
  bool WriteBool(const std::string& section, const std::string& key, bool value);
  // The writes of WriteString for each entry in order, with one look through
  // the section for them all (a file that is written hundreds of keys at a
  // time). The file ends as those writes would leave it; false when an entry
  // was refused (the others are written) or the file could not be written.
  bool WriteStrings(const std::string& section, const std::vector<std::pair<std::string, std::string>>& entries);
  // WriteString of an empty value for each key of the section (ReadSection),
  // in one look through it.
  bool EmptySectionValues(const std::string& section);

  bool SectionExists(const std::string& section) const;
  bool ValueExists(const std::string& section, const std::string& key) const;
  std::vector<std::string> ReadSections() const;
  std::vector<std::string> ReadSection(const std::string& section) const;  // key names in file order
  std::vector<std::pair<std::string, std::string>> ReadSectionValues(const std::string& section) const;
  // The section's entry lines as written (trimmed), lines without "=" included;
  // blank and comment lines are left out.
  std::vector<std::string> ReadSectionLines(const std::string& section) const;
  bool EraseSection(const std::string& section);
  bool DeleteKey(const std::string& section, const std::string& key);
  // DeleteKey of each name in order, with one look through the section and
  // one write for them all.
  bool DeleteKeys(const std::string& section, const std::vector<std::string>& keys);

  // Batch several writes: with auto-flush off, writes stay in memory until Flush().
  void SetAutoFlush(bool on) { autoFlush_ = on; }
  bool Flush();
  // Whether what is in memory may differ from the file (a write not flushed or
  // one that failed).
  bool Unsaved() const { return unsaved_; }
  // The file's bytes as Flush would write them, for a caller that puts the
  // file on disk together with others; Saved tells it the file on disk now
  // holds those bytes (what is in memory).
  std::string Text() const;
  void Saved(std::string text);
  // Whether Text() would give the bytes the file held when this object last
  // read or wrote it, and the file on disk is still that one (same stamp): a
  // caller that puts the file on disk together with others need not build or
  // compare its bytes. false when the object never read the file whole.
  bool SameAsFile() const;
  // The set that left this file out (SameAsFile) is written: what is in
  // memory is saved, unless the file on disk changed since.
  void Saved();

  // Keeps one section in a file of its own (a shared file's section that each
  // user of the file keeps apart): reads of the section see that file's entries
  // before this file's (a key there stands for the same key here; its other keys
  // follow this file's), and writes, deletes and erases of the section go to that
  // file only, so this file is never written for it. What was read of that file
  // is checked against it at each use (once per run while an IniFileRun
  // lasts), as of any file, since another object may write it; a write to it
  // that failed is forgotten. An empty path: the section is read from this
  // file alone and cannot be written.
  void SetSectionLayer(const std::string& section, const std::string& path);

 private:
  struct Line {
    std::string text;  // without line end
  };
  int FindSection(const std::string& section) const;                 // line index of the header, -1
  int FindKey(int sectionLine, const std::string& key) const;        // line index, -1
  int SectionEnd(int sectionLine) const;                             // first line after the section
  static bool ParseHeader(const std::string& line, std::string& name);
  static bool ParseKey(const std::string& line, std::string& key, std::string& value);
  static bool Writable(const std::string& section, const std::string& key, const std::string& value);
  bool Save();
  bool Changed(bool changed);
  // writing: a write starts from the file as it is, also during a run.
  void Fresh(bool writing = false) const;
  // Notes that this object put its bytes on the disk.
  void Written();
  bool Layered(const std::string& section) const;
  // The layer's file as last read (layerPath_ not empty).
  IniFile& Layer() const;
  // A change of the layer's file; false without a layer file.
  template <typename Change>
  bool ChangeLayer(Change change);
  // Where each section and key stands, made from the lines at the first lookup
  // after they were read or a line was added or taken away, so a lookup in a
  // file of thousands of lines parses none of them.
  struct Index {
    struct KeyLine {
      int header;  // the line of its section's header
      int line;
    };
    bool built = false;
    std::unordered_map<std::string, int> sections;  // folded name -> its first header line
    std::unordered_map<int, int> ends;              // header line -> first line after the section
    // Hash of header line and folded key -> the key lines (the key is read
    // from the line itself, so that building the index copies no text).
    std::unordered_multimap<size_t, KeyLine> keys;
    // The section name last looked up, as asked, and its header line (-1:
    // none): lookups come in runs on one section.
    bool lastKnown = false;
    std::string lastName;
    int lastLine = -1;
  };
  const Index& Indexed() const;
  void LinesMoved() { index_.built = false; }

  std::string path_;
  std::string layerSection_;  // empty: no layer
  std::string layerPath_;
  mutable std::shared_ptr<IniFile> layer_;  // made at the first use
  std::vector<Line> lines_;
  std::string eol_ = "\r\n";
  bool finalEol_ = true;
  bool autoFlush_ = true;
  bool unsaved_ = false;
  io::FileStamp stamp_;  // the file as last read or written
  // The file's bytes as this object last read or wrote them; known only after
  // a whole read or a write.
  std::string fileText_;
  bool fileTextKnown_ = false;
  // Whether the lines give those bytes (-1: not compared yet), while no line
  // changed since.
  mutable int linesAreFile_ = -1;
  bool Compared(bool same) const;
  mutable uint64_t checkedInRun_ = 0;  // the run in which stamp_ was last compared
  mutable bool lookedNow_ = false;  // the write under way found the file there as read, with stamp_
  mutable Index index_;
};

// One operation that looks many keys up in the same files (a compile): while
// it lasts on a thread, each INI file that thread reads is compared with the
// disk at its first use only, and taken as read from then on (a write still
// starts from the file as it is, so no change of another program is lost). A file written
// through any IniFile object meanwhile makes every file be compared again at
// its next use. A file another program changes during the run is seen by the
// next run. Runs may nest; the outermost one counts.
class IniFileRun {
 public:
  IniFileRun();
  ~IniFileRun();
  IniFileRun(const IniFileRun&) = delete;
  IniFileRun& operator=(const IniFileRun&) = delete;
};

// For a cache of a file whose stamp was last compared with the disk in the run
// numbered checked: true when it needs no comparing now (a read in that same
// run of the calling thread); otherwise, inside a run, notes the run as the
// one comparing it.
bool ComparedInThisRun(uint64_t& checked, bool writing);

}  // namespace kdtq
