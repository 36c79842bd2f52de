/*
 * Works the communication settings window through its own widgets and checks what it shows, what
 * reaches the registry and which message boxes appear. The fixture fills a test home and the
 * registry first, because the window reads them when it is shown; a test then overrides single
 * values, shows the window, changes widgets and reads the registry back. Index checks add the
 * number of serial ports found on the running machine, since these head the port list. The last
 * test needs no window and runs the port search on a made-up device directory.
 */
#include "app/drivelink/commsettingsform.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QKeyEvent>
#include <QTimer>

#include <cstdio>

#include "platform/registry.h"
#include "tests/drivelink/regvalues.h"
#include "tests/support/testenv.h"

namespace kdtq::test {
namespace {

// Created on first use and never deleted, so the tests share the one QApplication that Qt allows.
// argc and argv are static because Qt keeps referring to them for the application's lifetime.
QApplication* App() {
  static int argc = 1;
  static char arg0[] = "drivelink_tests";
  static char* argv[] = {arg0, nullptr};
  static QApplication* app = new QApplication(argc, argv);
  return app;
}

void Key(QWidget* w, int key) {
  QKeyEvent press(QEvent::KeyPress, key, Qt::NoModifier);
  QApplication::sendEvent(w, &press);
}

std::string RegString(const char* name) {
  std::string v = "<none>";
  reg::ReadString(reg::kProgramKey, name, v);
  return v;
}

// Members are built before the constructor body runs, so home stands when the registry is filled;
// App() comes ahead of any widget. Without an override a test sees 19200, 100 and English (EIGO
// 1).
class CommSettings : public ::testing::Test {
 protected:
  CommSettings() {
    App();
    home.WriteStandardRegistry(true);
    reg::WriteInt(reg::kProgramKey, "Band", 19200);
    reg::WriteInt(reg::kProgramKey, "TimeOut", 100);
    reg::WriteInt(reg::kProgramKey, "EIGO", 1);
  }
  // A new window shown as the command shows it (modeless here, so the test
  // can work it).
  std::unique_ptr<TForm6> Show() {
    auto f = std::make_unique<TForm6>();
    f->show();
    QApplication::processEvents();
    return f;
  }
  int Ports() const { return static_cast<int>(PresentSerialPorts().size()); }

  TestHome home;
  MessageBoxRecorder boxes;
};

TEST_F(CommSettings, ShowsTheStoredSettings) {
  reg::WriteString(reg::kProgramKey, "COM", "COM12");
  reg::WriteInt(reg::kProgramKey, "TimeOut", 40);
  auto f = Show();
  EXPECT_EQ(f->objectName(), "Form6");
  EXPECT_EQ(f->ComboBox3->currentText(), "COM12");
  // Present devices come first, then COM1 to COM256. With 2 devices COM12 is at 2 + 11 = 13, the
  // count is 258 and COM256 is last at 257.
  EXPECT_EQ(f->ComboBox3->currentIndex(), Ports() + 11);
  EXPECT_EQ(f->ComboBox3->count(), Ports() + 256);
  EXPECT_EQ(f->ComboBox3->itemText(Ports() + 255), "COM256");
  // A time-out below the minimum shows and is stored as 100.
  EXPECT_EQ(f->Edit1->text(), "100");
  EXPECT_EQ(RegInt("TimeOut"), 100);
  EXPECT_EQ(f->ComboBox1->currentText(), "19200");
  EXPECT_FALSE(f->ComboBox1->isEnabled());
  EXPECT_EQ(f->ComboBox2->currentIndex(), 1);
  EXPECT_FALSE(f->Button1->isEnabled());
  EXPECT_EQ(f->Panel4->text(), "Communication settings");
  EXPECT_EQ(f->Button3->text(), "Close");
}

TEST_F(CommSettings, ApplyStoresAllThreeOnlyAfterAChange) {
  reg::WriteString(reg::kProgramKey, "COM", "COM1");
  reg::WriteInt(reg::kProgramKey, "Band", 12345);  // no entry of the list
  auto f = Show();
  EXPECT_EQ(f->ComboBox1->currentText(), "19200");
  EXPECT_FALSE(f->Button1->isEnabled());
  f->ComboBox3->setCurrentIndex(Ports() + 2);
  EXPECT_TRUE(f->Button1->isEnabled());
  f->Button1->click();
  EXPECT_EQ(RegString("COM"), "COM3");
  // The rate shown is what gets stored, so the unlisted 12345 is replaced by 19200 although only
  // the port was changed.
  EXPECT_EQ(RegInt("Band"), 19200);
  EXPECT_EQ(RegInt("TimeOut"), 100);
  EXPECT_FALSE(f->Button1->isEnabled());
  EXPECT_TRUE(boxes.boxes().empty());

  // The time-out as typed, within the up-down's range or not.
  f->Edit1->setText("1500");
  EXPECT_TRUE(f->Button1->isEnabled());
  f->Button1Click();
  EXPECT_EQ(RegInt("TimeOut"), 1500);
  // The up-down and the arrow keys step within 100 to 1000.
  f->UpDown1->Step(1);
  // A step from 1500 does not give 1501; it is pulled back to the upper limit.
  EXPECT_EQ(f->Edit1->text(), "1000");
  f->Edit1->setText("100");
  Key(f->Edit1, Qt::Key_Down);
  EXPECT_EQ(f->Edit1->text(), "100");
  Key(f->Edit1, Qt::Key_Up);
  EXPECT_EQ(f->Edit1->text(), "101");
}

TEST_F(CommSettings, ARefusedApplyStoresNothing) {
  reg::WriteString(reg::kProgramKey, "COM", "COM2");
  reg::WriteInt(reg::kProgramKey, "Band", 9600);
  reg::WriteInt(reg::kProgramKey, "TimeOut", 300);
  auto f = Show();
  // This choice, COM5, is valid on its own, but no value may be left changed when one of the texts
  // is refused.
  f->ComboBox3->setCurrentIndex(Ports() + 4);
  f->Edit1->setText("1x0");
  f->Button1Click();
  EXPECT_EQ(RegString("COM"), "COM2");
  EXPECT_EQ(RegInt("Band"), 9600);
  EXPECT_EQ(RegInt("TimeOut"), 300);
  ASSERT_EQ(boxes.boxes().size(), 1u);
  EXPECT_NE(boxes.boxes()[0].text.find("whole number"), std::string::npos);
  EXPECT_TRUE(f->Button1->isEnabled());
  // A port text that names no device.
  boxes.Clear();
  // A good time-out leaves the port text as the only cause of this refusal.
  f->Edit1->setText("200");
  f->ComboBox3->setEditText("COM");
  f->Button1Click();
  EXPECT_EQ(RegString("COM"), "COM2");
  EXPECT_EQ(RegInt("TimeOut"), 300);
  EXPECT_EQ(boxes.boxes().size(), 1u);
}

TEST_F(CommSettings, PortsNotInTheListAndMissingTexts) {
  // A stored port the list lacks goes on top; so does one without a number.
  reg::WriteString(reg::kProgramKey, "COM", "/dev/pts/77");
  auto f = Show();
  EXPECT_EQ(f->ComboBox3->currentIndex(), 0);
  EXPECT_EQ(f->ComboBox3->currentText(), "/dev/pts/77");
  f->hide();
  reg::WriteString(reg::kProgramKey, "COM", "COMx");
  // Removed between two showings: the captions are looked up at each show, not only when the
  // window is made.
  std::remove(home.Path("Inie/ConIndicateMsg.smg").c_str());
  f->show();
  QApplication::processEvents();
  EXPECT_EQ(f->ComboBox3->currentText(), "COMx");
  // The entry added by the first showing stays and moves down one place.
  EXPECT_EQ(f->ComboBox3->itemText(1), "/dev/pts/77");
  // Without the caption file the design texts stand.
  EXPECT_EQ(f->Panel4->text(), QString::fromUtf8("通信設定"));
  EXPECT_EQ(f->Button1->text(), QString::fromUtf8("適用"));
  // No stored port: COM1.
  f->hide();
  reg::DeleteValue(reg::kProgramKey, "COM");
  f->show();
  QApplication::processEvents();
  EXPECT_EQ(f->ComboBox3->currentText(), "COM1");
}

TEST_F(CommSettings, JapaneseCaptionsAndTheLanguageChoice) {
  home.WriteStandardRegistry(false);
  reg::WriteInt(reg::kProgramKey, "EIGO", 0);
  auto f = Show();
  EXPECT_EQ(f->ComboBox2->currentIndex(), 0);
  EXPECT_EQ(f->Label2->text(), QString::fromUtf8("タイムアウト時間"));
  EXPECT_EQ(f->Panel3->text(), QString::fromUtf8("表示言語設定"));
  EXPECT_EQ(f->windowTitle(), QString::fromUtf8("通信設定"));
  // Choosing English is answered in the language the windows speak now.
  f->ComboBox2->setCurrentIndex(1);
  f->Button2->click();
  ASSERT_EQ(boxes.boxes().size(), 1u);
  EXPECT_EQ(boxes.boxes()[0].text, Sjis("言語を切り替えるには再起動してください。"));
  // The choice itself is not stored here.
  EXPECT_EQ(RegInt("EIGO"), 0);
}

TEST_F(CommSettings, EnglishTitleAndTheLanguageChoice) {
  auto f = Show();
  EXPECT_EQ(f->windowTitle(), "Communication");
  f->ComboBox2->setCurrentIndex(0);
  f->Button2->click();
  ASSERT_EQ(boxes.boxes().size(), 1u);
  EXPECT_EQ(boxes.boxes()[0].text, "Please restart the program to change the language.");
  EXPECT_EQ(RegInt("EIGO"), 1);
}

TEST_F(CommSettings, OneWindowKeptForTheProgramsEnd) {
  QWidget owner;
  TForm6* f = CommSettingsForm(&owner);
  EXPECT_EQ(CommSettingsForm(&owner), f);
  // Shown modally, closed by its Close button: hidden, not freed, its language
  // choice still there for the main window to store.
  QTimer::singleShot(0, f, [f]() {
    // Runs inside the modal loop. It has to be queued beforehand, since ShowCommSettings returns
    // only once the window is closed.
    f->ComboBox2->setCurrentIndex(0);
    f->Button3->click();
  });
  EXPECT_EQ(ShowCommSettings(&owner), 0);
  EXPECT_FALSE(f->isVisible());
  bool listed = false;
  for (QWidget* w : QApplication::topLevelWidgets())
    if (w->objectName() == "Form6" && w->findChild<QComboBox*>("ComboBox2") == f->ComboBox2) listed = true;
  EXPECT_TRUE(listed);
  EXPECT_EQ(f->ComboBox2->currentIndex(), 0);
}

TEST(SerialPortList, PresentDevicesFirstInNumberOrder) {
  TestHome home(false);
  const std::string tty = home.Path("tty/");
  // Builds one entry of a directory laid out like /sys/class/tty. A null type leaves the type file
  // out, which is not the same as type 0.
  auto port = [&](const std::string& name, bool device, const char* type) {
    WriteFile(tty + name + "/dev", "4:64\n");
    if (device) WriteFile(tty + name + "/device/uevent", "");
    if (type) WriteFile(tty + name + "/type", type);
  };
  port("ttyS1", true, "0\n");  // no UART behind it
  port("ttyS10", true, "4\n");
  port("ttyS2", true, "4\n");
  port("ttyUSB1", true, nullptr);
  port("ttyUSB0", true, nullptr);
  port("ttyACM0", false, nullptr);  // no device
  port("tty5", true, nullptr);
  port("ttyUSBx", true, nullptr);
  // Numbers sort by value, so ttyS2 precedes ttyS10. ttyS1 drops out for type 0, ttyACM0 for its
  // missing device, tty5 and ttyUSBx for their names; the USB ports pass without a type file.
  EXPECT_EQ(PresentSerialPorts(tty),
            (std::vector<std::string>{"/dev/ttyS2", "/dev/ttyS10", "/dev/ttyUSB0", "/dev/ttyUSB1"}));
  EXPECT_TRUE(PresentSerialPorts(home.Path("none/")).empty());
}

}  // namespace
}  // namespace kdtq::test
