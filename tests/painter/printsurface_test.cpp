// The page surfaces: text placed by its top-left corner on a transparent
// background, the drawing state carried between calls, pages of pictures, and
// the recording of every call.
#include <QGuiApplication>

#include "painter/printsurface.h"
#include "tests/painter/painterfixture.h"

using painter_test::App;
using painter_test::InkOf;

namespace {

QRect InkBox(const QImage& img) {
  QRect box;
  for (const auto& [x, y] : InkOf(img)) box |= QRect(x, y, 1, 1);
  return box;
}

TEST(PrintSurfaceImage, TextHangsFromItsTopLeftCornerOnWhatIsBelow) {
  App();
  ImageSurface s(QSize(300, 200));
  ASSERT_TRUE(s.Begin());
  s.SetFont("DejaVu Sans", 40);
  s.Text(50, 60, "HHH");
  ASSERT_TRUE(s.End());
  const QRect box = InkBox(s.Pages().at(0));
  ASSERT_FALSE(box.isEmpty());
  // Capitals start just below the top and never above or left of the corner.
  EXPECT_GE(box.top(), 60);
  EXPECT_LT(box.top(), 60 + 20);
  EXPECT_GE(box.left(), 50);
  EXPECT_LT(box.left(), 50 + 10);
  EXPECT_LT(box.bottom(), 60 + 45);

  // Transparent background: a filled square under the text keeps its colour
  // around the letters.
  ImageSurface t(QSize(300, 200));
  ASSERT_TRUE(t.Begin());
  t.FillSquare(40, 50, 100, Qt::green);
  t.SetFont("DejaVu Sans", 40);
  t.Text(50, 60, "HHH");
  t.End();
  EXPECT_EQ(QColor(Qt::green).rgb(), t.Pages()[0].pixel(45, 55));
  EXPECT_EQ(QColor(Qt::green).rgb(), t.Pages()[0].pixel(52, 62));
}

TEST(PrintSurfaceImage, PagesLinesAndPictures) {
  App();
  ImageSurface s(QSize(100, 80));
  EXPECT_FALSE(s.IsOpen());
  s.Line(0, 0, 10, 10);  // not open: nothing, no crash
  ASSERT_TRUE(s.Begin());
  s.SetPen(3);
  s.Line(10, 40, 90, 40);
  ASSERT_TRUE(s.NewPage());
  QImage pic(5, 4, QImage::Format_RGB32);
  pic.fill(Qt::red);
  s.Image(20, 30, pic);
  s.SetBrush(Qt::blue);
  s.Rectangle(60, 10, 80, 20);
  ASSERT_TRUE(s.End());
  ASSERT_EQ(2u, s.Pages().size());
  const QRect line = InkBox(s.Pages()[0]);
  EXPECT_EQ(39, line.top());
  EXPECT_EQ(3, line.height());
  EXPECT_LE(line.left(), 10);
  EXPECT_GE(line.right(), 90);
  EXPECT_EQ(QColor(Qt::red).rgb(), s.Pages()[1].pixel(20, 30));
  EXPECT_EQ(QColor(Qt::red).rgb(), s.Pages()[1].pixel(24, 33));
  EXPECT_EQ(QColor(Qt::white).rgb(), s.Pages()[1].pixel(25, 34));
  EXPECT_EQ(QColor(Qt::blue).rgb(), s.Pages()[1].pixel(70, 15));
}

TEST(PrintSurfaceRecording, EveryCallWithTheStateInForce) {
  RecordingSurface s(QSize(6600, 4800));
  s.Text(1, 1, "before");  // outside a document: not kept
  ASSERT_TRUE(s.Begin());
  EXPECT_FALSE(s.Begin());
  s.SetPen(2);
  s.SetFont("IPAPGothic", 56, true, true);
  s.Text(10, 20, "\x83\x65\x83\x58\x83\x67");  // CP932 kept as it is
  s.Line(0, 0, 6600, 4800);
  ASSERT_TRUE(s.NewPage());
  s.SetBrush(Qt::black);
  s.Rectangle(1, 2, 3, 4);
  s.FillSquare(5, 6, 7, Qt::red);
  s.Abort();
  EXPECT_FALSE(s.IsOpen());
  EXPECT_FALSE(s.End());

  using Op = RecordingSurface::Op;
  const auto& c = s.Calls();
  ASSERT_EQ(7u, c.size());
  EXPECT_EQ(Op::kBegin, c[0].op);
  EXPECT_EQ(Op::kText, c[1].op);
  EXPECT_EQ("\x83\x65\x83\x58\x83\x67", c[1].text);
  EXPECT_EQ(56, c[1].fontHeight);
  EXPECT_TRUE(c[1].italic);
  EXPECT_TRUE(c[1].underline);
  EXPECT_EQ(1, c[1].page);
  EXPECT_EQ(2, c[2].penWidth);
  EXPECT_EQ(6600, c[2].x2);
  EXPECT_EQ(Op::kNewPage, c[3].op);
  EXPECT_EQ(2, c[4].page);
  EXPECT_FALSE(c[4].brushClear);
  EXPECT_EQ(7, c[5].x2);
  EXPECT_EQ(QColor(Qt::red), c[5].color);
  EXPECT_EQ(Op::kAbort, c[6].op);
  EXPECT_EQ(2, s.Pages());
}

}  // namespace
