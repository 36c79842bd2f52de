/*
 * Walks the checked items in order and sends each to the project pages or to a single list. The
 * project pages form one group: the first of their items prints them all and the later ones are
 * skipped. A stop is tested before each item.
 */
#include "print/sysdefprint.h"

#include <algorithm>
#include <string>
#include <vector>

#include "print/printini.h"
#include "print/printjobs.h"
#include "print/printpage.h"
#include "print/printstate.h"
#include "print/projectlistsprint.h"
#include "print/projectprint.h"

namespace {

bool IsProjectPageKey(const std::string& key) {
  return key == "SysConf" || key == "SysOper" || key == "CPUOper" || key == "Redundant";
}

// The project's other lists (tree, memory-move and trace tables, registers,
// memory map); an item of no list gets a page with its header.
void PrintListItem(PrintDocument& doc, const std::string& key, const std::string& text) {
  if (PrintProjectListItem(doc, key)) return;
  doc.StartPage();
  PrintPageHeader(kHeaderSystemDefinition, key, text);
}

}  // namespace

void PrintSystemDefinition(PrintDocument& doc) {
  const PrintSelections& sel = PrintSelection();
  const std::vector<std::string> items = sel.Items(kPrintSystemDefinition);
  // An empty Print.ini text counts as unchecked, so it cannot match an empty item.
  auto checked = [&](const char* key) {
    const std::string text = ReadPrintIni("CheckListBox1", key);
    return !text.empty() && std::find(items.begin(), items.end(), text) != items.end();
  };
  const bool both = checked("SysOper") && checked("CPUOper");
  bool projectDone = false;
  for (const std::string& text : items) {
    if (PrintJob().stop) break;
    const std::string key = SystemItemKey(text);
    if (IsProjectPageKey(key)) {
      if (projectDone) continue;
      projectDone = true;
      // The constructor does the printing and picks its own items, so it gets the whole list.
      pProject project(doc, items, sel.ioParameters, both);
    } else {
      PrintListItem(doc, key, text);
    }
    doc.LetEventsThrough();
  }
}
