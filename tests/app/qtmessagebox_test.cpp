// The program's windowed message box shows its text as written: paths and
// texts taken from files are never read as markup.
#include <gtest/gtest.h>

#include <QApplication>
#include <QFontMetrics>
#include <QAbstractButton>
#include <QMessageBox>
#include <QTimer>

#include "app/main/qtmessagebox.h"
#include "common/messages.h"
#include "platform/msgbox.h"
#include "platform/text.h"
#include "tests/app/appfixture.h"

namespace {

TEST(QtMessageBox, ShowsMarkupAsWritten) {
  TestApp();
  // The handler is shared by the whole process, so the one found here is put back after the call
  // for whatever runs next.
  const kdtq::MessageBoxHandler before = kdtq::GetMessageBoxHandler();
  InstallQtMessageBox();
  const std::string text = "/x/mfiles/<b>Cap</b>.csv" + kdtq::Utf8ToCp932("が見つからない");
  // Starts at a value other than the expected one, so the check on PlainText fails if the timer
  // finds no box.
  Qt::TextFormat format = Qt::AutoText;
  QString shown;
  // Queued before the call below because that call blocks: the timer fires inside the box's own
  // event loop, reads it and clicks it shut.
  QTimer::singleShot(0, [&]() {
    auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
    if (!box) return;
    format = box->textFormat();
    shown = box->text();
    box->button(QMessageBox::Ok)->click();
  });
  EXPECT_EQ(kdtq::kIdOk, kdtq::MessageBox(text, "Caption <i>x</i>", kdtq::kMbOk));
  kdtq::SetMessageBoxHandler(before);
  EXPECT_EQ(Qt::PlainText, format);
  EXPECT_EQ(QString::fromUtf8("/x/mfiles/<b>Cap</b>.csvが見つからない"), shown);
}

TEST(QtMessageBox, AnEmptyCaptionGivesTheProgramsTitle) {
  TestApp();
  const kdtq::MessageBoxHandler before = kdtq::GetMessageBoxHandler();
  InstallQtMessageBox();
  QStringList titles;
  for (const char* caption : {"", "Warning"}) {
    QTimer::singleShot(0, [&]() {
      auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
      if (!box) return;
      titles << box->windowTitle();
      box->button(QMessageBox::Ok)->click();
    });
    kdtq::MessageBox("text", caption, kdtq::kMbOk);
  }
  // Restored ahead of the ASSERT, which leaves the test at once when it fails.
  kdtq::SetMessageBoxHandler(before);
  ASSERT_EQ(2, titles.size());
  EXPECT_EQ(QString::fromStdString(kdtq::Cp932ToUtf8(LookupMsgText("AboutMsg1"))), titles[0]);
  // Without this, a caption text looked up as empty would match an empty title and pass.
  EXPECT_FALSE(titles[0].isEmpty());
  EXPECT_EQ("Warning", titles[1]);
}

// A short question under a long title ("Quit KdTq Workdesk?" under the
// program's name): the box is wide enough for the whole title and the
// frame's buttons beside it.
TEST(QtMessageBox, IsAsWideAsItsTitle) {
  TestApp();
  const kdtq::MessageBoxHandler before = kdtq::GetMessageBoxHandler();
  InstallQtMessageBox();
  int width = 0, titleWidth = 0;
  QTimer::singleShot(0, [&]() {
    auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
    if (!box) return;
    QFont bold = box->font();
    bold.setBold(true);
    titleWidth = QFontMetrics(bold).horizontalAdvance(box->windowTitle());
    // Width is read before the click, while the box is still up.
    width = box->width();
    box->button(QMessageBox::No)->click();
  });
  EXPECT_EQ(kdtq::kIdNo, kdtq::MessageBox("Quit?", "KdTq Workdesk of the commissioning laptop", kdtq::kMbYesNo));
  kdtq::SetMessageBoxHandler(before);
  ASSERT_GT(titleWidth, 0);
  // The margin is in pixels: a title measuring 300 needs a box at least 400 wide.
  EXPECT_GE(width, titleWidth + 100) << "the title and the frame's buttons";
}

}  // namespace
