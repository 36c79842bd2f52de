#include "app/shared/mnemonic.h"

#include <QRegularExpression>

QString WithoutMnemonic(const QString& caption) {
  QString text = caption;
  // A marker in brackets after the caption (the Japanese form) goes whole.
  static const QRegularExpression bracketed(QStringLiteral("\\(&[^&()]\\)"));
  text.remove(bracketed);
  QString out;
  out.reserve(text.size());
  for (qsizetype k = 0; k < text.size(); ++k) {
    if (text[k] != '&') {
      out += text[k];
    } else if (k + 1 < text.size() && text[k + 1] == '&') {
      out += '&';  // "&&" is one "&"
      ++k;
    }  // a single "&" only marks the next character
  }
  return out;
}
