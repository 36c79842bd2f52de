/*
 * Gives the windows thin wrappers over message texts, message boxes, INI files and the registry,
 * plus the desktop files that tie project files to the program. Integer reads fetch the main INI
 * text first and then parse it strictly, so empty and malformed values both end in the caller's
 * default. Two pieces of state last for the whole process: the buffer behind the user INI string
 * read and the hourglass flag. Registration builds both file texts in memory and writes them only
 * where the disk differs.
 */
#include "app/shared/programcommon.h"

#include <QApplication>
#include <QCursor>
#include <QFile>

#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <cstring>

#include "common/messages.h"
#include "common/programsettings.h"
#include "platform/datahome.h"
#include "platform/atomicfile.h"
#include "platform/inifile.h"
#include "platform/msgbox.h"
#include "platform/paths.h"
#include "platform/registry.h"
#include "platform/text.h"
#include "platform/diskname.h"

namespace {
// The next read overwrites this, so a caller that needs the text longer must copy it.
char g_sectionStringBuf[100];
bool g_hourglass = false;

std::string DataFolder() {
  const char* e = std::getenv("XDG_DATA_HOME");
  // A variable that is set but empty counts as unset.
  if (e && *e) return kdtq::path::WithTrailingSep(kdtq::disk::FromOutside(e));
  const char* home = std::getenv("HOME");
  return kdtq::path::WithTrailingSep(kdtq::disk::FromOutside(home && *home ? home : "/tmp")) + ".local/share/";
}

bool WriteIfDifferent(const std::string& path, const std::string& text) {
  std::string current;
  // A missing or unreadable file falls through to the write.
  if (kdtq::ReadWholeFile(path, current) && current == text) return true;
  kdtq::path::MakeDirs(kdtq::path::DirOf(path));
  return kdtq::AtomicWriteFile(path, text);
}
}  // namespace

QString MsgQ(const char* key) { return ToQ(LookupMsgText(key)); }

std::string MsgTextOr(const char* key, const std::string& design) {
  const std::string text = LookupMsgText(key);
  // The lookup returning the key itself is taken as a missing text.
  return text == key ? design : text;
}

int ShowWarningBox(const char* key) { return ShowMsgBox(key, "AboutMsg1", kdtq::kMbIconWarning); }
int ShowQuestionBox(const char* key, unsigned buttons) {
  return ShowMsgBox(key, "AboutMsg1", buttons | kdtq::kMbIconWarning);
}
void ShowInfoBox(const char* key) { ShowMsgBox(key, "AboutMsg1", kdtq::kMbIconInformation); }

int MainIniReadInteger(const char* section, const char* key, int def) {
  return IntegerOr(MainIniReadString(section, key, ""), def);
}

int IntegerOr(const std::string& text, int def) {
  char* end = nullptr;
  std::string t = kdtq::Trim(text);
  if (t.empty()) return def;
  long v = 0;
  if (t.size() > 2 && t[0] == '0' && (t[1] == 'x' || t[1] == 'X'))
    v = std::strtol(t.c_str() + 2, &end, 16);
  else if (t[0] == '$')
    v = std::strtol(t.c_str() + 1, &end, 16);
  else
    v = std::strtol(t.c_str(), &end, 10);
  // The whole text must be consumed: "0x1F" and "$1F" give 31, while "12a" stops at the "a" and
  // gives def.
  if (!end || *end != '\0') return def;
  return static_cast<int>(v);
}

const char* UserIniReadSectionString(const char* section, const char* key, const char* def) {
  std::memset(g_sectionStringBuf, 0, sizeof g_sectionStringBuf);
  const char* d = def ? def : "";
  kdtq::IniFile* ini = UserIniObject();
  // Without a user INI the caller's own pointer comes back (or an empty literal for null), not the
  // buffer.
  if (!ini) return d;
  std::string v = ini->ReadString(section, key, d);
  // At most 99 bytes are copied over the zeroed buffer, so the last byte stays the terminator.
  std::strncpy(g_sectionStringBuf, v.c_str(), sizeof g_sectionStringBuf - 1);
  if (v == d) ini->WriteString(section, key, d);
  return g_sectionStringBuf;
}

void UserIniWriteSectionString(const char* section, const char* key, const char* value) {
  if (kdtq::IniFile* ini = UserIniObject()) ini->WriteString(section, key, value ? value : "");
}

bool WriteSimulatorRegString(const char* name, const char* value) {
  return kdtq::reg::WriteString(kSimulatorKey, name, value ? value : "");
}

// For example /opt/a$b becomes "/opt/a\\$b" %f: one backslash from quoting, doubled by the second
// pass.
std::string DesktopExecLine(const std::string& programPath) {
  // Inside double quotes the characters " ` $ \ take a backslash; the value
  // itself then escapes each backslash once more, and % is doubled.
  std::string quoted = "\"";
  for (char c : programPath) {
    if (c == '"' || c == '`' || c == '$' || c == '\\') quoted += '\\';
    quoted += c;
  }
  quoted += '"';
  std::string value;
  for (char c : quoted) {
    if (c == '\\') value += "\\\\";
    else if (c == '%') value += "%%";
    else if (c == '\n') value += "\\n";
    else value += c;
  }
  return value + " %f";
}

// The program's picture for the desktop entry (an absolute path), or nothing.
static std::string DesktopIconLine() {
  // A line feed in the path would break the entry into two lines, so such an icon is left out.
  const std::string icon = kdtq::DataHome() + "Bmp/KdTqWorkdesk.xpm";
  // The desktop reads the file's name on disk (UTF-8).
  return kdtq::path::FileExists(icon) && icon.find('\n') == std::string::npos ? "Icon=" + kdtq::disk::Name(icon).str() + "\n"
                                                                               : "";
}

bool RegisterProjectFileType(const std::string& programPath) {
  const std::string data = DataFolder();
  const std::string mime =
      "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
      "<mime-info xmlns=\"http://www.freedesktop.org/standards/shared-mime-info\">\n"
      "  <mime-type type=\"application/x-kdtq-project\">\n"
      "    <comment>KdTq Workdesk project</comment>\n"
      "    <glob pattern=\"*.kdpn\"/>\n"
      "  </mime-type>\n"
      "</mime-info>\n";
  const std::string desktop =
      "[Desktop Entry]\n"
      "Type=Application\n"
      "Name=KdTq Workdesk\n"
      "Exec=" + DesktopExecLine(kdtq::disk::Name(programPath).str()) + "\n" + DesktopIconLine() +
      "MimeType=application/x-kdtq-project;\n"
      "Terminal=false\n"
      "NoDisplay=false\n"
      "Categories=Development;Engineering;\n";
  bool ok = WriteIfDifferent(data + "mime/packages/kdtq-workdesk-project.xml", mime);
  // The write stands before && so the desktop entry is still tried when the MIME file failed.
  ok = WriteIfDifferent(data + "applications/kdtq-workdesk.desktop", desktop) && ok;
  return ok;
}

void SetHourglass(bool on) {
  // Qt stacks override cursors; skipping repeated calls keeps one restore for one set.
  if (on == g_hourglass) return;
  g_hourglass = on;
  if (!qApp) return;
  if (on)
    QApplication::setOverrideCursor(QCursor(Qt::WaitCursor));
  else
    QApplication::restoreOverrideCursor();
}

bool HourglassShown() { return g_hourglass; }
