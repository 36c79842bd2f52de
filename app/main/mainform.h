#pragma once
// The main window: an MDI frame holding the tools' windows.
#include <QMainWindow>

#include "app/main/folders.h"

class QMdiArea;

class TMainForm : public QMainWindow {
  Q_OBJECT
 public:
  explicit TMainForm(int instance, QWidget* parent = nullptr);
  ~TMainForm() override;

  // false when start-up failed and the program must end.
  bool StartedOk() const { return startedOk_; }
  const MainConfig& Config() const { return config_; }
  QMdiArea* MdiArea() const { return mdi_; }

 private:
  void FormCreate();

  int instance_;
  bool startedOk_ = false;
  MainConfig config_;
  QMdiArea* mdi_ = nullptr;
};
