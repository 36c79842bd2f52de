#pragma once
// The project cycle of the main window: new, open, save, save as, archive and
// close, with the firmware image and flash folders that go with a project.
//
// A project on disk is a project file "<D><N>.kdpn" (older ".kdp": a copy of the
// tree file) with the project folder "<D><N>/" beside it, or one archive ".zip".
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "app/shared/motversion.h"

class QObject;
namespace kdtq {
class FileHold;
}
class TMainForm;

// ---- open ----------------------------------------------------------------------
void ProjectOpenClick(TMainForm* f);
// true when the project was opened; on false the work folder and the tree are
// as they were, unless the open had begun (a fallback is made only to a last
// project that exists).
bool OpenProject(TMainForm* f, const std::string& path);
// Opens the project file path with what the work folder holds of it (what
// the program had stored when it ended without a save), marked changed so
// that a save keeps it; nothing of the saved project is copied or written.
// false when path is no project file or the user gave up the open (it was
// held by another program).
bool OpenProjectWithWorkFolder(TMainForm* f, const std::string& path);
// The editor's commands, tree and firmware version for a project just opened
// from path.
void ShowOpenedProject(TMainForm* f, const std::string& path);
// Prepares the three flash memory folders (path: a buffer of at least 3 bytes,
// rewritten in mode 1 to the drive). true when the folders are ready.
bool PrepareFlashFolders(char* path, size_t pathSize, int mode);
// The serial port as the first child of the communication node: the tree's
// own, else the project's (an opened project's, kept as it was saved), else
// the one the communication settings name (a new project's).
void ShowCommPort(TMainForm* f, const std::string& projectPort = std::string());
// The model name child of tree position 2 (the model selection window's step).
void ShowModelKindInProjectTree(TMainForm* f, const std::string& modelName);

// ---- save ----------------------------------------------------------------------
void SaveProjectAs(TMainForm* f, QObject* sender);
void SaveProject(TMainForm* f, QObject* sender);
void ZipProject(TMainForm* f);
// Saves the project as the project file path with its folder beside it; the
// files change as one set. false when nothing was saved (after the message).
bool WriteProject(TMainForm* f, const std::string& path);
// The same with the hold of path already taken for this save (HoldForSave).
bool WriteHeldProject(TMainForm* f, const std::string& path, std::unique_ptr<kdtq::FileHold> hold);
// True when a file of the program's set (.smb, .cmt, .par, .msg) is in the folder.
bool AnyProgramFile(const std::string& work, const std::string& name);
// The files of the program's set that the folder lacks, when it holds any of
// them (a program without any file yet lacks nothing).
std::vector<std::string> MissingProgramFiles(const std::string& work, const std::string& name);
// 1 when every file the program has was copied to the new name in the work
// folder and the old ones deleted (the save then puts them into the project
// folder with the rest); 0 on failure, also when a file of the new name exists
// already in the work folder.
int RenameProgramFiles(TMainForm* f, const std::string& oldName, const std::string& newName);

// ---- new, close ----------------------------------------------------------------
void NewProjectClick(TMainForm* f);
void CreateNewProjectFiles(TMainForm* f);
void ProjectCloseClick(TMainForm* f);
void AskSaveOnClose(TMainForm* f);
// what: the change that set the flag (logged when the project is asked about).
void SetProjectModified(TMainForm* f, bool flag, const char* what = nullptr);
bool IsProjectOpen(TMainForm* f);
// Enabled states of the commands that need an open project (save, save as,
// archive, print, close) while none is open.
void DisableProjectCommands(TMainForm* f);
bool IsProjectModified(TMainForm* f);
// The work folder's tree file holds a project (its root and task lists).
std::string ProjectCaption(TMainForm* f, const std::string& path);
// The caption while the editor runs without a project.
std::string EditorCaption(TMainForm* f);
