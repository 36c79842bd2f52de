// The CSV range dialog and the bit parameter dialog.
#include <QGroupBox>
#include <QImage>
#include <QLabel>
#include <QPushButton>
#include <QScrollBar>
#include <QSpinBox>
#include <QToolButton>
#include <cstdint>
#include <vector>

#include "dialogs/bitprmform.h"
#include "dialogs/dialogexports.h"
#include "dialogs/trendcsvform.h"
#include "tests/dialogs/dialogfixture.h"

namespace {
class CsvRange : public DialogTest {};
class BitPrm : public DialogTest {};

// Counts the buttons from slot 0 up to the first null slot, so it relies on the form filling its
// slots without a gap. The bound is tested before the slot is read; with all slots filled, the
// reverse order would read past the array.
int ButtonsOf(TBitPrmForm* f) {
  int n = 0;
  while (n < kBitButtonSlots && f->buttons[n]) ++n;
  return n;
}
}  // namespace

TEST(RangeBarLayout, KeepsTheWindowInsideTheSamples) {
  // m, p, u, w -> position, lime from, lime to
  struct Case {
    int m, p, u, w, pos, from, to;
  };
  // The window's start is p, but at most m - u: 999 - 100 = 899 in the first case. The lime edges
  // are the window's ends scaled to the bar, so position 500 on a bar of 1998 gives 500 * 1998 /
  // 999 = 1000 and 600 * 1998 / 999 = 1200. With m = 0 that quotient does not exist, which is why
  // the last case expects the full width.
  for (const Case& c : {
           Case{999, 999, 100, 999, 899, 899, 999},  // opens on the last samples
           Case{999, 0, 100, 999, 0, 0, 100},
           Case{999, 500, 100, 1998, 500, 1000, 1200},
           Case{49, 49, 49, 147, 0, 0, 147},         // the window is every sample
           Case{0, 0, 0, 159, 0, 0, 159},            // one sample: the whole bar, no division
       }) {
    const RangeBar b = RangeBarLayout(c.m, c.p, c.u, c.w);
    EXPECT_EQ(c.pos, b.position) << c.m << "," << c.p;
    EXPECT_EQ(c.from, b.limeFrom) << c.m << "," << c.p;
    EXPECT_EQ(c.to, b.limeTo) << c.m << "," << c.p;
  }
}

TEST_F(CsvRange, OpensOnTheLast101SamplesAndGivesTheRange) {
  struct Case {
    int samples, start, count;
  };
  // The count includes both ends of the window, hence 101 for a span of 100: 899 + 101 = 1000 ends
  // exactly at the last sample. With 50 samples the span shrinks to 49, which gives start 0 and
  // count 50.
  for (const Case& c : {Case{1000, 899, 101}, Case{50, 0, 50}, Case{1, 0, 1}}) {
    // No valid range holds -7, so an output the dialog failed to write shows up in the comparison.
    int start = -7, count = -7;
    // The action is handed over before the dialog is called, because the call gives its result
    // only once a button has closed the form.
    WhenShown<TTrendCSVForm>([c](TTrendCSVForm* f) {
      EXPECT_EQ("CSV save range", f->windowTitle());
      EXPECT_EQ(c.samples - 1, f->UpDown1->maximum());
      EXPECT_EQ(QString::number(c.samples - 1), f->Panel2->text());
      f->Button1->click();
    });
    EXPECT_EQ(1, TrendCsvDialog(c.samples, &start, &count)) << c.samples;
    EXPECT_EQ(c.start, start) << c.samples;
    EXPECT_EQ(c.count, count) << c.samples;
  }
}

TEST_F(CsvRange, CancelAndNoSamplesLeaveTheRange) {
  int start = -7, count = -7;
  EXPECT_EQ(2, TrendCsvDialog(0, &start, &count));  // no dialog at all
  WhenShown<TTrendCSVForm>([](TTrendCSVForm* f) {
    // Moving the window back and widening it past the end pulls it back in.
    f->ScrollBar1->setValue(10);
    // The last index is 999, so a span of 995 leaves 999 - 995 = 4 as the highest start, and the
    // bar moves from 10 to 4.
    f->UpDown1->setValue(995);
    EXPECT_EQ(4, f->ScrollBar1->value());
    f->Button2->click();
  });
  EXPECT_EQ(2, TrendCsvDialog(1000, &start, &count));
  // Neither the call without samples nor the cancelled one may have written here, so both still
  // hold their first value.
  EXPECT_EQ(-7, start);
  EXPECT_EQ(-7, count);
}

TEST_F(CsvRange, BarShowsTheWindowInLime) {
  TTrendCSVForm f;
  f.Setup(1000);
  f.show();
  // The pending show and layout events are handled first, so that the image has its final size
  // when it is grabbed.
  QApplication::processEvents();
  const QImage img = f.Image1->grab().toImage();
  const int y = img.height() / 2;
  // The form opens on samples 899 to 999, about the last tenth of the bar: a pixel near the right
  // edge is lime and one near the left edge is not.
  EXPECT_EQ(QColor(0, 255, 0), img.pixelColor(img.width() - 3, y));
  EXPECT_NE(QColor(0, 255, 0), img.pixelColor(3, y));
}

TEST(BitButtonCount, BoundedByTheWordsAndTheSlots) {
  struct Case {
    int words, first, last, n;
  };
  // In these cases a range of exactly 16 gives sixteen buttons for each word, so 3 words give 48,
  // while another range gives its own length, as 100 to 120 gives 20. One word holds no more than
  // 16 of 40 bits, twenty words stop at 256 instead of 320, and a range that runs backwards gives
  // 0.
  for (const Case& c : {Case{3, 0, 16, 48}, Case{1, 0, 10, 10}, Case{1, 0, 40, 16}, Case{1, 5, 2, 0},
                        Case{20, 0, 16, 256}, Case{2, 100, 120, 20}, Case{0, 0, 16, 0}}) {
    EXPECT_EQ(c.n, BitButtonCount(c.words, c.first, c.last)) << c.words << "," << c.first << "," << c.last;
  }
}

TEST_F(BitPrm, ShowsOneButtonPerBitInRowsOfSixteen) {
  // Bit b of word w belongs to button w * 16 + b, lowest bit first: the set bits are buttons 0, 16
  // + 1 = 17 and 32 + 15 = 47.
  std::vector<uint16_t> words = {0x0001, 0x0002, 0x8000};
  WhenShown<TBitPrmForm>([](TBitPrmForm* f) {
    EXPECT_EQ("Bits", f->windowTitle());
    EXPECT_EQ("Group", f->GroupBox1->title());
    EXPECT_EQ("Label", f->Label1->text());
    EXPECT_EQ("Cancel", f->Button2->text());
    ASSERT_EQ(48, ButtonsOf(f));
    for (int i = 0; i < 48; ++i) EXPECT_EQ(QString::number(i), f->buttons[i]->text());
    EXPECT_EQ(QRect(34, 40, 20, 16), f->buttons[17]->geometry());
    EXPECT_EQ(190, f->height());
    EXPECT_TRUE(f->buttons[0]->isChecked());
    EXPECT_TRUE(f->buttons[17]->isChecked());
    EXPECT_TRUE(f->buttons[47]->isChecked());
    EXPECT_FALSE(f->buttons[1]->isChecked());
    // A click toggles: button 1 sets bit 1 of the first word, making 0x0003, and button 17 clears
    // the only bit of the second.
    f->buttons[1]->click();
    f->buttons[17]->click();
    f->Button1->click();
  });
  BitPrmDialog(words.data(), 3, 16, 0, 16, "Bits", "Group", "Label");
  EXPECT_EQ(std::vector<uint16_t>({0x0003, 0x0000, 0x8000}), words);
}

TEST_F(BitPrm, OkClearsBitsPastTheLastButtonAndCancelChangesNothing) {
  std::vector<uint16_t> words = {0xFFFF, 0x1234};
  WhenShown<TBitPrmForm>([](TBitPrmForm* f) {
    ASSERT_EQ(10, ButtonsOf(f));
    EXPECT_EQ("100", f->buttons[0]->text());
    f->Button1->click();
  });
  // The range 100 to 110 only changes the labels; the ten buttons still stand for bits 0 to 9 of
  // the first word. OK builds that word anew from the buttons, so 0xFFFF becomes 0x03FF, while the
  // second word has no button and keeps its value.
  BitPrmDialog(words.data(), 2, 16, 100, 110, "", "", "");
  EXPECT_EQ(0x03FF, words[0]);
  EXPECT_EQ(0x1234, words[1]);

  WhenShown<TBitPrmForm>([](TBitPrmForm* f) {
    f->buttons[0]->click();
    f->Button2->click();
  });
  BitPrmDialog(words.data(), 2, 16, 0, 10, "", "", "");
  EXPECT_EQ(0x03FF, words[0]);
}

TEST_F(BitPrm, NeverWritesPastTheCallersWords) {
  // 40 bits asked of one word: 16 buttons, the word after it untouched.
  std::vector<uint16_t> words = {0x0000, 0xBEEF};
  WhenShown<TBitPrmForm>([](TBitPrmForm* f) {
    ASSERT_EQ(16, ButtonsOf(f));
    // The word starts at zero, so one click on each button sets all sixteen bits.
    for (int i = 0; i < 16; ++i) f->buttons[i]->click();
    f->Button1->click();
  });
  BitPrmDialog(words.data(), 1, 16, 0, 40, "", "", "");
  EXPECT_EQ(0xFFFF, words[0]);
  EXPECT_EQ(0xBEEF, words[1]);

  // A negative count makes no buttons and OK changes nothing.
  WhenShown<TBitPrmForm>([](TBitPrmForm* f) {
    EXPECT_EQ(0, ButtonsOf(f));
    f->Button1->click();
  });
  BitPrmDialog(words.data(), 1, 16, 10, 2, "", "", "");
  EXPECT_EQ(0xFFFF, words[0]);
}
