/*
 * Picks the list to show by the sender's object name.
 */
#include "app/main/toolwindows.h"

#include <QObject>

#include "app/main/componentnames.h"

// A null sender falls through to the operand list.
int ListWindowTool::Run(QObject* sender) {
  if (sender && sender->objectName() == ui::UsePList) return ShowUsedRegisterList(sender);
  return ShowOperandList(sender);
}
