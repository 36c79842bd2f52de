/*
 * Routes an item key to the print function of its list. Memory and Trace share one function and
 * differ only in the slots passed; an unknown key prints nothing.
 */
#include "print/projectlistsprint.h"

#include "print/memmoveprint.h"
#include "print/memorymapprint.h"
#include "print/projecttreeprint.h"
#include "print/registerprint.h"

bool PrintProjectListItem(PrintDocument& doc, const std::string& key) {
  if (key == "ProjectTree") PrintProjectTree(doc);
  else if (key == "Memory") PrintMemoryMoveLists(doc, kMemoryMoveSlots);
  else if (key == "Trace") PrintMemoryMoveLists(doc, kTraceBackSlots);
  else if (key == "Register") PrintRegisterLists(doc);
  else if (key == "Boundary") PrintMemoryMap(doc);
  else return false;
  return true;
}
