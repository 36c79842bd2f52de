#pragma once
// The shared dialogs under test: one QApplication for the process, a private
// program home with the built data, and a way to work a modal dialog while
// its export waits in the modal loop.
#include <gtest/gtest.h>

#include <QApplication>
#include <QTimer>
#include <functional>

#include "tests/support/testenv.h"

QApplication* DialogTestApp();

class DialogTest : public ::testing::Test {
 protected:
  DialogTest();
  // Registry for Japanese (Ini/) or English (Inie/) texts.
  void UseLanguage(bool english);

  kdtq::test::TestHome home;
  kdtq::test::MessageBoxRecorder boxes;
};

// Runs `work` on the modal dialog of type T once the next export shows it
// (fails the test when the dialog shown is of another type).
template <class T>
void WhenShown(std::function<void(T*)> work) {
  QTimer::singleShot(0, [work]() {
    auto* d = dynamic_cast<T*>(QApplication::activeModalWidget());
    ASSERT_NE(nullptr, d);
    work(d);
  });
}
