#pragma once
// A started main window with the sample project (MAIN in the high-speed task,
// SUB in the low-speed task) in its tree and work folder, the circuit windows'
// tool in its seam, and recorded message boxes.
#include <gtest/gtest.h>

#include <QObject>
#include <QStringList>
#include <QTimer>

#include <initializer_list>
#include <memory>
#include <string>
#include <vector>

#include "tests/support/testenv.h"

class QAction;
class QWidget;
class SYMBOL;
class TCircuitForm;
class TMainForm;

class CircuitWindowTest : public ::testing::Test {
 protected:
  CircuitWindowTest();
  ~CircuitWindowTest() override;
  void SetUp() override;
  void TearDown() override;

  // Opens a circuit window for a descriptor as the main window would leave it.
  TCircuitForm* Open(const std::string& descriptor, int storeMode = -1);
  // Handles pending events, deferred deletes included.
  static void Settle();
  // Closes every circuit window (boxes answered by the recorder).
  void CloseAll();
  // The texts of the boxes shown so far (CP932 as shown), one per line.
  std::string Boxes() const;
  bool BoxShown(const std::string& text) const;
  // The message text of a key.
  static std::string Msg(const char* key);
  std::string Work() const;

  kdtq::test::TestHome home;
  kdtq::test::MessageBoxRecorder boxes;
  std::unique_ptr<TMainForm> main;
};

// A circuit window test that edits circuits: the glyph table loaded, the main
// window active and no selected range left over from an earlier test.
class CircuitEditorTest : public CircuitWindowTest {
 protected:
  CircuitEditorTest();
  ~CircuitEditorTest() override;
  void SetUp() override;
  void TearDown() override;

  std::unique_ptr<SYMBOL> glyphs;
};

// The bytes of n cells of image row r from cell c.
std::string Row(TCircuitForm* w, int r, int c, int n);

// The main window's palette button of that name (a tool bar element), or null.
QAction* PaletteButton(TMainForm* main, const std::string& name);

// Every caption the watched windows take from now on, in order.
class TitleLog : public QObject {
 public:
  explicit TitleLog(std::initializer_list<QWidget*> windows);
  bool eventFilter(QObject* watched, QEvent* e) override;
  QStringList titles;
};

// Answers the windows an element opens while a step runs: the operand list
// takes the next operand given (or is closed when none is left), a block's
// parameter window gets the operands given for its boxes and OK.
struct EditingAnswers {
  EditingAnswers();
  std::vector<std::string> operands;
  std::vector<std::string> blockOperands, blockValues;
  int lists = 0, blockWindows = 0;
  QTimer timer;
};
