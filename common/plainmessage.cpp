/*
 * Shows a notice under a caption looked up in the message texts; the printf-style form fills a
 * local buffer and hands it to the plain one.
 */
#include "common/plainmessage.h"

#include <cstdarg>
#include <cstdio>
#include <string>

#include "common/messages.h"
#include "platform/msgbox.h"

int ShowPlainMessage(const char* text) {
  std::string caption = LookupMsgText("AboutMsg1");
  return kdtq::MessageBox(text ? text : "", caption, kdtq::kMbOk);
}

int ShowPlainMessageF(const char* format, ...) {
  char text[256] = {};
  va_list ap;
  va_start(ap, format);
  std::vsnprintf(text, sizeof text, format ? format : "", ap);
  va_end(ap);
  return ShowPlainMessage(text);
}
