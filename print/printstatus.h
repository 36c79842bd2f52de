#pragma once
// The print dialog's status bar and message boxes as the jobs use them. Texts
// are CP932; without a dialog the status calls do nothing.
#include <string>

// Empties the three panels (category, program or item, detail).
void ClearPrintStatus();
void SetPrintStatus(const std::string& text0, const std::string& text1, const std::string& text2);
// An application message box with the information icon; the button pressed
// (kdtq::kIdOk, ...). buttons: kdtq::kMbOk, kdtq::kMbOkCancel, ...
int ShowPrintInfo(const std::string& text, const std::string& caption, unsigned buttons);
// The same with the warning icon and OK.
void ShowPrintWarning(const std::string& text, const std::string& caption);
