#pragma once
// What every printout draws on: one page canvas in device pixels, with a pen, a
// brush and a font that stay set until changed, and text placed by its top-left
// corner. Three kinds of surface stand behind it: a printer (a real printer or
// a PDF file), a picture, and a recording that keeps every call in device
// coordinates so the geometry of a printout can be checked without fonts.
//
// Texts are handed over as the system keeps them (code page 932) and become
// screen text only when a painting surface draws them.
#include <QColor>
#include <QImage>
#include <QSize>
#include <memory>
#include <string>
#include <vector>

class QPainter;
class QPrinter;

class PrintSurface {
 public:
  virtual ~PrintSurface() = default;

  // A document: Begin opens it on its first page, NewPage starts the next
  // page, End finishes it, Abort drops it (what was drawn may be lost). Begin
  // and NewPage are false when the device refuses; a surface that is not open
  // ignores drawing.
  virtual bool Begin() = 0;
  virtual bool NewPage() = 0;
  virtual bool End() = 0;
  virtual void Abort() = 0;
  virtual bool IsOpen() const = 0;
  // The page in device pixels.
  virtual QSize PageSize() const = 0;

  // Drawing state; each stays until set again.
  void SetPen(int width, QColor color = Qt::black);
  // Solid brush of a colour, or no brush (outlines only).
  void SetBrush(QColor color);
  void SetBrushClear();
  // Font by family and height in device pixels.
  void SetFont(const std::string& family, int pixelHeight, bool italic = false, bool underline = false);
  void SetFontHeight(int pixelHeight);
  void SetTextColor(QColor color);

  int PenWidth() const { return pen_.width; }
  QColor PenColor() const { return pen_.color; }
  int FontHeight() const { return font_.height; }
  const std::string& FontFamily() const { return font_.family; }
  bool BrushClear() const { return brush_.clear; }

  // Text (CP932) with its top-left corner at (x, y) on a transparent background,
  // never clipped.
  virtual void Text(int x, int y, const std::string& cp932) = 0;
  virtual void Line(int x1, int y1, int x2, int y2) = 0;
  // Outline with the pen, filled with the brush unless it is clear.
  virtual void Rectangle(int x1, int y1, int x2, int y2) = 0;
  // A square of side `size` filled with a colour, no outline.
  virtual void FillSquare(int x, int y, int size, QColor color) = 0;
  // A picture at its own pixel size, top-left corner at (x, y).
  virtual void Image(int x, int y, const QImage& image) = 0;

 protected:
  struct Pen {
    int width = 1;
    QColor color = Qt::black;
  };
  struct Brush {
    bool clear = true;
    QColor color = Qt::white;
  };
  struct Font {
    std::string family;
    int height = 12;
    bool italic = false;
    bool underline = false;
    QColor color = Qt::black;
  };
  // Called when the state changed (painting surfaces hand it to their painter).
  virtual void StateChanged() {}
  Pen pen_;
  Brush brush_;
  Font font_;
};

// Draws with a QPainter on a device that a subclass opens.
class PaintingSurface : public PrintSurface {
 public:
  void Text(int x, int y, const std::string& cp932) override;
  void Line(int x1, int y1, int x2, int y2) override;
  void Rectangle(int x1, int y1, int x2, int y2) override;
  void FillSquare(int x, int y, int size, QColor color) override;
  void Image(int x, int y, const QImage& image) override;
  bool IsOpen() const override;

 protected:
  PaintingSurface();
  ~PaintingSurface() override;
  void StateChanged() override;
  // Puts the current pen, brush and font on the painter once it is active.
  void ApplyState();
  std::unique_ptr<QPainter> painter_;
};

// A printer, real or PDF, as the caller set it up (page size, orientation,
// output file). The page is the printer's paint area.
class PrinterSurface : public PaintingSurface {
 public:
  explicit PrinterSurface(QPrinter& printer);
  ~PrinterSurface() override;
  bool Begin() override;
  bool NewPage() override;
  bool End() override;
  void Abort() override;
  QSize PageSize() const override;

 private:
  QPrinter& printer_;
};

// Pages drawn into pictures of a fixed size on white, one picture a page.
class ImageSurface : public PaintingSurface {
 public:
  explicit ImageSurface(QSize page);
  ~ImageSurface() override;
  bool Begin() override;
  bool NewPage() override;
  bool End() override;
  void Abort() override;
  QSize PageSize() const override { return page_; }
  // The pages drawn so far (the last one is complete after End).
  const std::vector<QImage>& Pages() const { return pages_; }

 private:
  QSize page_;
  std::vector<QImage> pages_;
};

// Keeps every call, as it is made, in device coordinates.
class RecordingSurface : public PrintSurface {
 public:
  enum class Op { kBegin, kNewPage, kEnd, kAbort, kText, kLine, kRectangle, kFillSquare, kImage };
  struct Call {
    Op op = Op::kBegin;
    int page = 0;  // 1-based page number while open, 0 outside a document
    int x1 = 0, y1 = 0, x2 = 0, y2 = 0;  // text / square / image: x1, y1 the corner; square: x2 = size
    std::string text;                    // text (CP932)
    int penWidth = 0;
    int fontHeight = 0;
    bool italic = false;
    bool underline = false;
    bool brushClear = true;
    QColor color;  // the pen's (lines, rectangles), the text's, the square's
  };

  explicit RecordingSurface(QSize page = QSize(4960, 7016)) : page_(page) {}
  bool Begin() override;
  bool NewPage() override;
  bool End() override;
  void Abort() override;
  bool IsOpen() const override { return open_; }
  QSize PageSize() const override { return page_; }
  void SetPageSize(QSize page) { page_ = page; }

  void Text(int x, int y, const std::string& cp932) override;
  void Line(int x1, int y1, int x2, int y2) override;
  void Rectangle(int x1, int y1, int x2, int y2) override;
  void FillSquare(int x, int y, int size, QColor color) override;
  void Image(int x, int y, const QImage& image) override;

  const std::vector<Call>& Calls() const { return calls_; }
  void Clear() { calls_.clear(); }
  int Pages() const { return pages_; }
  // The text calls, in order; the first text call whose text is `text`, or null.
  std::vector<Call> Texts() const;
  const Call* FindText(const std::string& text) const;

 private:
  Call Make(Op op) const;
  QSize page_;
  std::vector<Call> calls_;
  bool open_ = false;
  int pages_ = 0;
};
