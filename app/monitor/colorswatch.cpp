#include "app/monitor/colorswatch.h"

#include <QPainter>

#include "app/monitor/monitorstate.h"

namespace kdmon {

void PaintColorSwatch(QPainter& painter, const QRect& itemRect, int index) {
  painter.save();
  painter.setBrush(PaletteColor(index));
  // From (left + 1, top + 1) to (right - 1, bottom - 1), both corners inside.
  painter.drawRect(QRect(QPoint(itemRect.left() + 1, itemRect.top() + 1),
                         QPoint(itemRect.right() - 2, itemRect.bottom() - 2)));
  painter.restore();
}

void ColorItemDelegate::paint(QPainter* painter, const QStyleOptionViewItem& option, const QModelIndex& index) const {
  // The item under the mouse or keyboard shows its highlight in the pixel ring
  // around the swatch.
  if (option.state & (QStyle::State_Selected | QStyle::State_MouseOver))
    painter->fillRect(option.rect, option.palette.highlight());
  PaintColorSwatch(*painter, option.rect, index.row());
}

QSize ColorItemDelegate::sizeHint(const QStyleOptionViewItem& option, const QModelIndex& index) const {
  QSize s = QStyledItemDelegate::sizeHint(option, index);
  return QSize(qMax(s.width(), 40), qMax(s.height(), 14));
}

}  // namespace kdmon
