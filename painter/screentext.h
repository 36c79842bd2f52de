#pragma once
// Text between the system and the screen: the system keeps code page 932
// bytes; Qt shows Unicode. Shared by the program and every library that shows
// windows or prints.
#include <QString>
#include <string>

// CP932 bytes <-> screen text.
QString ToQ(const std::string& cp932);
QString ToQ(const char* cp932);
std::string FromQ(const QString& text);
// Paths between the system (code page 932 names) and Qt (the names on disk):
// ToQPath gives the file the system means as it is spelt on disk; FromQPath
// takes a path Qt found (a file dialog's choice) as the system holds it.
QString ToQPath(const std::string& path);
std::string FromQPath(const QString& path);
