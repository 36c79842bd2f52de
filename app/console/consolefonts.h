#pragma once
// Fonts of the console's windows by role. The language of the texts
// (UseEnglishTexts) picks the default family; the registry value
// "ConsoleFont<Role>" (a family name) overrides it, so a machine without the
// default families can name its own.
#include <QFont>

enum class ConsoleFontRole {
  Window,   // the console window and its grids (10 pt)
  Dialog,   // the project kind window (13 px)
  Choice,   // its choice group (12 px)
  Monitor,  // the monitor input form (12 px)
  Printout, // the parameter printout (its sizes are the page's)
};

QFont ConsoleFont(ConsoleFontRole role);
