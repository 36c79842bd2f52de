#pragma once
// Program-side helpers shared by the main window's parts.
#include <QString>
#include <string>

// True when the user interface speaks English: the system language is not
// Japanese, or the registry flag "EIGO" is set.
bool UseEnglishTexts();

// CP932 bytes <-> screen text.
QString ToQ(const std::string& cp932);
QString ToQ(const char* cp932);
std::string FromQ(const QString& text);

// Message text by key, ready for the screen.
QString MsgQ(const char* key);
