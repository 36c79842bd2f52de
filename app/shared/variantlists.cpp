#include "app/shared/variantlists.h"

#include "common/addresstables.h"
#include "common/plainmessage.h"
#include "common/programsettings.h"
#include "platform/atomicfile.h"
#include "platform/paths.h"
#include "platform/text.h"

namespace {

// An installed file by name; a file that differs only in case is the same file.
std::string Installed(const std::string& path) { return kdtq::path::FindCaseInsensitive(path); }

// The operand list of the drive model this instance chose last.
std::string& ModelOperandList() {
  static std::string path;
  return path;
}

}  // namespace

void CopyVariantAddFiles(int variant) {
  static const char* const kSuffixes[] = {"_original", "_Chopper", "_KdTqG", "_KdTqR"};
  // Any other variant names the plain lists, which are the instance's
  // current ones: nothing changes.
  if (variant < 0 || variant > 3) return;
  const std::string suffix = kSuffixes[variant];
  const std::string d = IniDirPath();
  struct List {
    const char* base;
    const char* ext;
    bool addressTable;
  };
  static const List kLists[] = {{"RegAdd", ".ini", true}, {"RlyAdd", ".ini", true}, {"SPBList", ".lst", false}};
  for (const List& l : kLists) {
    std::string src = Installed(d + l.base + suffix + l.ext);
    if (!kdtq::path::FileExists(src)) {
      src = Installed(d + l.base + "_original" + l.ext);
      if (!kdtq::path::FileExists(src)) {
        ShowPlainMessage((src + kdtq::Utf8ToCp932("が見つかりません.")).c_str());
        return;
      }
    }
    // The address tables are the instance's own (its work folder); the
    // operand list is only read, so the instance just remembers its model's.
    if (l.addressTable) {
      // A table that holds the model's already (each start sets the standard
      // model's) is left as it is.
      const std::string to = AddressFilePath(std::string(l.base) + ".INI");
      std::string want, have;
      if (kdtq::ReadWholeFile(src, want) && !(kdtq::ReadWholeFile(to, have) && have == want))
        kdtq::AtomicWriteFile(to, want);
    } else
      ModelOperandList() = src;
  }
}

std::string ModelOperandListPath() {
  const std::string d = IniDirPath();
  const std::string& chosen = ModelOperandList();
  if (!chosen.empty() && kdtq::path::DirOf(chosen) == kdtq::path::DirOf(d + "SPBList.lst") &&
      kdtq::path::FileExists(chosen))
    return chosen;
  return Installed(d + "SPBList.lst");
}
