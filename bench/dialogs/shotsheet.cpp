/*
 * Turns live widgets into captioned images and paints them left to right on one sheet. Take copies
 * what it needs, so a widget may be destroyed before SaveSheet runs.
 */
#include "shotsheet.h"

#include <QApplication>
#include <QPainter>
#include <algorithm>

Shot Take(QWidget& w) {
  w.show();
  QApplication::processEvents();
  return {w.windowTitle(), w.grab().toImage()};
}

bool SaveSheet(const std::vector<Shot>& shots, const QString& path) {
  const int gap = 16, head = 24;
  // Images 100 and 200 wide give 16 + 116 + 216 = 348; the tallest sets the height.
  int width = gap, height = 0;
  for (const Shot& s : shots) {
    width += s.image.width() + gap;
    height = std::max(height, s.image.height());
  }
  QImage out(width, height + head + 2 * gap, QImage::Format_RGB32);
  out.fill(QColor(0xE8, 0xE8, 0xE8));
  QPainter p(&out);
  int x = gap;
  for (const Shot& s : shots) {
    p.fillRect(QRect(x, gap, s.image.width(), head), QColor(0x30, 0x50, 0x80));
    p.setPen(Qt::white);
    p.drawText(QRect(x + 6, gap, s.image.width() - 6, head), Qt::AlignVCenter, s.caption);
    p.drawImage(x, gap + head, s.image);
    x += s.image.width() + gap;
  }
  p.end();
  return out.save(path);
}
