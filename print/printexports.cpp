/*
 * Opens the print dialog and takes the figure frame's texts from it. QvPrintFigureFrame finds the
 * dialog through TPrintForm::Current, so it has an effect while QvPrintMain's modal loop runs, and
 * it hands the texts on through PrintJob().
 */
#include "print/printexports.h"

#include <QApplication>
#include <QLineEdit>

#include "common/programsettings.h"
#include "painter/screentext.h"
#include "platform/msgbox.h"
#include "platform/paths.h"
#include "platform/text.h"
#include "print/figureframe.h"
#include "print/printform.h"
#include "print/printini.h"
#include "print/printstate.h"

void QvPrintMain() {
  if (!PrintIniExists()) {
    if (UseEnglishTexts())
      kdtq::MessageBox("There is no Print.ini file, print screen cannot be displayed.", "Display error",
                       kdtq::kMbOk | kdtq::kMbIconError);
    else
      kdtq::MessageBox(kdtq::Utf8ToCp932("Print.iniファイルがないので印刷画面を表示できません。"),
                       kdtq::Utf8ToCp932("表示エラー"), kdtq::kMbOk | kdtq::kMbIconError);
    return;
  }
  // The form registers itself as the current one in its constructor and is destroyed when this
  // function returns.
  TPrintForm form(QApplication::activeWindow());
  form.exec();
}

void QvPrintFigureFrame() {
  TPrintForm* form = TPrintForm::Current();
  if (!form) return;
  const std::string path = FigureFrameFilePath();
  // Returns before anything is changed, so the run keeps the frame texts it had; PrintButtonClick
  // clears them beforehand.
  if (path.empty() || !kdtq::path::FileExists(path)) return;
  const std::string number = FigureFrameFieldText(FromQ(form->Edit1->text()));
  const std::string title = FigureFrameFieldText(FromQ(form->Edit2->text()));
  form->Edit1->setText(ToQ(number));
  form->Edit2->setText(ToQ(title));
  PrintJob().frameNumber = number;
  PrintJob().frameTitle = title;
}
