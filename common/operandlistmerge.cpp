/*
 * Copies the leading entries of the installed list's Register and Relay sections over the project
 * list's in memory and returns the resulting text.
 */
#include "common/operandlistmerge.h"

#include <vector>

#include "platform/cp932scan.h"
#include "platform/inifile.h"

std::string MergedOperandList(const std::string& installedPath, const std::string& listPath) {
  kdtq::IniFile src(installedPath), dst(listPath);
  dst.SetAutoFlush(false);
  dst.DeleteKey("Register", "o0001F");
  std::vector<std::string> keys = src.ReadSection("Register");
  for (size_t i = 1; i < keys.size(); ++i) {
    // The first key containing t0 ends the copy; keys after it keep the project's own entries.
    if (kdtq::cp932::Contains(keys[i], "t0")) break;
    dst.WriteString("Register", keys[i], src.ReadString("Register", keys[i], "Not Used"));
  }
  keys = src.ReadSection("Relay");
  for (size_t i = 1; i < keys.size(); ++i) {
    const std::string& k = keys[i];
    if (kdtq::cp932::Contains(k, "G0") || kdtq::cp932::Contains(k, "RI")) continue;
    if (kdtq::cp932::Contains(k, "LS")) break;
    dst.WriteString("Relay", k, src.ReadString("Relay", k, "Not Used"));
  }
  return dst.Text();
}
