#pragma once
// The program's answer to the controller link library's questions and notices
// (ctrllink/qvdll.h, SetLinkAskCallback): each is shown in a message box of the
// program's windows, a question with Yes and No (the modem's properties with
// OK and Cancel), a notice with its icon.
int AskUserForControllerLink(int what, const char* text, const char* caption);
