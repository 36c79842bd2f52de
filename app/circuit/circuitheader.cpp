// The function-key header of the circuit window: the labels of the function
// keys of the current palette page (header mode), drawn through the painter so
// that element glyphs show as they do in the circuit; the Shift section; the
// section that moves the header between the top and the bottom. A click on a
// section acts as the key it shows.
// The engine's headers come before Qt's: a field of theirs is named like a Qt keyword.
#include "circuitfile/circuitengine.h"

#include <QKeyEvent>
#include <QPainter>
#include <QVBoxLayout>

#include <algorithm>
#include <cstring>

#include "app/circuit/circuitform.h"
#include "app/circuit/circuittexts.h"
#include "app/circuit/headercontrol.h"
#include "app/shared/programcommon.h"
#include "common/cellcode.h"
#include "painter/symbol.h"

namespace {

constexpr int kShiftSection = 10;
constexpr int kFlipSection = 11;
// Classic key codes of the sections: F1..F10, Shift, and F12 for the flip.
constexpr int kF1 = 112;
constexpr int kShiftKey = 16;
constexpr int kF12 = 123;

const QColor kGray(128, 128, 128);
const QColor kBlue(0, 0, 255);

// The Qt key of a section's classic key code.
Qt::Key QtKeyOf(int code) {
  if (code >= kF1 && code <= kF12) return static_cast<Qt::Key>(Qt::Key_F1 + (code - kF1));
  return code == kShiftKey ? Qt::Key_Shift : Qt::Key_unknown;
}

QFont SizedFont(const QFont& base, const std::string& family, int pointSize) {
  QFont f = base;
  if (!family.empty()) f.setFamily(QString::fromStdString(family));
  f.setPointSize(std::max(pointSize, 1));
  return f;
}

}  // namespace

std::string TCircuitForm::HeaderSectionText(int section) const {
  if (section == kShiftSection) return "Shift";
  if (section == kFlipSection) return headerAtBottom ? "[~~~~~]" : "[_____]";
  return {};
}

void TCircuitForm::HeaderControlDrawSection(QPainter& canvas, int section, const QRect& rect, bool pressed) {
  // While a block's parameter window shows no key acts: the page under it
  // shows greyed.
  const bool held = headerMode < 0;
  const int page = held ? heldHeaderMode : headerMode;
  if (page < 0 || page >= kFunctionKeyRows || !painter) return;
  const int left = rect.left(), top = rect.top(), width = rect.width();
  if (section < 10) {
    const char* label = FunctionKeyLabels[page * 10 + section];
    const int n = static_cast<int>(strnlen(label, kFunctionKeyLabelBytes)) / 2;
    const int s = n == 0 || (width - 4) / n >= 17 ? 16 : (width - width / 6) / n;
    QColor color = Qt::black;
    const bool nothingToUndo = page == 13 && section == 8 && !(circuitModel && UndoEnable(circuitModel));
    const bool readModeIdle = page == 0 && (section == 0 || section == 5 || section == 7);
    if (held || nothingToUndo || readModeIdle || !HeaderKeyOffered(section))
      color = kGray;
    else if (pressed)
      color = kBlue;
    const QColor face = HeaderControl->palette().color(QPalette::Button);
    // The F10 label shows which operand base is in use.
    const bool decimalShown = !held && numberBase == 10 && (page == 1 || page == 15 || page == 16);
    const bool hexShown = !held && numberBase == 16 && (page == 1 || page == 15 || page == 16 || page == 17);
    for (int i = 0; i < 4; ++i) {
      const uint16_t code = ReadCellCode(label, 2 * i);
      QColor cellColor = color;
      if (section == 9 && ((i == 0 && decimalShown) || (i == 2 && hexShown))) cellColor = kBlue;
      painter->DrawSymbolCell(&canvas, code, static_cast<float>(left + s / 2 + 2 + i * s),
                              static_cast<float>(top + n - 1), s, 0, cellColor, face);
    }
    canvas.setFont(SizedFont(HeaderControl->font(), circuitFontName, std::min(width / 6, 8)));
    canvas.setPen(color);
    canvas.drawText(QRect(left + 2, top + 4, width, rect.height()), Qt::AlignLeft | Qt::AlignTop | Qt::TextDontClip,
                    QString::number((section + 1) % 10));
    return;
  }
  const bool shifted = page > 0 && page < 15 && page % 2 == 0;
  canvas.setFont(SizedFont(HeaderControl->font(), circuitFontName, std::min(width / 6, 10)));
  canvas.setPen(section == kShiftSection && shifted ? kBlue : QColor(Qt::black));
  canvas.drawText(QRect(left + 2, top + 4, width, rect.height()), Qt::AlignLeft | Qt::AlignTop | Qt::TextDontClip,
                  QString::fromStdString(HeaderSectionText(section)));
}

QString TCircuitForm::HeaderContentKey() const {
  // Kept beside the drawing above: what it reads besides the header's own
  // size, palette and font.
  const bool nothingToUndo = headerMode == 13 && !(circuitModel && UndoEnable(circuitModel));
  QString offered;
  for (int section = 0; section < 10; ++section) offered += HeaderKeyOffered(section) ? '1' : '0';
  return QStringLiteral("%1/%2|%3|%4|%5|%6|%7|")
             .arg(headerMode)
             .arg(headerMode < 0 ? heldHeaderMode : 0)
             .arg(offered)
             .arg(numberBase)
             .arg(nothingToUndo ? 1 : 0)
             .arg(headerAtBottom ? 1 : 0)
             .arg(reinterpret_cast<quintptr>(painter.get())) +
         QString::fromStdString(circuitFontName);
}

int TCircuitForm::HeaderSectionKey(int section) {
  if (section >= 0 && section < 10) return kF1 + section;
  if (section == kShiftSection) return kShiftKey;
  return section == kFlipSection ? kF12 : 0;
}

void TCircuitForm::HeaderControlSectionClick(int section) {
  const int key = HeaderSectionKey(section);
  if (key == 0) return;
  if (section == kFlipSection) PlaceHeader(!headerAtBottom);
  if (!handlers_.editKeyDown) return;
  // As if the key had been pressed; the classic code goes along as the
  // event's virtual key.
  QKeyEvent e(QEvent::KeyPress, QtKeyOf(key), Qt::NoModifier, 0, static_cast<quint32>(key), 0);
  (this->*handlers_.editKeyDown)(&e);
}

void TCircuitForm::PlaceHeader(bool bottom) {
  headerAtBottom = bottom;
  auto* outer = static_cast<QVBoxLayout*>(layout());
  outer->removeWidget(HeaderControl);
  outer->insertWidget(bottom ? outer->count() : 0, HeaderControl);
  HeaderControl->update();
}
