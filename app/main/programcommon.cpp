/*
 * Chooses the language of the texts and converts between CP932 bytes and Qt strings, passing
 * through UTF-8 both ways.
 */
#include "app/main/programcommon.h"

#include <cstdlib>
#include <cstring>

#include "common/msgtext.h"
#include "common/noltreg.h"
#include "platform/text.h"

bool UseEnglishTexts() {
  if (ReadRegInt("EIGO", 0) != 0) return true;
  const char* vars[] = {"LC_ALL", "LC_MESSAGES", "LANG"};
  for (const char* v : vars) {
    const char* e = std::getenv(v);
    // The first variable that is not empty decides: LC_ALL=C gives English even when LANG is
    // ja_JP.
    if (e && *e) return std::strncmp(e, "ja", 2) != 0;
  }
  return true;
}

QString ToQ(const std::string& cp932) { return QString::fromStdString(kdtq::Cp932ToUtf8(cp932)); }
QString ToQ(const char* cp932) { return ToQ(std::string(cp932 ? cp932 : "")); }
std::string FromQ(const QString& text) { return kdtq::Utf8ToCp932(text.toStdString()); }
QString MsgQ(const char* key) { return ToQ(LookupMsgText(key)); }
