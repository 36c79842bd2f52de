#pragma once
// The program's side of the printing library: the print dialog behind the
// main window's print commands (menu, editor tool button, tool bar button).
void InstallPrintSeam();
