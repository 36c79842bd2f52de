#pragma once
// The colour lists' items: each item is a swatch of its palette colour, one
// pixel inside the item rectangle, outlined with the painter's pen.
#include <QStyledItemDelegate>

class QPainter;

namespace kdmon {

// Draws the swatch of palette index within the item rectangle.
void PaintColorSwatch(QPainter& painter, const QRect& itemRect, int index);

class ColorItemDelegate : public QStyledItemDelegate {
 public:
  using QStyledItemDelegate::QStyledItemDelegate;
  void paint(QPainter* painter, const QStyleOptionViewItem& option, const QModelIndex& index) const override;
  QSize sizeHint(const QStyleOptionViewItem& option, const QModelIndex& index) const override;
};

}  // namespace kdmon
