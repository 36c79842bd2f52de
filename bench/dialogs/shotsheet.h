#pragma once
// Pictures of dialogs for the README: each dialog as shown, with its caption in
// a bar above it, side by side on one sheet.
#include <QImage>
#include <QString>
#include <QWidget>
#include <vector>

struct Shot {
  QString caption;
  QImage image;
};

// Shows the widget, lets it lay out and grabs it.
Shot Take(QWidget& w);
// The shots side by side; false when the picture cannot be written.
bool SaveSheet(const std::vector<Shot>& shots, const QString& path);
