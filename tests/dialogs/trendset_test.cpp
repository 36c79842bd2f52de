// The trend channel set-up on the caller's 16 records.
#include <QCheckBox>
#include <QColorDialog>
#include <QComboBox>
#include <QImage>
#include <QLineEdit>
#include <QPushButton>
#include <QTabWidget>
#include <QTest>
#include <array>
#include <cstring>
#include <set>
#include <string>

#include "platform/inifile.h"

#include "common/monitoritem.h"
#include "dialogs/dialogexports.h"
#include "dialogs/trendsetform.h"
#include "painter/colorvalue.h"
#include "tests/dialogs/dialogfixture.h"

namespace {
class TrendSet : public DialogTest {
 protected:
  using Table = std::array<MonitorItemRecord, 16>;
  // Channels with every byte set: a pattern, then realistic fields.
  static Table Sample() {
    Table t;
    auto* bytes = reinterpret_cast<uint8_t*>(t.data());
    // Steps of 7 make neighbouring bytes differ, wrapping after i = 36, where 36 * 7 + 3 = 255. A
    // byte that the dialog changes or moves by mistake then shows in a comparison of the whole
    // table.
    for (size_t i = 0; i < sizeof(Table); ++i) bytes[i] = static_cast<uint8_t>(i * 7 + 3);
    for (int c = 0; c < 16; ++c) {
      MonitorItemRecord& r = t[c];
      std::memset(r.name, 0, sizeof(r.name));
      std::strcpy(r.name, c < 8 ? "iw00A0" : "XR0010");
      // The last character numbers the channel within its group of eight: record 1 is iw00A1 and
      // record 10, the third relay, is XR0012.
      r.name[5] = static_cast<char>('0' + c % 8);
      r.upper = 100.5f + c;
      // Most of these values have no short decimal form, and for channel 0 the product is negative
      // zero. A byte comparison sees the sign bit, so a limit must come back from its text bit for
      // bit.
      r.lower = -0.1f * c;
      std::memset(r.comment, 0, sizeof(r.comment));
      std::strcpy(r.comment, c % 2 ? "Speed ref" : "");
      // The flag is inverted against the check box: 0 shows as checked, 1 as unchecked.
      r.read = static_cast<uint8_t>(c % 3 == 0 ? 0 : 1);
      // The colour keeps red in its lowest byte, so remainders 0, 1 and 2 give blue, green and
      // red.
      r.penColour = 0x00FF0000u >> (c % 3 * 8);
    }
    return t;
  }
};
}  // namespace

TEST(TrendSetTexts, LimitsReadAsCDecimalNumbers) {
  struct Case {
    const char* text;
    float value;
  };
  // Leading blanks, a sign and an exponent are accepted, reading stops at the first character that
  // does not fit, and a text without a number gives 0.
  for (const Case& c : {Case{"", 0.0f}, Case{"abc", 0.0f}, Case{"12.5", 12.5f}, Case{" -3", -3.0f},
                        Case{"+7e2", 700.0f}, Case{"1.5kg", 1.5f}}) {
    EXPECT_EQ(c.value, TrendLimitFromText(c.text)) << c.text;
  }
  // The comparison is exact, so the text must carry enough digits to give back the same float; a
  // rounded display text would fail.
  for (float v : {0.1f, -123.456f, 1e-7f, 3.4e38f, 0.0f})
    EXPECT_EQ(v, TrendLimitFromText(TrendLimitText(v))) << v;
  EXPECT_EQ(-1, FirstNonHexDigit("09aF"));
  EXPECT_EQ(1, FirstNonHexDigit("1G"));
  EXPECT_EQ(-1, FirstNonHexDigit("00000Z"));  // five characters looked at
}

TEST_F(TrendSet, OkWithoutChangesKeepsEveryByteButTheClearedOnes) {
  Table t = Sample();
  Table expected = t;
  // OK clears this field in all sixteen records, and it is the only difference allowed.
  for (auto& r : expected) r.valueType = 0;
  WhenShown<TTrendSetForm>([](TTrendSetForm* f) {
    EXPECT_EQ("Trend display settings", f->windowTitle());
    EXPECT_EQ("iw", f->RComboBox[0]->currentText());
    // The name is split after its two-letter kind, and the rest is the address. Relay rows begin
    // at record 8, so row 2 below shows record 10.
    EXPECT_EQ("00A0", f->REdit[0]->text());
    EXPECT_EQ("XR", f->SComboBox[2]->currentText());
    EXPECT_TRUE(f->RCheckBox[0]->isChecked());
    EXPECT_FALSE(f->RCheckBox[1]->isChecked());
    EXPECT_GT(f->RComboBox[0]->count(), 0);
    f->Button1->click();
  });
  TrendSetDialog("prog", t.data());
  EXPECT_EQ(0, std::memcmp(expected.data(), t.data(), sizeof(Table)));
}

// The register and relay pages are named in the user's language.
TEST_F(TrendSet, PagesAreNamedInTheUsersLanguage) {
  for (bool english : {true, false}) {
    UseLanguage(english);
    Table t = Sample();
    QStringList tabs;
    WhenShown<TTrendSetForm>([&](TTrendSetForm* f) {
      for (int i = 0; i < f->PageControl1->count(); ++i) tabs << f->PageControl1->tabText(i);
      f->Button2->click();
    });
    TrendSetDialog("prog", t.data());
    if (english) {
      EXPECT_EQ((QStringList{"Register", "Relay"}), tabs);
    } else {
      EXPECT_EQ((QStringList{QString::fromUtf8("レジスタ"), QString::fromUtf8("リレー")}), tabs);
    }
  }
}

TEST_F(TrendSet, ApplyWritesTheFieldsAndCancelKeepsWhatWasApplied) {
  Table t = Sample();
  // This copy gives the values that fields left alone must still have after Apply and Cancel.
  const Table before = t;
  WhenShown<TTrendSetForm>([](TTrendSetForm* f) {
    f->RComboBox[1]->setEditText("mr");
    f->REdit[1]->setText("0002");
    // An empty limit is read as 0, not as "leave unchanged".
    f->MaxEdit[1]->setText("");
    f->MinEdit[1]->setText("-2.5");
    f->RCheckBox[1]->setChecked(true);
    f->CmtEdit[1]->setText(QString::fromUtf8("あいうえおかきくけこ"));  // 20 bytes
    f->SCheckBox[0]->setChecked(false);
    // Button3 writes the fields to the table and leaves the form open, so the edit after it is
    // lost on Cancel while these stay.
    f->Button3->click();
    f->REdit[2]->setText("FFFF");  // not applied
    f->Button2->click();
  });
  TrendSetDialog("prog", t.data());
  EXPECT_STREQ("mr0002", t[1].name);
  EXPECT_EQ(0.0f, t[1].upper);
  EXPECT_EQ(-2.5f, t[1].lower);
  EXPECT_EQ(0, t[1].read);
  EXPECT_EQ(16u, std::strlen(t[1].comment));  // 17 bytes would cut a character: 8 of them
  EXPECT_EQ(1, t[8].read);
  EXPECT_EQ(before[8].upper, t[8].upper);  // relay limits untouched
  EXPECT_STREQ(before[2].name, t[2].name);
}

TEST_F(TrendSet, AddressWithALetterBeyondFWarnsOnceAtIt) {
  Table t = Sample();
  WhenShown<TTrendSetForm>([this](TTrendSetForm* f) {
    f->REdit[0]->clear();
    // Key events are sent as from a user. The digit brings no box; the G, at index 1, brings one.
    QTest::keyClicks(f->REdit[0], "1");
    EXPECT_TRUE(boxes.boxes().empty());
    QTest::keyClicks(f->REdit[0], "G");
    EXPECT_EQ(1u, boxes.boxes().size());
    EXPECT_EQ("1G", f->REdit[0]->text());  // kept as typed
    f->Button2->click();
  });
  TrendSetDialog("prog", t.data());
  // Counting again after the dialog has closed shows that Cancel adds no second warning for the
  // bad address.
  ASSERT_EQ(1u, boxes.boxes().size());
  EXPECT_EQ("Enter the address in hexadecimal (0 to 9, A to F).", boxes.boxes()[0].text);
}

TEST_F(TrendSet, ColourButtonsPaintAndSetTheChannelColour) {
  Table t = Sample();
  t[3].penColour = 0x000000FF;   // red
  t[12].penColour = 0x00FF0000;  // blue
  TTrendSetForm f;
  // The form works directly on this table, which must therefore outlive it.
  f.SetTable("", t.data());
  f.show();
  QApplication::processEvents();
  const QImage reg = f.RegColour[3]->grab().toImage();
  EXPECT_EQ(QColor(255, 0, 0), reg.pixelColor(14, 14));
  // The relay page has to be in front before its button is grabbed. Its row 4 belongs to record 8
  // + 4 = 12.
  f.PageControl1->setCurrentIndex(1);
  QApplication::processEvents();
  const QImage rly = f.RlyColour[4]->grab().toImage();
  EXPECT_EQ(QColor(0, 0, 255), rly.pixelColor(14, 14));

  // The timer is set before the click because the click does not return until the colour dialog
  // closes; the timer then fires inside that dialog's event loop.
  QTimer::singleShot(0, []() {
    auto* d = dynamic_cast<QColorDialog*>(QApplication::activeModalWidget());
    ASSERT_NE(nullptr, d);
    d->setCurrentColor(QColor(0, 128, 0));
    d->accept();
  });
  f.RlyColour[4]->click();
  // Neither OK nor Apply was clicked on the form: the chosen colour goes into the record at once.
  EXPECT_EQ(static_cast<uint32_t>(ColorToValue(QColor(0, 128, 0))), t[12].penColour);
  f.close();
}

TEST_F(TrendSet, InstalledKindsAreAreasOfTheCodeTable) {
  for (const char* lang : {"Ini/", "Inie/"}) {
    kdtq::IniFile codes(home.Path(std::string(lang) + "CCODE.INI"));
    std::set<std::string> areas;
    // The area is the part of the value before its first comma, or the whole value if it has none.
    // The set drops repeats, so the count below is 1 or 0.
    for (const auto& [key, value] : codes.ReadSectionValues("mm_nm"))
      if (key != "struct") areas.insert(value.substr(0, value.find(',')));
    ASSERT_GT(areas.size(), 20u) << lang;
    kdtq::IniFile main(home.Path(std::string(lang) + "NOLTQV.INI"));
    for (const char* section : {"TrendResister", "TrendRelay"}) {
      const auto kinds = main.ReadSection(section);
      // The minimum also keeps the loop below from passing on an empty section.
      EXPECT_GE(kinds.size(), 8u) << lang << section;
      for (const std::string& k : kinds) EXPECT_EQ(1u, areas.count(k)) << lang << section << " " << k;
    }
  }
}
