/*
 * Maps a question or notice code of the link library to a message box and turns the pressed button
 * into 1 for Yes or OK, else 0.
 */
#include "app/drivelink/linkquestions.h"

#include "ctrllink/qvdll.h"
#include "platform/msgbox.h"

int AskUserForControllerLink(int what, const char* text, const char* caption) {
  const std::string t = text ? text : "";
  const std::string c = caption ? caption : "";
  switch (what) {
    case kLinkAskTransmitAgain:
    case kLinkAskStopUpload:
      return kdtq::MessageBox(t, c, kdtq::kMbYesNo | kdtq::kMbIconQuestion) == kdtq::kIdYes ? 1 : 0;
    case kLinkAskKeepModemSetup:
      return kdtq::MessageBox(t, c, kdtq::kMbOkCancel | kdtq::kMbIconInformation) == kdtq::kIdOk ? 1 : 0;
    case kLinkNoticeError:
      kdtq::MessageBox(t, c, kdtq::kMbIconError);
      return 0;
    case kLinkNoticeWarning:
      kdtq::MessageBox(t, c, kdtq::kMbIconWarning);
      return 0;
    case kLinkNoticeInformation:
      kdtq::MessageBox(t, c, kdtq::kMbIconInformation);
      return 0;
    // An unlisted code shows no box and gets the same 0 as a No or Cancel.
    default:
      return 0;
  }
}
