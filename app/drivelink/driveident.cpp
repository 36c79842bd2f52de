#include "app/drivelink/driveident.h"

#include <cstring>
#include <string>
#include <vector>

#include "app/drivelink/drivelink.h"
#include "app/drivelink/wholenumber.h"
#include "common/commalist.h"
#include "common/intformat.h"
#include "common/linksettings.h"
#include "common/programsettings.h"
#include "platform/datahome.h"
#include "platform/inifile.h"
#include "platform/paths.h"
#include "platform/text.h"
#include "platform/cp932scan.h"

namespace {

constexpr size_t kNameSize = 15;  // 14 characters and a terminator
constexpr char kMaNo[] = "MaNo";
constexpr char kMaMas[] = "ma_mas";
constexpr char kErrorMsg[] = "ErrorMsg";
constexpr char kNoText[] = "ErrMessage=-1";

std::string InfoIniPath() { return kdtq::path::FindCaseInsensitive(kdtq::DataHome() + "infomation.ini"); }

std::string ConsoleTextsPath() { return kdtq::path::FindCaseInsensitive(IniDirPath() + "ConIndicateMsg.smg"); }

// A zero-filled 15-byte copy of at most 14 characters (a double-byte character
// that would not fit whole is left out).
void CopyName(const char* text, char (&out)[kNameSize]) {
  std::memset(out, 0, kNameSize);
  if (!text) return;
  const std::string_view t(text);
  std::memcpy(out, text, kdtq::cp932::CutPoint(t, kNameSize - 1));
}

// Marks the positions of a name that hold the wildcard 'X' (never the second
// byte of a double-byte character).
void WildcardPositions(const char (&name)[kNameSize], bool (&wild)[kNameSize]) {
  const std::string_view n(name, kNameSize);
  for (size_t k = 0; k < kNameSize; k = kdtq::cp932::Next(n, k)) {
    wild[k] = name[k] == 'X' && kdtq::cp932::CharSize(n, k) == 1;
    if (kdtq::cp932::CharSize(n, k) == 2) wild[k + 1] = false;
  }
}

std::vector<std::string> Entry(const kdtq::IniFile& ini, const char* section, int i) {
  return SplitCommaList(ini.ReadString(section, std::to_string(i), "-1"));
}

// Copies text into the caller's buffer, cut by character so that it always
// ends with a zero.
void CopyOut(const std::string& text, char* out) {
  std::memset(out, 0, kDriveErrorTextSize);
  std::memcpy(out, text.data(), kdtq::cp932::CutPoint(text, kDriveErrorTextSize - 1));
}

}  // namespace

int MachineNumberOfRomName(const char* romName, int field) {
  char name[kNameSize];
  CopyName(romName, name);
  const kdtq::IniFile ini(InfoIniPath());
  const int count = static_cast<int>(ini.ReadSection(kMaNo).size());
  const size_t wanted = field == 1 ? 2 : 1;
  int result = 0;
  // Keys "0" up to and including the count; the last matching entry wins.
  for (int i = 0; i <= count; ++i) {
    const std::vector<std::string> fields = Entry(ini, kMaNo, i);
    char pattern[kNameSize];
    CopyName(fields.empty() ? "" : fields[0].c_str(), pattern);
    bool wild[kNameSize];
    WildcardPositions(pattern, wild);
    bool matches = false;
    for (size_t k = 0; k < kNameSize; ++k) {
      if (pattern[k] != name[k] && !wild[k]) break;
      if (name[k] == 0) {
        matches = true;
        break;
      }
    }
    int number = 0;
    // An entry without its number cannot name the drive.
    if (matches && fields.size() > wanted && WholeNumber(fields[wanted], &number)) result = number;
  }
  return result;
}

int MatchMachineNumber(int field) {
  char rom[kNameSize] = {};
  DriveLinkPort& port = DriveLinkPort::Instance();
  DriveLinkToken token = 0;
  const int opened = port.Open(&token);
  // Someone else's link is left alone: nothing is read from it.
  if (opened == kLinkAlreadyOpen) return 0;
  if (opened == kLinkOpened) {
    // Without a drive the reads fail and the name stays empty.
    ReadDriveText(kRomNameAddress, 10, rom);
    if (std::memcmp(rom, "KdPlx", 5) == 0) ReadDriveText(kRomNameAddress, 12, rom);
    port.Close(token);
  }
  return MachineNumberOfRomName(rom, field);
}

std::string LookupModelMaster(int selector, int machineCode, const char* romText) {
  if (selector != 1) return "";
  const kdtq::IniFile ini(InfoIniPath());
  const int count = static_cast<int>(ini.ReadSection(kMaMas).size());
  char rom[kNameSize];
  CopyName(romText, rom);
  int best = 0;
  int chosen = 0;
  for (int i = 0; i < count; ++i) {
    const std::vector<std::string> fields = Entry(ini, kMaMas, i);
    int code = 0;
    if (fields.size() < 6 || !WholeNumber(fields[5], &code)) return "";
    if (code != machineCode) continue;
    char pattern[kNameSize];
    CopyName(fields[1].c_str(), pattern);
    bool wild[kNameSize];
    WildcardPositions(pattern, wild);
    // Characters 6 to 10 of the pattern against characters 1 to 5 of the ROM text.
    int score = 0;
    for (size_t k = 0; k < 5; ++k) {
      if (pattern[5 + k] == rom[k]) {
        ++score;
      } else if (!wild[5 + k]) {
        break;
      }
    }
    if (score >= best) {
      best = score;
      chosen = i;
    }
  }
  const std::vector<std::string> fields = Entry(ini, kMaMas, chosen);
  return fields.empty() ? std::string() : fields[0];
}

std::string LookupModelMaster(int mode, int machineCode, int, int, int, const char* romText) {
  return LookupModelMaster(mode, machineCode, romText);
}

int DriveErrorTextKey(int code) {
  if (code >= 1 && code <= 10) return code - 1;
  switch (code) {
    case 'C': return 23;
    case 'E': return 24;
    case 'W': return 25;
    case 'e': return 26;
    case 'v': return 27;
    case 'w': return 28;
    default: return -1;
  }
}

void LookupDriveError(int number, char* text) {
  if (!text) return;
  const kdtq::IniFile ini(ConsoleTextsPath());
  CopyOut(ini.ReadString(kErrorMsg, std::to_string(number), kNoText), text);
}

void LookupDriveErrorText(int code, char* text) {
  if (!text) return;
  const int key = DriveErrorTextKey(code);
  if (key < 0) {
    CopyOut("", text);
    return;
  }
  const kdtq::IniFile ini(ConsoleTextsPath());
  // The texts are taken by position among as many keys as the section holds.
  const int count = static_cast<int>(ini.ReadSection(kErrorMsg).size());
  CopyOut(key < count ? ini.ReadString(kErrorMsg, std::to_string(key), kNoText) : std::string(kNoText), text);
}

std::string DriveResultText(int result) {
  char text[kDriveErrorTextSize];
  // Refusal codes are the printable characters the drive sends after its NAK.
  if ((result >= 1 && result <= 10) || (result > 0x20 && result < 0x7F))
    LookupDriveErrorText(result, text);
  else
    LookupDriveError(result, text);
  // A port that cannot be opened, takes no request or brings no reply: the
  // text names the port and where it is set.
  if (result == kLinkCannotOpen || result == driveframe::kFrameNoReply || result == driveframe::kFrameWriteFailed) {
    const std::string port = ReadLinkSettings().port;
    const kdtq::IniFile ini(ConsoleTextsPath());
    const std::string where =
        port.empty() ? ini.ReadString("CommSettings", "COM_M3", "No port is set.")
                     : FormatTextArgs(ini.ReadString("CommSettings", "COM_M2", "Port: %s.").c_str(),
                                      {TextArg::Text(port.c_str())});
    return std::string(text) + "\r\n" + where;
  }
  return text;
}
