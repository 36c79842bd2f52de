#include "app/main/mainform.h"

#include <QMdiArea>

#include "app/main/programcommon.h"
#include "circuitfile/libstate.h"
#include "common/msgtext.h"

TMainForm::TMainForm(int instance, QWidget* parent) : QMainWindow(parent), instance_(instance) {
  setObjectName("MainForm");
  mdi_ = new QMdiArea(this);
  setCentralWidget(mdi_);
  FormCreate();
}

TMainForm::~TMainForm() {
  if (startedOk_) NOLTHFILEShut();
  FreeMsgFiles();
}

void TMainForm::FormCreate() {
  if (!PrepareFolders(config_, instance_)) return;
  setWindowTitle(ToQ(config_.TitleText));
  NOLTHFILEInit(nullptr);
  resize(1024, 720);
  startedOk_ = true;
}
