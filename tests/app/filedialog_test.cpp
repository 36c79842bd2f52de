// Filters handed to the desktop file dialog.
#include <gtest/gtest.h>

#include "app/shared/projectstate.h"

TEST(FileDialogFilter, StoredFiltersBecomeDesktopFilters) {
  struct Case {
    const char* stored;
    const char* shown;
  } cases[] = {
      {"kdpn", "*.kdpn"},  // the project filter text is a bare extension
      {".kdpn", "*.kdpn"},
      {"kdpn|*.kdpn", "kdpn (*.kdpn)"},
      {"Text|*.txt", "Text (*.txt)"},
      {"Project|*.kdpn;*.zip|All|*.*", "Project (*.kdpn *.zip);;All (*.*)"},
      {"*.csv", "*.csv"},  // already a pattern
      {"Text files (*.txt)", "Text files (*.txt)"},
      {"", ""},
  };
  for (const Case& c : cases) EXPECT_EQ(c.shown, QtFilter(c.stored).toStdString()) << c.stored;
}
