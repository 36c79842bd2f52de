// Register labels of the instruction table: the label file of the work folder
// holds one section "GLOBAL" for registers of project-wide areas and one
// section "LOCAL" + program name per program for the other registers.
#include <cstring>
#include <string>

#include "common/codetable.h"
#include "platform/inifile.h"
#include "platform/paths.h"
#include "platform/cp932scan.h"

namespace {

bool HasLineBreak(const char* s) { return kdtq::cp932::FindAny(s, "\r\n") != kdtq::cp932::npos; }

// A register name becomes an INI key unchanged: it must not be able to end the
// line, open a section or carry a value of its own.
bool IsPlainKey(const char* name) { return name[0] && kdtq::cp932::FindAny(name, "\r\n[]=") == kdtq::cp932::npos; }

// The section of a register's label; false for a register without one.
bool LabelSection(const CSTBL& table, const char* regName, std::string& section) {
  int kind = table.GetRegKind(regName);
  if (kind == 0) return false;
  if (kind == 1) {
    section = "GLOBAL";
  } else {
    section = "LOCAL" + (table.HasProgramName() ? table.ProgramName() : std::string());
    // A program name may hold double-byte characters whose trail byte is '[' or ']'.
    if (kdtq::cp932::FindAny(section, "\r\n[]") != kdtq::cp932::npos) return false;
  }
  return true;
}

}  // namespace

int CSTBL::GetRegLabel(const char* regName, char* dest, int destSize, const char* progPath) {
  if (!regName || !dest || destSize <= 0 || GetRegKind(regName) == 0) return 0;
  if (progPath) {
    progName_ = kdtq::path::ChangeExt(kdtq::path::FileNameOf(kdtq::path::ToSlash(progPath)), "");
    hasProgName_ = true;
  } else if (!hasProgName_) {
    return 0;
  }
  std::string section;
  if (!IsPlainKey(regName) || !LabelSection(*this, regName, section)) return 0;
  kdtq::IniFile ini(regLabelPath_);
  if (!ini.ValueExists(section, regName)) return 0;
  std::string label = ini.ReadString(section, regName, "");
  if (label.empty()) return 0;
  size_t n = label.size() < static_cast<size_t>(destSize) - 1 ? label.size() : static_cast<size_t>(destSize) - 1;
  std::memcpy(dest, label.data(), n);
  dest[n] = 0;
  return 1;
}

int CSTBL::AddRegLabel(const char* regName, const char* label) {
  if (!regName || !label) return -1;
  std::string section;
  if (GetRegKind(regName) == 0) return 0;
  if (!IsPlainKey(regName) || HasLineBreak(label) || !LabelSection(*this, regName, section)) return -1;
  kdtq::IniFile ini(regLabelPath_);
  bool ok;
  if (!label[0] && ini.ValueExists(section, regName))
    ok = ini.DeleteKey(section, regName);
  else
    ok = ini.WriteString(section, regName, label);
  return ok ? 0 : -1;
}

char* CSTBL::GetRegHelp(const char* regName, char* out, int outSize) {
  if (!out || outSize <= 0) return out;
  out[0] = 0;
  int area = FindRegArea(regName);
  if (area < 0) return out;
  GetRegLabel(regName, out, outSize, nullptr);
  if (!out[0]) {
    const char* help = MmNmAt(area)->Help1;
    size_t n = strnlen(help, sizeof(Mm_Nm_T::Help1));
    if (n > static_cast<size_t>(outSize) - 1) n = static_cast<size_t>(outSize) - 1;
    std::memcpy(out, help, n);
    out[n] = 0;
  }
  return out;
}
