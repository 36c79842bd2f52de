// Draws the shared dialogs side by side, each with its caption above it, as
// they open with sample contents: dialogs_shot <en|ja> <picture.png>
#include <QApplication>
#include <QComboBox>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QToolButton>
#include <array>
#include <cstring>
#include <vector>

#include "common/messages.h"
#include "dialogs/bitprmform.h"
#include "dialogs/boundededit.h"
#include "dialogs/inputqueryform.h"
#include "dialogs/treeaddform.h"
#include "dialogs/trendcsvform.h"
#include "dialogs/trendsetform.h"
#include "painter/screentext.h"
#include "platform/registry.h"
#include "tests/support/testenv.h"
#include "shotsheet.h"


int main(int argc, char** argv) {
  QApplication app(argc, argv);
  // Checked after QApplication has taken its own options out of argv. Exit code 2 means missing
  // arguments, 1 a sheet that could not be written.
  if (argc < 3) return 2;
  // Any first argument other than "ja" selects English.
  const bool english = std::strcmp(argv[1], "ja") != 0;
  kdtq::test::TestHome home;
  home.WriteStandardRegistry(english);
  kdtq::reg::WriteInt(kdtq::reg::kProgramKey, "EIGO", english ? 1 : 0);
  FreeMsgFiles();

  std::vector<Shot> shots;
  {
    // Each form lives only in its own block; the Shot keeps the caption and image, so nothing
    // refers to the form afterwards.
    TInputQueryForm f;
    f.setWindowTitle(ToQ(GetMsgPtr("Cross1")));
    f.Label1->setText(ToQ(GetMsgPtr("Cross2")));
    f.OkButton->setText(ToQ(GetMsgPtr("FuncWin7")));
    f.CancelButton->setText(ToQ(GetMsgPtr("FuncWin8")));
    f.Edit1->setText("mi0010");
    shots.push_back(Take(f));
  }
  {
    TTreeAddForm f;
    f.T1RadioButton->setChecked(true);
    f.Edit1->setText("Pump");
    shots.push_back(Take(f));
  }
  {
    TTrendCSVForm f;
    f.Setup(1000);
    shots.push_back(Take(f));
  }
  {
    // Declared before the form, so the words outlive the form that is given a pointer to them.
    std::array<uint16_t, 2> words = {0x1235, 0x8001};
    TBitPrmForm f;
    f.SetWords(words.data(), 2, 0, 16);
    f.setWindowTitle(english ? "Bit parameters" : QString::fromUtf8("ビットパラメータ"));
    f.GroupBox1->setTitle("bw0000 - bw0001");
    f.Label1->setText(english ? "Press a bit to set or clear it." : QString::fromUtf8("ビットを押して設定/解除します。"));
    shots.push_back(Take(f));
  }
  {
    std::array<MonitorItemRecord, 16> t{};
    const uint32_t colours[] = {0x0000FF, 0x00C000, 0xFF0000, 0x00C0C0, 0xC000C0, 0xC0C000, 0x404040, 0x0080FF};
    // Items 0 to 7 become iw0000 to iw0007 and 8 to 15 XR0000 to XR0007, since index 5 is the last
    // digit of the name. Item 11, for example, is XR0003 with upper 1200, read 1 and the fourth
    // colour; read is 1 for every fourth item only, and the eight colours repeat.
    for (int c = 0; c < 16; ++c) {
      std::strcpy(t[c].name, c < 8 ? "iw0000" : "XR0000");
      t[c].name[5] = static_cast<char>('0' + c % 8);
      t[c].upper = 100.0f * (c + 1);
      t[c].read = c % 4 == 3 ? 1 : 0;
      t[c].penColour = colours[c % 8];
    }
    TTrendSetForm f;
    f.SetTable("", t.data());
    shots.push_back(Take(f));
  }

  return SaveSheet(shots, argv[2]) ? 0 : 1;
}
