#pragma once
// The program's side of the shared dialog library: the input box and the
// add-program dialog behind the project services, and the bit parameter
// dialog behind the parameter grid's bit buttons.
#include <string>

// A one-line input box: value in and out (CP932, at most 255 bytes); false
// when cancelled (value then holds the text as edited).
bool SharedInputQuery(const std::string& caption, const std::string& prompt, std::string& value);
// Target of a new program: 2, 3 or 4, 0 cancelled (name untouched); caption
// the main window's add-program text.
int SharedTreeAddDialog(int preset, std::string& name);
// Installs the bit parameter dialog for the parameter grid.
void InstallSharedDialogs();
// The environment colours dialog behind the main window's "Environment" command.
void InstallSettingsSeam();
// The project compare behind the main window's compare command.
void InstallCompareSeam();
// The controller resource monitor behind the online menu's resource command.
void InstallResourceMonitorSeam();
// The old-series conversion window behind the start menu's conversion button.
void InstallConversionSeam();
