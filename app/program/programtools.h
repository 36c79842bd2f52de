#pragma once
// Every tool of the program in its seam: the project commands, the shared
// dialogs, the circuit and trend windows, the console with its files, prints
// and transfers, the drive monitor, the read-back and the editor's menus. The
// program calls it once before its main window is made; tests of whole roads
// through the windows call it the same way.
void InstallProgramTools();
