// The one-line input box and the add-program dialog.
#include <QLabel>
#include <QPushButton>
#include <QRadioButton>
#include <cstring>
#include <string>

#include "dialogs/boundededit.h"
#include "dialogs/dialogexports.h"
#include "dialogs/inputqueryform.h"
#include "dialogs/treeaddform.h"
#include "common/messages.h"
#include "tests/dialogs/dialogfixture.h"

using kdtq::test::Sjis;

namespace {
class InputQuery : public DialogTest {};
class TreeAdd : public DialogTest {};

// A buffer as callers hand it, with a guard after it.
struct Buffer {
  // Both members are char arrays, so no padding lies between them and the first byte written past
  // the text lands in the guard.
  char text[kDialogTextBytes];
  char guard[16];
  explicit Buffer(const std::string& s) {
    // The whole object gets the guard pattern first; strncpy then fills the text up to its last
    // byte but one, padding a short string with zeros. The last byte still holds the pattern, so
    // the terminator has to be set by hand.
    std::memset(this, 0x5A, sizeof(*this));
    std::strncpy(text, s.c_str(), sizeof(text) - 1);
    text[sizeof(text) - 1] = 0;
  }
  bool GuardIntact() const {
    for (char c : guard)
      if (c != 0x5A) return false;
    return true;
  }
};
}  // namespace

// Only the return value tells OK from Cancel here, because the edited text is copied into the
// caller's buffer either way. A caller that needs the old text after a Cancel must keep its own
// copy.
TEST_F(InputQuery, CancelStillCopiesTheEditedTextAndReturnsFalse) {
  Buffer value("P0001");
  WhenShown<TInputQueryForm>([](TInputQueryForm* f) {
    EXPECT_EQ("Caption", f->windowTitle());
    EXPECT_EQ("Prompt", f->Label1->text());
    EXPECT_EQ("P0001", f->Edit1->text());
    f->Edit1->setText("XR0010");
    f->CancelButton->click();
  });
  EXPECT_FALSE(InputQueryJE("Caption", "Prompt", value.text));
  EXPECT_STREQ("XR0010", value.text);

  WhenShown<TInputQueryForm>([](TInputQueryForm* f) {
    f->Edit1->setText("YR0002");
    f->OkButton->click();
  });
  EXPECT_TRUE(InputQueryJE("Caption", "Prompt", value.text));
  EXPECT_STREQ("YR0002", value.text);
}

TEST_F(InputQuery, LongTextComesBackAs255BytesWithATerminator) {
  // 300 characters typed: the edit keeps 255 bytes, the buffer never overflows.
  Buffer value("");
  WhenShown<TInputQueryForm>([](TInputQueryForm* f) {
    f->Edit1->setText(QString(300, 'a'));
    f->OkButton->click();
  });
  EXPECT_TRUE(InputQueryE("c", "p", value.text));
  EXPECT_EQ(255u, std::strlen(value.text));
  EXPECT_TRUE(value.GuardIntact());

  // Double-byte characters are never cut: 127 of them fill 254 bytes.
  WhenShown<TInputQueryForm>([](TInputQueryForm* f) {
    // Each of these characters takes two bytes in code page 932, so 127 make 254 and one more
    // would need 256, above the limit of 255. The edit cuts the text as it is set, before OK is
    // clicked.
    f->Edit1->setText(QString(200, QChar(0x3042)));  // あ
    EXPECT_EQ(127, f->Edit1->text().size());
    f->OkButton->click();
  });
  EXPECT_TRUE(InputQueryJ("c", "p", value.text));
  EXPECT_EQ(254u, std::strlen(value.text));
  EXPECT_EQ(Sjis("あ"), std::string(value.text, 2));
  EXPECT_TRUE(value.GuardIntact());
}

TEST_F(InputQuery, ButtonTextsComeFromTheMessagesOnceAndSurviveTheirRelease) {
  Buffer value("");
  WhenShown<TInputQueryForm>([](TInputQueryForm* f) {
    EXPECT_EQ("OK", f->OkButton->text());
    EXPECT_EQ("Cancel", f->CancelButton->text());
    f->CancelButton->click();
  });
  // The result does not matter here. The call makes sure that the button texts have been fetched
  // before the messages are released below.
  InputQueryJE("c", "p", value.text);
  // Messages released and the language changed: the library keeps its texts.
  UseLanguage(false);
  FreeMsgFiles();
  WhenShown<TInputQueryForm>([](TInputQueryForm* f) {
    EXPECT_EQ("Cancel", f->CancelButton->text());
    f->CancelButton->click();
  });
  InputQueryJE("c", "p", value.text);
  // The fixed forms.
  WhenShown<TInputQueryForm>([](TInputQueryForm* f) {
    // The language setting is the same as for the call just above, so the different Cancel text
    // comes from the function that opened the form.
    EXPECT_EQ(QString::fromUtf8("ｷｬﾝｾﾙ"), f->CancelButton->text());
    f->CancelButton->click();
  });
  InputQueryJ("c", "p", value.text);
}

TEST(BoundedText, FitsWholeCharactersOnly) {
  const std::string a = Sjis("あ");
  EXPECT_EQ("abc", FitCp932("abc", 3));
  EXPECT_EQ("ab", FitCp932("abc", 2));
  // The string is three bytes long and a limit of 2 falls inside the double-byte character, so the
  // whole character is dropped and one byte remains.
  EXPECT_EQ("a", FitCp932("a" + a, 2));
  EXPECT_EQ("a" + a, FitCp932("a" + a, 3));
  EXPECT_EQ("", FitCp932("abc", 0));
}

TEST_F(TreeAdd, PresetsChoiceAndReturnsTarget) {
  struct Case {
    int kind;
    bool second;
    int result;
  };
  // Of these kinds only 3 opens with the second task chosen. OK without touching the choice
  // returns 2 for kinds 0 and 2, 3 for kind 3, and 4 for kind 4, although the second button is not
  // checked there either.
  for (const Case& c : {Case{2, false, 2}, Case{0, false, 2}, Case{3, true, 3}, Case{4, false, 4}}) {
    Buffer name("Main");
    WhenShown<TTreeAddForm>([c](TTreeAddForm* f) {
      EXPECT_EQ("Title", f->windowTitle());
      EXPECT_EQ(c.second, f->T2RadioButton->isChecked());
      EXPECT_FALSE(f->SRadioButton->isVisible());
      EXPECT_EQ("Add to task 1", f->T1RadioButton->text());
      EXPECT_EQ(f->Edit1, f->focusWidget());
      f->Edit1->setText("Pump");
      f->Button1->click();
    });
    EXPECT_EQ(c.result, TreeAddDialog(c.kind, name.text, "Title")) << c.kind;
    EXPECT_STREQ("Pump", name.text);
  }
}

// Unlike the input box, this dialog writes the name only on OK. Cancel returns 0, which is
// distinct from the targets 2, 3 and 4.
TEST_F(TreeAdd, CancelReturnsZeroAndLeavesTheName) {
  Buffer name("Main");
  WhenShown<TTreeAddForm>([](TTreeAddForm* f) {
    f->Edit1->setText("Other");
    f->Button2->click();
  });
  EXPECT_EQ(0, TreeAddDialog(3, name.text, "Title"));
  EXPECT_STREQ("Main", name.text);

  // A long name is bounded as in the input box.
  WhenShown<TTreeAddForm>([](TTreeAddForm* f) {
    f->Edit1->setText(QString(400, 'n'));
    f->Button1->click();
  });
  EXPECT_EQ(2, TreeAddDialog(2, name.text, "Title"));
  EXPECT_EQ(255u, std::strlen(name.text));
  EXPECT_TRUE(name.GuardIntact());
}

TEST(DialogExports, RelayTrendSettingsReturnAtOnce) {
  DialogTestApp();
  // No action is queued to close a form, so the call has to come back by itself, and with a null
  // table there are no records it could work on.
  TrendSetDialogRelay("prog", nullptr);
  EXPECT_EQ(nullptr, QApplication::activeModalWidget());
}
