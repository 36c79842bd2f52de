#include "app/main/symbolpainter.h"

#include <memory>

#include "app/main/mainform.h"
#include "app/shared/seams.h"
#include "painter/symbol.h"

namespace {

// The cell painter without a canvas: it owns the glyph tables while it lives and
// draws on the canvas passed with each call.
class TableOwnerPainter : public CellSymbolPainter {
 public:
  int DrawSymbol(QPainter& canvas, uint16_t code, float x, float y, int size, int flag, const QColor& fore,
                 const QColor& back) override {
    return symbol_.DrawSymbol(&canvas, code, x, y, size, flag, fore, back);
  }

 private:
  SYMBOL symbol_{nullptr};
};

}  // namespace

void InstallSymbolPainterSeam() {
  seam::Set(seam::kSymbolPainter, [](QObject* sender) {
    if (!MainForm) return -1;
    if (!sender) {
      // One table owner at a time: the old one frees the shared tables first.
      MainForm->Symbol.reset();
      MainForm->Symbol = std::make_unique<TableOwnerPainter>();
      return 0;
    }
    if (sender != static_cast<QObject*>(MainForm)) return -1;
    MainForm->Symbol.reset();
    return 0;
  });
}
