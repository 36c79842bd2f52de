#include "app/main/qtmessagebox.h"

#include <QApplication>
#include <QFontMetrics>
#include <QGridLayout>
#include <QMessageBox>
#include <QSpacerItem>

#include <vector>

#include "app/shared/programcommon.h"
#include "common/messages.h"
#include "platform/msgbox.h"

namespace {

// A box is at least as wide as its title with the frame's buttons beside it:
// a short question ("Quit?") would otherwise leave the title cut by the frame.
void KeepTitleWhole(QMessageBox& box) {
  auto* grid = qobject_cast<QGridLayout*>(box.layout());
  if (!grid) return;
  QFont titleFont = box.font();
  titleFont.setBold(true);
  constexpr int kFrameButtons = 120;  // close, and room for the frame's other buttons and its margins
  const int width = QFontMetrics(titleFont).horizontalAdvance(box.windowTitle()) + kFrameButtons;
  grid->addItem(new QSpacerItem(width, 0, QSizePolicy::Minimum, QSizePolicy::Fixed), grid->rowCount(), 0, 1,
                grid->columnCount());
}

int QtMessageBox(const std::string& text, const std::string& caption, unsigned flags) {
  QMessageBox box(QApplication::activeWindow());
  // A window that stays on top of the others (the block window, the cross
  // reference and renaming window) would hide a box that does not: the box
  // stays on top as well while one of them is shown, so it is never behind
  // the window it answers.
  for (QWidget* w : QApplication::topLevelWidgets())
    if (w->isVisible() && w->windowFlags().testFlag(Qt::WindowStaysOnTopHint)) {
      box.setWindowFlag(Qt::WindowStaysOnTopHint, true);
      break;
    }
  // A box without a caption of its own bears the program's title in its
  // language, as the plain boxes do.
  box.setWindowTitle(ToQ(caption.empty() ? std::string(LookupMsgText("AboutMsg1")) : caption));
  // Boxes show paths and texts read from files: never as markup.
  box.setTextFormat(Qt::PlainText);
  box.setText(ToQ(text));
  switch (flags & 0xF0) {
    case kdtq::kMbIconError: box.setIcon(QMessageBox::Critical); break;
    case kdtq::kMbIconQuestion: box.setIcon(QMessageBox::Question); break;
    case kdtq::kMbIconWarning: box.setIcon(QMessageBox::Warning); break;
    case kdtq::kMbIconInformation: box.setIcon(QMessageBox::Information); break;
    default: break;
  }
  struct B { QMessageBox::StandardButton q; int id; };
  std::vector<B> buttons;
  switch (flags & 0x0F) {
    case kdtq::kMbOkCancel: buttons = {{QMessageBox::Ok, kdtq::kIdOk}, {QMessageBox::Cancel, kdtq::kIdCancel}}; break;
    case kdtq::kMbAbortRetryIgnore:
      buttons = {{QMessageBox::Abort, kdtq::kIdAbort}, {QMessageBox::Retry, kdtq::kIdRetry}, {QMessageBox::Ignore, kdtq::kIdIgnore}};
      break;
    case kdtq::kMbYesNoCancel:
      buttons = {{QMessageBox::Yes, kdtq::kIdYes}, {QMessageBox::No, kdtq::kIdNo}, {QMessageBox::Cancel, kdtq::kIdCancel}};
      break;
    case kdtq::kMbYesNo: buttons = {{QMessageBox::Yes, kdtq::kIdYes}, {QMessageBox::No, kdtq::kIdNo}}; break;
    case kdtq::kMbRetryCancel: buttons = {{QMessageBox::Retry, kdtq::kIdRetry}, {QMessageBox::Cancel, kdtq::kIdCancel}}; break;
    default: buttons = {{QMessageBox::Ok, kdtq::kIdOk}}; break;
  }
  QMessageBox::StandardButtons all;
  for (const B& b : buttons) all |= b.q;
  box.setStandardButtons(all);
  if ((flags & kdtq::kMbDefButton2) && buttons.size() > 1) box.setDefaultButton(buttons[1].q);
  // After the icon and the buttons, which lay the box out anew.
  KeepTitleWhole(box);
  int r = box.exec();
  for (const B& b : buttons)
    if (b.q == r) return b.id;
  return (flags & 0x0F) == kdtq::kMbOk ? kdtq::kIdOk : kdtq::kIdCancel;
}

}  // namespace

void InstallQtMessageBox() { kdtq::SetMessageBoxHandler(QtMessageBox); }
