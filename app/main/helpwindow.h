#pragma once
// The user's manual, installed with the program: its pages (Markdown with
// their pictures) shown in a window of their own, each in the language of the
// windows where the manual has the page in it, else in English.
#include <QUrl>
#include <QWidget>

#include <string>

class QTextBrowser;
class QToolButton;

// The folder of the installed manual (the installed data's "manual/").
std::string ManualDir();
// Points ManualDir elsewhere (a test's build of the manual); "" restores it.
void SetManualDirForTest(const std::string& dir);
// The page of the manual (a file name in dir) in the language of the windows:
// "<name>-ja.md" for Japanese windows when dir has it, else name.
std::string ManualPageInLanguage(const std::string& dir, const std::string& name);

class THelpWindow : public QWidget {
 public:
  explicit THelpWindow(const std::string& dir, QWidget* parent = nullptr);

  QToolButton* BackButton = nullptr;
  QToolButton* ForwardButton = nullptr;
  QToolButton* ContentsButton = nullptr;
  QTextBrowser* Browser = nullptr;

  // Shows a page of the manual (a file name, with an anchor after '#').
  void ShowPage(const std::string& page);
  // The file shown.
  QUrl Source() const;

 private:
  void Follow(const QUrl& link);
  std::string dir_;
};

// Opens the manual at its start page (the window is made once and raised
// again); false, after the message, when no manual is installed.
bool OpenManual();
// The manual's window when it is open, else null.
THelpWindow* ManualWindow();
