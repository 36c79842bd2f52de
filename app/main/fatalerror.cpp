/*
 * Turns exceptions into message boxes. GuardedCall and TApplication::notify catch everything and
 * end in FatalExceptionHandler, which counts, tells the user and queues a quit; CatchFileErrors
 * handles the two file error types and lets the program go on.
 */
#include "app/main/fatalerror.h"

#include <QTimer>

#include <filesystem>
#include <ios>
#include <string>

#include "app/shared/programcommon.h"
#include "common/messages.h"
#include "platform/msgbox.h"

namespace {
int g_fatalCount = 0;
}

void FatalExceptionHandler() {
  ++g_fatalCount;
  ShowMsgBox("MainErr12", "AboutMsg1", kdtq::kMbIconError | kdtq::kMbOk);
  // A request: events already queued may still run before the loop ends.
  QTimer::singleShot(0, qApp, &QCoreApplication::quit);
}

bool GuardedCall(const std::function<void()>& fn) {
  try {
    fn();
    return true;
  } catch (...) {
    FatalExceptionHandler();
    return false;
  }
}

bool CatchFileErrors(const std::function<void()>& fn, const char* errorKey) {
  std::string what;
  try {
    fn();
    return true;
  } catch (const std::filesystem::filesystem_error& e) {
    what = e.what();
  } catch (const std::ios_base::failure& e) {
    what = e.what();
  }
  // Reached only after a caught file error, since success returns inside the try block.
  std::string caption = LookupMsgText("AboutMsg1");
  std::string text = LookupMsgText(errorKey ? errorKey : "");
  text += "\r\n" + FromQ(QString::fromLocal8Bit(what.c_str()));
  kdtq::MessageBox(text, caption, kdtq::kMbIconError);
  return false;
}

// Qt delivers events through this call, so an exception from a handler stops here before it
// unwinds into the event loop; false reports the event as not handled.
bool TApplication::notify(QObject* receiver, QEvent* event) {
  try {
    return QApplication::notify(receiver, event);
  } catch (...) {
    FatalExceptionHandler();
    return false;
  }
}

int FatalExceptionCount() { return g_fatalCount; }
