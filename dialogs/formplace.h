#pragma once
// Places a new control of a form: its component name and its geometry.
#include <QRect>
#include <QString>
#include <QWidget>

template <class W>
W* Place(W* w, const QString& name, int left, int top, int width, int height) {
  w->setObjectName(name);
  w->setGeometry(left, top, width, height);
  return w;
}
