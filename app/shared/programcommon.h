#pragma once
// Program-side helpers shared by the main window's parts: screen text
// conversion, the program's message boxes, integer and per-section access to the
// main and user INI files, registry writes and the project file type.
#include <QString>
#include <string>

#include "common/paramarea.h"
#include "common/programsettings.h"
#include "painter/screentext.h"  // ToQ, FromQ, ToQPath, FromQPath

// Message text by key, ready for the screen.
QString MsgQ(const char* key);
// Message text by key (CP932), design (CP932) when the message files lack it.
std::string MsgTextOr(const char* key, const std::string& design);

// Boxes with text and caption by key (caption key "AboutMsg1").
int ShowWarningBox(const char* key);                    // exclamation icon, OK
int ShowQuestionBox(const char* key, unsigned buttons);  // buttons | exclamation icon
void ShowInfoBox(const char* key);                       // information icon, OK

// Decimal (or 0x / $ hexadecimal) integer of a whole text, def when it is none.
int IntegerOr(const std::string& text, int def);

// Main INI integer (the main INI object of MainIniReadString).
int MainIniReadInteger(const char* section, const char* key, int def);

// User INI strings by section (the integer forms are in common/programsettings.h):
// reading writes the default back when the value read equals it. Result in a 100-byte process-wide buffer (a longer value is cut to 99 bytes).
const char* UserIniReadSectionString(const char* section, const char* key, const char* def);
void UserIniWriteSectionString(const char* section, const char* key, const char* value);

// String value under the simulator's key.
bool WriteSimulatorRegString(const char* name, const char* value);
inline constexpr const char* kSimulatorKey = "Software\\HalvardOstrel\\uNoltQv Simulator";

// Registers the project file type the freedesktop way in the user's data folder
// ($XDG_DATA_HOME, else ~/.local/share): a MIME type for ".kdpn" files and a
// desktop entry whose Exec line opens them with this program (path quoted).
// Files that already hold the same text are left alone. false when a file could
// not be written (nothing is reported to the user).
bool RegisterProjectFileType(const std::string& programPath);
// The Exec value for a program path, quoted and escaped as desktop entries require.
std::string DesktopExecLine(const std::string& programPath);

// The screen cursor: hourglass while a long operation runs.
void SetHourglass(bool on);
bool HourglassShown();
