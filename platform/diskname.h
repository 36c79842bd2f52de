#pragma once
// File names on disk. Inside the system a path is code page 932 text, as project
// files, tree files, INI values and archive members hold it; on disk names are
// UTF-8, as every Linux tool and the desktop's file dialogs expect. Every file
// operation of the platform layer (open, create, list, rename, copy, delete)
// goes through Name(), and a folder is listed for the system through List().
//
// A name is written to disk in UTF-8 when its code page 932 text converts and
// converts back to the same bytes; any other name (a code without a Unicode
// character, or one of the duplicate codes that convert back to another code)
// is written as its code page 932 bytes, so every name comes back unchanged.
// The one exception: bytes that would read as other UTF-8 text are never
// written as they are; such a name is written in UTF-8 and comes back with
// each duplicate code as the code Windows gives its character.
// Folders that already hold code page 932 names (from a copied Windows project
// or earlier builds of this program) are still found: when the UTF-8 name is not
// there, the bytes as they are, then any name of the folder that reads as the
// same text.
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace kdtq::disk {

class Path;

// The path on disk of a path held by the system.
Path Name(std::string_view path);

// A path as it is spelt on disk. Only Name() makes one from a path of the
// system, so a code page 932 path cannot reach a file call unconverted: every
// low-level file call (kdtq::io) takes this type, never a plain string.
class Path {
 public:
  Path() = default;  // no path
  const std::string& str() const { return s_; }
  const char* c_str() const { return s_.c_str(); }
  bool empty() const { return s_.empty(); }
  // The same path with a tail that is already spelt as on disk: an ASCII
  // suffix or separator, or a name a folder listing gave (Entry::diskName).
  Path Plus(std::string_view diskTail) const { return Path(s_ + std::string(diskTail)); }
  // The folder the path lies in, ending with '/' ("" for a bare name).
  Path Folder() const;
  bool operator==(const Path&) const = default;
  bool operator<(const Path& o) const { return s_ < o.s_; }

  // A path that is already spelt as on disk because this program recorded a
  // Path's spelling in a file of its own (a journal names its file so).
  // Never for a path of the system.
  static Path Recorded(std::string diskSpelling) { return Path(std::move(diskSpelling)); }

 private:
  explicit Path(std::string s) : s_(std::move(s)) {}
  friend Path Name(std::string_view path);
  std::string s_;
};

// A path from outside the system (the environment, the program's own location,
// a desktop file dialog; UTF-8) as the system holds it: each name that has a
// code page 932 form takes it, any other keeps its bytes.
std::string FromOutside(std::string_view path);

// Whether a new name the user typed (UTF-8, one name, no folder) can be held by
// the system: plain ASCII, or UTF-8 whose every character has a code page 932
// form (a character with two Unicode spellings, such as the wave dash, takes the
// one code page 932 reads back). A name without one ("Prüfstand") would turn into
// other characters in the project's files, so the save dialogs refuse it.
bool HasSystemForm(std::string_view utf8Name);

// The system's name for a name found on disk: valid UTF-8 converted to code
// page 932, any other bytes taken as code page 932 when they are valid text
// there. false (and name empty) for UTF-8 without a code page 932 form and for
// bytes that are valid text in neither. Such names are reported, never guessed.
bool SystemName(std::string_view diskName, std::string& name);

// A disk name fit for a report: valid UTF-8 as it is, every other byte as \xNN.
std::string Printable(std::string_view diskName);

struct Entry {
  std::string name;      // as the system names it (code page 932)
  std::string diskName;  // as it is spelt on disk
  bool isDir = false;
  bool isFile = false;  // a regular file (a link is followed)
};

// Entries of a folder, "." and ".." left out, in folder order. A name that the
// system cannot read goes to unreadable (its disk bytes) and is reported on the
// error output; when two names on disk read as the same text, the one Name()
// would open is listed. false when the folder cannot be opened.
bool List(const std::string& folder, std::vector<Entry>& entries, std::vector<std::string>* unreadable = nullptr);

}  // namespace kdtq::disk
