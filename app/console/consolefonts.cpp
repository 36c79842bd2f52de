/*
 * Looks up a role's row in a fixed table, lets a non-empty registry value replace the family given
 * there, and returns a font with that row's size.
 */
#include "app/console/consolefonts.h"

#include <string>

#include "app/shared/programcommon.h"
#include "common/programsettings.h"

QFont ConsoleFont(ConsoleFontRole role) {
  const bool english = UseEnglishTexts();
  struct Role {
    const char* key;
    const char* japanese;
    const char* english;
    int pixels;  // 0: 10 points
  };
  // Indexed by the enum's value, so the rows must keep the order of ConsoleFontRole; a role
  // without a row would read past the end.
  static const Role kRoles[] = {
      {"ConsoleFontWindow", "IPAPGothic", "Times New Roman", 0},
      {"ConsoleFontDialog", "IPAPMincho", "Times New Roman", 13},
      {"ConsoleFontChoice", "IPAPMincho", "Times New Roman", 12},
      {"ConsoleFontMonitor", "IPAPGothic", "Times New Roman", 12},
      {"ConsoleFontPrintout", "IPAPMincho", "Times New Roman", 12},
  };
  const Role& r = kRoles[static_cast<int>(role)];
  std::string family = ReadRegString(r.key, nullptr, "");
  if (family.empty()) family = english ? r.english : r.japanese;
  QFont font(ToQ(family));
  // The hint steers Qt's substitute choice when the family, overridden or default, is not
  // installed.
  font.setStyleHint(english && role == ConsoleFontRole::Window ? QFont::Serif : QFont::SansSerif);
  if (r.pixels)
    font.setPixelSize(r.pixels);
  else
    font.setPointSize(10);
  return font;
}
