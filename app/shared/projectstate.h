#pragma once
// State of the open project that the main window keeps beside its components,
// and the services of other tools that the project commands call. A service no
// tool has installed is an empty function: the command that needs it stays
// disabled or skips that step, and says so where it matters.
#include <QPointer>
#include <QString>

#include <array>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "app/shared/projectmodel.h"
#include "platform/filehold.h"

class QWidget;
class TMainForm;

struct ProjectState {
  // The open project (its tree and program lists).
  ProjectModel Model;
  // A project is open (new, opened or read back); the project commands need one.
  bool Open = false;
  ProjectNode* RootNode = nullptr;
  bool ProjectModified = false;
  // The change that set ProjectModified first (for the log of the question).
  std::string ModifiedBy;
  // How many saves of the project succeeded (a caller that saves tells by it
  // whether its save did).
  int SavesDone = 0;
  bool SaveAsCancelled = false;
  // -1 while the new-project command saves its project for the first time.
  int SaveDialogTag = 0;
  // The program whose circuit window is being created, and its group-4 index.
  std::string CircuitProgramName;
  int CircuitProgramGroup4Index = -1;
  std::string LastCrossSymbol;
  // The program node being renamed in place and its text before.
  ProjectNode* RenamingNode = nullptr;
  std::string RenamingOldText;
  // The project file this window holds (null: none), and whether the project
  // was opened read-only, with who held it then (not known: its folder took
  // no lock file).
  std::shared_ptr<kdtq::FileHold> Hold;
  bool ReadOnly = false;
  kdtq::FileHolder ReadOnlyHolder;
};

// The project state of a main window (created with it on first use).
ProjectState& Project(TMainForm* f);
// Forgets the state of a window that is gone.
void DropProjectState(TMainForm* f);

// What a file dialog is asked for; chosen gets the path ('/' separators, CP932).
struct FileDialogRequest {
  std::string title, fileName, folder, filter;
  bool save = false;
  // A save dialog asks before an existing name is replaced; false: the caller asks.
  bool confirmOverwrite = true;
  // The entry of the filter list chosen when the dialog opens (1: the first).
  int filterIndex = 1;
  // Added to a name chosen without an extension ("trc"); empty: none.
  std::string defaultExtension;
};

// The folder a file dialog starts in: the request's (the folder of the
// document it belongs to) when it exists, else the folder of the file last
// chosen in a dialog, else the last project's folder, else the documents.
std::string FileDialogStartFolder(const FileDialogRequest& req);

// A dialog filter as the desktop dialog wants it: "Text (*.a;*.b)|*.a;*.b|..."
// becomes "Text (*.a *.b);;..."; a bare extension "kdpn" becomes "*.kdpn"; a
// plain Qt filter passes unchanged.
QString QtFilter(const std::string& filter);

struct ProjectServices {
  // File dialogs: false when cancelled.
  std::function<bool(const FileDialogRequest&, std::string& chosen)> fileDialog;
  // The drive models of the model selection window, in its order.
  std::function<std::vector<std::string>()> modelNames;
  // Shows the model selection window modally; its execute button puts the chosen
  // model under tree position 2 (ShowModelKindInProjectTree) and installs its
  // address lists.
  std::function<void(TMainForm*)> showModelSelect;
  // The standard address lists of a drive variant 0 to 3.
  std::function<void(int variant)> copyVariantAddFiles;
  // Enabled states of the editor's project commands for a project state.
  std::function<void(TMainForm*, int state)> setProjectMenuState;
  // A one-line input box: false when cancelled (texts CP932).
  std::function<bool(const std::string& caption, const std::string& prompt, std::string& value)> inputQuery;
  // Target of an imported program: 2, 3 or 4, 0 cancelled; name may be edited.
  std::function<int(int preset, std::string& name)> treeAddDialog;
  // Converts an old program file set into the work folder under name.
  std::function<int(const char* path, const char* name)> oldFileConversion;
  // True when the work folder holds the first n required project files.
  std::function<bool(int n)> requiredFilesPresent;
  // Creates the parameter grid window for a definition file.
  std::function<void(TMainForm*, const std::string& definitionFile)> createParamForm;
  // Opens a local file (the help file) in the desktop's viewer.
  std::function<bool(const std::string& path)> openDocument;
};

ProjectServices& Services();
// The services the desktop gives (the file dialog, the document viewer); the
// frame adds its own (app/main/frameservices.h).
ProjectServices DesktopProjectServices();

// The project file of the open project as last opened or saved (user INI
// "ProjectFile"); empty for a project never saved.
std::string ProjectFileSetting();
