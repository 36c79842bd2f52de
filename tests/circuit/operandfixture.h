#pragma once
// Fixtures of the operand dialog and list window tests: one QApplication for
// the process, a private program home with the built data, recorded message
// boxes, and small helpers to work the windows as a user does.
#include <gtest/gtest.h>

#include <QApplication>

#include <string>

#include "tests/support/testenv.h"

class QListWidget;
class QWidget;

QApplication* TestApp();

class OperandTest : public ::testing::Test {
 protected:
  OperandTest();
  // Registry for Japanese (Ini/) or English (Inie/) texts.
  void UseLanguage(bool english);
  bool BoxShown(const std::string& cp932) const;
  std::string WorkFile(const std::string& name) const { return home.WorkDir() + name; }

  kdtq::test::TestHome home;
  kdtq::test::MessageBoxRecorder boxes;
};

// A left click in the middle of a widget.
void Click(QWidget* w);
// A left click on row `row` of a list (scrolled into view first).
void ClickRow(QListWidget* list, int row);
// The row shown at the top of a list.
int TopRow(QListWidget* list);
