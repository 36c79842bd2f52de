/*
 * Builds the version dialog in the constructor and fills in its changing texts whenever it is
 * shown, from "infomation.ini" and the message files. ShowAboutBox keeps the dialog on the stack
 * and returns when the user closes it. The labels and the button are children of the dialog and
 * are deleted with it.
 */
#include "app/main/aboutbox.h"

#include <QGridLayout>
#include <QLabel>
#include <QPushButton>

#include "app/main/mainform.h"
#include "app/shared/programcommon.h"
#include "common/programsettings.h"
#include "platform/inifile.h"
#include "platform/paths.h"

TAboutBox::TAboutBox(QWidget* owner) : QDialog(owner) {
  setObjectName("AboutBox");
  setFixedSize(412, 346);
  auto* grid = new QGridLayout(this);
  auto label = [this](const char* name, const QString& text) {
    auto* l = new QLabel(text, this);
    l->setObjectName(name);
    return l;
  };
  ProgramIcon = label("ProgramIcon", QString());
  ProgramIcon->setFixedSize(386, 193);
  ProgramIcon->setAlignment(Qt::AlignCenter);
  ProgramIcon->setStyleSheet("background: #1c3f6e; color: white; font: bold 28px;");
  ProgramIcon->setText("KdTq");
  Label2 = label("Label2", "KdTqWorkdesk");
  Label2->setStyleSheet("font: bold 24px;");
  ProductName = label("ProductName", MsgQ("AboutVersion"));
  ProductName->setStyleSheet("font-weight: bold;");
  Panel5 = label("Panel5", QString());
  Label7 = label("Label7", MsgQ("AboutFileVersion"));
  Panel4 = label("Panel4", QString());
  Label1 = label("Label1", QString());
  auto* ok = new QPushButton("OK", this);
  ok->setObjectName("OKButton");
  ok->setDefault(true);
  connect(ok, &QPushButton::clicked, this, &QDialog::accept);
  grid->addWidget(ProgramIcon, 0, 0, 1, 2);
  grid->addWidget(Label2, 1, 0, 1, 2);
  grid->addWidget(ProductName, 2, 0);
  grid->addWidget(Panel5, 2, 1);
  grid->addWidget(Label7, 3, 0);
  grid->addWidget(Panel4, 3, 1);
  grid->addWidget(Label1, 4, 0, 1, 2);
  grid->addWidget(ok, 5, 1, Qt::AlignRight);
}

void TAboutBox::showEvent(QShowEvent* e) {
  FormShow();
  QDialog::showEvent(e);
}

void TAboutBox::FormShow() {
  // The folder comes from the main window's configuration; without a main window the platform's
  // answer stands in.
  std::string dir = MainForm ? MainForm->Config().ExeDir : kdtq::path::ExeDir();
  kdtq::IniFile ini(kdtq::path::WithTrailingSep(dir) + "infomation.ini");
  setWindowTitle(MsgQ("AboutTitle"));
  QString release = ToQ(ini.ReadString("Version", "Release", "9.99.999"));
  Panel5->setText(release);
  // Cuts the last four characters: release "9.99.999" gives "9.99". The length is tested first
  // because left() takes a negative count as the whole string; a release of four characters or
  // fewer leaves the field empty.
  Panel4->setText(release.size() > 4 ? release.left(release.size() - 4) : QString());
  // The description in the language of the windows; the installed file's
  // text where the message files have none.
  Label1->setText(ToQ(MsgTextOr("AboutDescription",
                                ini.ReadString("Version", "Copyright", "KdTq Workdesk. All rights reserved."))));
}

void ShowAboutBox(QWidget* owner) {
  TAboutBox box(owner);
  box.exec();
}
