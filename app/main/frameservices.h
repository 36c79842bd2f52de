#pragma once
// The project services the main window gives: the one-line input box, the
// import's target dialog, the check of the work folder's project files and the
// parameter grid window.

// Puts them into the project services where a service is still empty (a test's
// own stays).
void InstallFrameProjectServices();
// Back to the program's own services, the desktop's and the main window's
// (tests call it between cases).
void ResetProjectServices();
