/*
 * Text passes between CP932 and Qt's strings by way of UTF-8, while paths go through the disk-name
 * functions and QFile's own file-name encoding.
 */
#include "painter/screentext.h"

#include <QByteArray>
#include <QFile>

#include "platform/diskname.h"
#include "platform/text.h"

QString ToQ(const std::string& cp932) { return QString::fromStdString(kdtq::Cp932ToUtf8(cp932)); }
// A null pointer is converted as an empty string.
QString ToQ(const char* cp932) { return ToQ(std::string(cp932 ? cp932 : "")); }
std::string FromQ(const QString& text) { return kdtq::Utf8ToCp932(text.toStdString()); }
QString ToQPath(const std::string& path) {
  return QFile::decodeName(QByteArray::fromStdString(kdtq::disk::Name(path).str()));
}
std::string FromQPath(const QString& path) { return kdtq::disk::FromOutside(QFile::encodeName(path).toStdString()); }
