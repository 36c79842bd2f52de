#pragma once
// Errors that escape the program's handlers end the program after one fixed
// message ("MainErr12"). File errors of windows that read and write the user's
// files (parameter grid, customisation) are caught in those windows instead:
// the user sees the error and the program goes on.
#include <QApplication>

#include <functional>

// The box "MainErr12" (caption "AboutMsg1", stop icon), then the application is
// told to terminate.
void FatalExceptionHandler();

// Runs fn; an exception escaping it goes to FatalExceptionHandler. Returns false
// when that happened.
bool GuardedCall(const std::function<void()>& fn);

// Runs fn; a file error escaping it (std::ios_base::failure,
// std::filesystem::filesystem_error) is shown as an error box with the text of
// key errorKey followed by the error's description, and the program goes on.
// Returns false when a file error was caught; other exceptions pass on.
bool CatchFileErrors(const std::function<void()>& fn, const char* errorKey);

// The application object: exceptions that reach the event loop go to
// FatalExceptionHandler.
class TApplication : public QApplication {
 public:
  TApplication(int& argc, char** argv) : QApplication(argc, argv) {}
  bool notify(QObject* receiver, QEvent* event) override;
};

// Number of times the handler ran (tests).
int FatalExceptionCount();
