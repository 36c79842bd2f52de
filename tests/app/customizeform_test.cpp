// Shortcut customisation of the popup-menu entries.
#include <QAction>
#include <QComboBox>
#include <QCoreApplication>
#include <QMenu>
#include <QPushButton>
#include <QTreeWidget>
#include <QTest>

#include <utility>

#include "app/main/customizeform.h"
#include "app/main/mainform.h"
#include "app/shared/mnemonic.h"
#include "app/shared/seams.h"
#include "common/programsettings.h"
#include "platform/atomicfile.h"
#include "platform/inifile.h"
#include "tests/app/projectfixture.h"

namespace {
// An entry of the editor's popup (the form's own, or one added like the items
// the circuit editor makes from its files), captioned "<name> entry".
QAction* PopupItem(TMainForm* f, const char* name) {
  // An entry the form already has is reused, so a name is not added twice.
  QAction* a = f->findChild<QAction*>(name);
  if (!a) {
    // The form is the parent and owns the entry; adding an action to a menu does not pass
    // ownership on.
    a = new QAction(f);
    a->setObjectName(name);
    f->PopupMenuEdit->addAction(a);
  }
  a->setText(QString(name) + " entry");
  return a;
}

// Replaces the whole file, which holds the shortcuts on offer and the entries to list. It has to
// be written before the window is opened.
void WriteCustomizeIni(const std::string& text) { kdtq::test::WriteFile(CustomizeIniPath(), text); }

std::string UserPopup(const char* name, const char* def = "<none>") {
  kdtq::IniFile* u = UserIniObject();
  return u ? u->ReadString("PopUpMenu", name, def) : std::string(def);
}

// Opens the window the way the program does, through the seam, and then finds it by object name
// among the form's children. The checks here do not stop the test, so callers assert on the
// pointer.
TCustomizeForm* OpenWindow(TMainForm* f) {
  InstallCustomizeSeam();
  EXPECT_EQ(0, seam::Run(seam::kCustomize, nullptr));
  auto* w = f->findChild<TCustomizeForm*>("CustomizeForm");
  EXPECT_NE(nullptr, w);
  return w;
}

QStringList Column(QTreeWidget* list, int c) {
  QStringList out;
  for (int i = 0; i < list->topLevelItemCount(); ++i) out << list->topLevelItem(i)->text(c);
  return out;
}

// Selecting from code does not count as a user's pick in Qt, so the click handler is called by
// hand. The pick goes to the row that is current in the list, which has to be chosen first.
void Pick(TCustomizeForm* w, const QString& text) {
  w->ComboBox1->setCurrentIndex(w->ComboBox1->findText(text));
  w->ComboBox1Click();
}
}  // namespace

TEST_F(ProjectCycle, PopupShortcutsAreAppliedOnlyForTheirTwoForms) {
  auto f = Start();
  // The first two texts are accepted: Ctrl, or Ctrl and Alt, with one capital letter. A small
  // letter, Shift alone, an empty text and two letters leave the entry without a shortcut.
  struct Case {
    const char* name;
    const char* text;
    QKeySequence expected;
  } cases[] = {
      {"LineTo", "Ctrl+A", QKeySequence(Qt::CTRL | Qt::Key_A)},
      {"Select", "Ctrl+Alt+Z", QKeySequence(Qt::CTRL | Qt::ALT | Qt::Key_Z)},
      {"Cut", "Ctrl+a", QKeySequence()},
      {"Copy", "Shift+A", QKeySequence()},
      {"Paste", "", QKeySequence()},
      {"Cancel", "Ctrl+AB", QKeySequence()},
  };
  for (const Case& c : cases) {
    // Each entry starts with Ctrl+Q, so the rejected texts show that the old shortcut is cleared
    // and not merely left alone.
    PopupItem(f.get(), c.name)->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_Q));
    UserIniObject()->WriteString("PopUpMenu", c.name, c.text);
  }
  ApplyPopupMenuShortcuts(f.get());
  for (const Case& c : cases) EXPECT_EQ(c.expected, PopupItem(f.get(), c.name)->shortcut()) << c.name;
  // The key works while the window is active and the popup is not shown.
  QAction* line = PopupItem(f.get(), "LineTo");
  line->setEnabled(true);
  int triggered = 0;
  QObject::connect(line, &QAction::triggered, f.get(), [&triggered] { ++triggered; });
  f->show();
  f->activateWindow();
  // A shortcut reaches its action only in an active window, so the key is sent after the wait.
  ASSERT_TRUE(QTest::qWaitForWindowActive(f.get()));
  QTest::keyClick(f.get(), Qt::Key_A, Qt::ControlModifier);
  EXPECT_EQ(1, triggered);
  ApplyPopupMenuShortcuts(f.get());  // applied again: the window holds each entry once
  EXPECT_EQ(1, f->actions().count(line));
}

TEST_F(ProjectCycle, CustomizeWindowListsEntriesAndStoresPickedShortcuts) {
  auto f = Start();
  PopupItem(f.get(), "LineTo");
  PopupItem(f.get(), "Copy");
  WriteCustomizeIni(
      "[ShortCutKeyList]\nk0=\nk1=Ctrl+B\nk2=Ctrl+Alt+C\n"
      "[PopUpMenu]\nLineTo=\nNoSuchItem=\nCBEPrjOpen=\nCopy=\n");
  // The blanks around the stored text must not show in the list or keep it from matching an
  // offered shortcut.
  UserIniObject()->WriteString("PopUpMenu", "Copy", " Ctrl+Alt+C ");
  TCustomizeForm* w = OpenWindow(f.get());
  ASSERT_NE(nullptr, w);
  // Names that are no menu item (unknown, a tool button) get no row.
  EXPECT_EQ(QStringList({"LineTo entry", "Copy entry"}), Column(w->ListView1, 0));
  EXPECT_EQ(QStringList({"", "Ctrl+Alt+C"}), Column(w->ListView1, 1));
  // The empty k0 counts as a choice too, next to the two shortcuts.
  EXPECT_EQ(3, w->ComboBox1->count());
  EXPECT_EQ("", UserPopup("LineTo"));  // opening wrote the missing entry empty
  w->ListView1->setCurrentItem(w->ListView1->topLevelItem(0));
  Pick(w, "Ctrl+B");
  EXPECT_EQ("Ctrl+B", w->ListView1->topLevelItem(0)->text(1).toStdString());
  w->ListView1->setCurrentItem(w->ListView1->topLevelItem(1));
  // Moving to a row shows that row's shortcut in the box.
  EXPECT_EQ("Ctrl+Alt+C", w->ComboBox1->currentText().toStdString());
  w->ComboBox1->setEditText("Ctrl+Q");  // typed, never picked, selection not moved: not stored
  w->OKButton->click();
  // The window is deleted later, through a posted event. Sending those events here makes the
  // lookup below see it gone without running an event loop.
  QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
  EXPECT_EQ(nullptr, f->findChild<TCustomizeForm*>("CustomizeForm"));
  EXPECT_EQ("Ctrl+B", UserPopup("LineTo"));
  EXPECT_EQ("Ctrl+Alt+C", UserPopup("Copy"));
  // OK also puts the shortcuts on the menu entries at once, not only in the settings.
  EXPECT_EQ(QKeySequence(Qt::CTRL | Qt::Key_B), PopupItem(f.get(), "LineTo")->shortcut());
  EXPECT_EQ(QKeySequence(Qt::CTRL | Qt::ALT | Qt::Key_C), PopupItem(f.get(), "Copy")->shortcut());
  EXPECT_TRUE(boxes.boxes().empty());
}

TEST_F(ProjectCycle, CustomizeCancelStoresNothingAndWriteErrorsAreTold) {
  auto f = Start();
  PopupItem(f.get(), "LineTo");
  WriteCustomizeIni("[ShortCutKeyList]\nk1=Ctrl+B\n[PopUpMenu]\nLineTo=\n");
  TCustomizeForm* w = OpenWindow(f.get());
  ASSERT_NE(nullptr, w);
  w->ListView1->setCurrentItem(w->ListView1->topLevelItem(0));
  Pick(w, "Ctrl+B");
  w->CancelButton->click();
  QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
  EXPECT_EQ("", UserPopup("LineTo"));
  EXPECT_TRUE(PopupItem(f.get(), "LineTo")->shortcut().isEmpty());
  // A file that cannot be written: the box is shown, the window still closes.
  w = OpenWindow(f.get());
  ASSERT_NE(nullptr, w);
  w->ListView1->setCurrentItem(w->ListView1->topLevelItem(0));
  Pick(w, "Ctrl+B");
  // Set only after the window is open, since opening may write missing entries itself and would
  // use up the one failure meant for OK.
  kdtq::AtomicFileWriter::FailNextWriteForTest();
  w->OKButton->click();
  QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
  EXPECT_EQ(1u, boxes.boxes().size());
  EXPECT_EQ(nullptr, f->findChild<TCustomizeForm*>("CustomizeForm"));
}

// Captions shown as plain text: the mnemonic marker goes, in either form.
TEST(MenuCaptions, LoseTheirMnemonicMarkers) {
  // A single marker is dropped, a doubled one becomes one real "&", and a bracketed "(&L)" goes as
  // a whole. In "A&&&B" the first two give "&" and the third marks the B, so "A&B" is left.
  const std::pair<const char*, const char*> cases[] = {
      {"&Line", "Line"},           {"Cu&t", "Cut"},         {"罫線(&L)", "罫線"},
      {"切り取り(&T)", "切り取り"}, {"Save && close", "Save & close"}, {"A&&&B", "A&B"},
      {"Trend", "Trend"},          {"ends in &", "ends in "}};
  for (const auto& [caption, plain] : cases)
    EXPECT_EQ(QString::fromUtf8(plain), WithoutMnemonic(QString::fromUtf8(caption))) << caption;
}
