/*
 * Implements the shared fixture and the mouse helpers. The application is created first, then the
 * registry is set to Japanese, and a test may switch language later.
 */
#include "tests/circuit/operandfixture.h"

#include <QListWidget>
#include <QTest>

#include "common/messages.h"
#include "platform/registry.h"

QApplication* TestApp() {
  static int argc = 1;
  // QApplication keeps referring to argc and argv, so they are static like the application itself.
  static char arg0[] = "circuit_tests";
  static char* argv[] = {arg0, nullptr};
  static QApplication* app = new QApplication(argc, argv);
  return app;
}

OperandTest::OperandTest() {
  TestApp();
  UseLanguage(false);
}

void OperandTest::UseLanguage(bool english) {
  home.WriteStandardRegistry(english);
  kdtq::reg::WriteInt(kdtq::reg::kProgramKey, "EIGO", english ? 1 : 0);
  // Drops loaded messages so the next lookup uses the new language.
  FreeMsgFiles();
}

bool OperandTest::BoxShown(const std::string& cp932) const {
  for (const auto& b : boxes.boxes())
    if (b.text == cp932) return true;
  return false;
}

void Click(QWidget* w) { QTest::mouseClick(w, Qt::LeftButton, Qt::NoModifier, w->rect().center()); }

void ClickRow(QListWidget* list, int row) {
  list->scrollToItem(list->item(row));
  QApplication::processEvents();
  // Item rectangles are in viewport coordinates.
  QTest::mouseClick(list->viewport(), Qt::LeftButton, Qt::NoModifier,
                    list->visualItemRect(list->item(row)).center());
}

int TopRow(QListWidget* list) { return list->indexAt(QPoint(4, 2)).row(); }
