#pragma once
// The windowed message box every library's boxes go to once the program runs.
void InstallQtMessageBox();
