/*
 * Supplies the fixed strings by which the main window's components and tool windows are looked up,
 * as compile-time constants in one namespace. Nothing here runs and no state is held: callers pass
 * a constant wherever a component name is expected and compare it with names read back at run
 * time. Each string repeats its own identifier, so giving two components the same name here is a
 * redefinition error at compile time. A difference between an identifier and its string is not
 * caught, though, and shows only as a lookup that fails to match. Being inline, each constant is a
 * single object shared by all source files that include the header, and it is ready before any
 * dynamic initialiser runs.
 */
#pragma once
// The names of the main window's components (menus, menu items, tool buttons,
// toolbars, panels) and of the tool windows the main window tells apart by
// name. Stored layouts, the customisation file and the message files refer to
// components by these names, so they never change.

namespace ui {

// File menu
inline constexpr const char* FileNewProject = "FileNewProject";
// The constants are plain char pointers, so compare them by content, for example through QString
// or std::string. Using == on two such pointers compares addresses, and the same text read from a
// stored layout lies at another address.
inline constexpr const char* FileProjectOpen = "FileProjectOpen";
inline constexpr const char* AddPLCH = "AddPLCH";
inline constexpr const char* AddPLCL = "AddPLCL";
// Using the constant instead of a literal turns a typing mistake into a compile error; a mistyped
// literal would build and then match no component. The identifier may be renamed freely, but the
// string may not, because stored data holds the string.
inline constexpr const char* FileProjectSave = "FileProjectSave";
inline constexpr const char* ProjectSaveAs = "ProjectSaveAs";
inline constexpr const char* ProjectZip = "ProjectZip";
inline constexpr const char* FigureFrameSetup = "FigureFrameSetup";
inline constexpr const char* Print = "Print";
inline constexpr const char* CPUType = "CPUType";
inline constexpr const char* CompareCheck = "CompareCheck";
inline constexpr const char* ProjectClose = "ProjectClose";
// Differs from End in the next line by its whole prefix, and both are separate components. Code
// that changes one of them does not reach the other.
inline constexpr const char* CBEEND = "CBEEND";
inline constexpr const char* End = "End";

// Edit menu
inline constexpr const char* MovesUpMenu = "MovesUpMenu";
// The menu entry has its own name beside MovesDown in the tree popup. Because MovesDown is a
// prefix of MovesDownMenu, a starts-with test for the popup entry would also accept this one;
// compare the whole string.
inline constexpr const char* MovesDownMenu = "MovesDownMenu";
inline constexpr const char* ProgramNameChg = "ProgramNameChg";
inline constexpr const char* ProgramNew = "ProgramNew";
inline constexpr const char* ProgramDelete = "ProgramDelete";
inline constexpr const char* ProgramCopy = "ProgramCopy";
inline constexpr const char* ProgramAdd = "ProgramAdd";

// View menu
inline constexpr const char* ProjectTreeView1 = "ProjectTreeView1";
inline constexpr const char* GlobalCross = "GlobalCross";

// View > ToolBar
inline constexpr const char* ViewToolBarMain = "ViewToolBarMain";
// A toolbar's ending recurs in three families: for Common these are ViewToolBarCommon for the menu
// entry, ActiToolBarCommon for the action and ToolBarCommon for the bar itself. All seven endings
// exist in each family, so a new toolbar that follows the pattern needs three constants.
inline constexpr const char* ViewToolBarCommon = "ViewToolBarCommon";
inline constexpr const char* ViewToolBarTrend = "ViewToolBarTrend";
inline constexpr const char* ViewToolBarLadder = "ViewToolBarLadder";
inline constexpr const char* ViewToolBarCalculation = "ViewToolBarCalculation";
inline constexpr const char* ViewToolBarFunction = "ViewToolBarFunction";
inline constexpr const char* ViewToolBarFunction2 = "ViewToolBarFunction2";

// View > ListView
inline constexpr const char* RlyList = "RlyList";
inline constexpr const char* RegList = "RegList";
inline constexpr const char* UsePList = "UsePList";

// Online menu
inline constexpr const char* Load = "Load";
// Capitals count in a comparison: DownLoad here, Download in SysDefDownload and DOWNLOAD in
// PrmSmbDOWNLOAD are three different spellings. Copy the constant rather than retyping the word.
inline constexpr const char* DownLoad = "DownLoad";
inline constexpr const char* PrmSmbDOWNLOAD = "PrmSmbDOWNLOAD";
inline constexpr const char* SysDefDownload = "SysDefDownload";
inline constexpr const char* PLCConnect = "PLCConnect";
inline constexpr const char* Reset = "Reset";
inline constexpr const char* PLCRun = "PLCRun";
inline constexpr const char* PLCStop = "PLCStop";
inline constexpr const char* DualChange = "DualChange";
inline constexpr const char* SystemInitialize = "SystemInitialize";
inline constexpr const char* PCCARDDownload = "PCCARDDownload";
inline constexpr const char* FlashmemoryPreservation = "FlashmemoryPreservation";
inline constexpr const char* MemoryLoadSave = "MemoryLoadSave";
inline constexpr const char* FaultDisplay = "FaultDisplay";
inline constexpr const char* ClockSetting = "ClockSetting";
inline constexpr const char* Resourcedialog = "Resourcedialog";

// Tool menu
inline constexpr const char* Environment = "Environment";
inline constexpr const char* EditorCustomize = "EditorCustomize";
// Prefix of both TraceBackSetsH and TraceBackP, so only an exact comparison singles out this
// command.
inline constexpr const char* TraceBack = "TraceBack";
inline constexpr const char* TraceBackSetsH = "TraceBackSetsH";

// Window menu
inline constexpr const char* MenuTileHorizontal = "MenuTileHorizontal";
inline constexpr const char* MenuTileVertical = "MenuTileVertical";
inline constexpr const char* MenuCascade = "MenuCascade";

// Help menu
inline constexpr const char* Help1 = "Help1";
inline constexpr const char* VersionInformation = "VersionInformation";

// project tree popup
inline constexpr const char* CircuitView = "CircuitView";
inline constexpr const char* TrendGraph = "TrendGraph";
inline constexpr const char* RelayDisplay = "RelayDisplay";
inline constexpr const char* ResisterDisplay = "ResisterDisplay";
inline constexpr const char* TraceBackP = "TraceBackP";
inline constexpr const char* POUEffective = "POUEffective";
inline constexpr const char* POUInvalid = "POUInvalid";
inline constexpr const char* OneProgDownLoad = "OneProgDownLoad";
// The popup entries carry shorter names than their Edit menu counterparts, ProgNew beside
// ProgramNew and ProgCopy beside ProgramCopy. Enabling or disabling by name has to address both
// components.
inline constexpr const char* ProgNew = "ProgNew";
inline constexpr const char* TreeDelete = "TreeDelete";
inline constexpr const char* ProgCopy = "ProgCopy";
inline constexpr const char* MovesUp = "MovesUp";
inline constexpr const char* MovesDown = "MovesDown";
inline constexpr const char* ScanTime = "ScanTime";
inline constexpr const char* UsedMark = "UsedMark";
inline constexpr const char* Param = "Param";
inline constexpr const char* Pattern = "Pattern";

// message list popup
inline constexpr const char* Clear1 = "Clear1";
inline constexpr const char* Save1 = "Save1";

// ToolBarCommon buttons
inline constexpr const char* CBE = "CBE";
// Con, like CBE, Moni and Comm, also begins other names: ConNew starts with it, but so do Convert
// and ConMainForm. A prefix test for Con therefore catches more than the buttons of that group.
inline constexpr const char* Con = "Con";
inline constexpr const char* Moni = "Moni";
inline constexpr const char* Comm = "Comm";
inline constexpr const char* Convert = "Convert";
inline constexpr const char* KdHelp = "KdHelp";
inline constexpr const char* CBEPrjOpen = "CBEPrjOpen";
inline constexpr const char* CBEPrjSave = "CBEPrjSave";
inline constexpr const char* CBEPrint = "CBEPrint";
inline constexpr const char* CBELoad = "CBELoad";
inline constexpr const char* CBEUnLoad = "CBEUnLoad";
inline constexpr const char* ConNew = "ConNew";
inline constexpr const char* ConPri = "ConPri";
inline constexpr const char* ConSave = "ConSave";
inline constexpr const char* ConSaveAs = "ConSaveAs";
inline constexpr const char* ConOpen = "ConOpen";
inline constexpr const char* ConLoad = "ConLoad";
inline constexpr const char* ConUnLoad = "ConUnLoad";
inline constexpr const char* MoniStr = "MoniStr";
inline constexpr const char* MoniTBk = "MoniTBk";
inline constexpr const char* MoniTre = "MoniTre";
inline constexpr const char* ZoomIn = "ZoomIn";
inline constexpr const char* ZoomOut = "ZoomOut";
inline constexpr const char* ToolButtonTrend = "ToolButtonTrend";
inline constexpr const char* ToolButtonRelay = "ToolButtonRelay";
// The spelling Resister is shared with ResisterDisplay and ResisterChange, so a text search for
// these components has to use that form.
inline constexpr const char* ToolButtonResister = "ToolButtonResister";
inline constexpr const char* LineDelete = "LineDelete";
inline constexpr const char* HexDex = "HexDex";
inline constexpr const char* RelayONOFF = "RelayONOFF";
inline constexpr const char* ResisterChange = "ResisterChange";

// ToolBarMain buttons
inline constexpr const char* ToolButtonProjectOpen = "ToolButtonProjectOpen";
inline constexpr const char* ToolButtonProjectSave = "ToolButtonProjectSave";
inline constexpr const char* ToolButtonPrint = "ToolButtonPrint";
inline constexpr const char* ToolButtonDownLoad = "ToolButtonDownLoad";
inline constexpr const char* ToolButtonProgramDownload = "ToolButtonProgramDownload";
inline constexpr const char* ToolButtonPLCConnect = "ToolButtonPLCConnect";
inline constexpr const char* ToolButtonReset = "ToolButtonReset";
inline constexpr const char* ToolButtonRun = "ToolButtonRun";
inline constexpr const char* ToolButtonStop = "ToolButtonStop";

// ToolBarTrend buttons
inline constexpr const char* PauseButton = "PauseButton";
inline constexpr const char* KeisenButton = "KeisenButton";
inline constexpr const char* GraphPrintToolButton = "GraphPrintToolButton";
inline constexpr const char* GraphSaveToolButton = "GraphSaveToolButton";
inline constexpr const char* CsvSaveToolButton = "CsvSaveToolButton";

// actions without a menu
inline constexpr const char* ActiCircuitForm = "ActiCircuitForm";
// Contains the window name CircuitForm without starting with it. A substring search for
// CircuitForm would take this action for the window, while a test at the start of the string would
// not.
inline constexpr const char* ActiCircuitFormWrite = "ActiCircuitFormWrite";
inline constexpr const char* ActiTrendGraphForm = "ActiTrendGraphForm";
inline constexpr const char* ActiToolBarMain = "ActiToolBarMain";
inline constexpr const char* ActiToolBarCommon = "ActiToolBarCommon";
inline constexpr const char* ActiToolBarTrend = "ActiToolBarTrend";
inline constexpr const char* ActiToolBarLadder = "ActiToolBarLadder";
inline constexpr const char* ActiToolBarCalculation = "ActiToolBarCalculation";
inline constexpr const char* ActiToolBarFunction = "ActiToolBarFunction";
inline constexpr const char* ActiToolBarFunction2 = "ActiToolBarFunction2";

// menus, toolbars, panels and boxes
inline constexpr const char* File = "File";
// Names the menu, while Edit1, Edit2 and the other numbered names further down are boxes.
// EditorCustomize begins with the same four letters too, so match the full string.
inline constexpr const char* Edit = "Edit";
inline constexpr const char* View = "View";
inline constexpr const char* ToolBar = "ToolBar";
inline constexpr const char* ListView = "ListView";
inline constexpr const char* OnlineMenu = "OnlineMenu";
inline constexpr const char* Tool = "Tool";
inline constexpr const char* MenuWindow = "MenuWindow";
inline constexpr const char* Help = "Help";
inline constexpr const char* TreePopupMenu = "TreePopupMenu";
inline constexpr const char* ProgListPopupMenu = "ProgListPopupMenu";
inline constexpr const char* PopupMenuEdit = "PopupMenuEdit";
inline constexpr const char* MemoPopMenu = "MemoPopMenu";
inline constexpr const char* ToolBarMain = "ToolBarMain";
inline constexpr const char* ToolBarCommon = "ToolBarCommon";
inline constexpr const char* ToolBarTrend = "ToolBarTrend";
inline constexpr const char* ToolBarLadder = "ToolBarLadder";
inline constexpr const char* ToolBarCalculation = "ToolBarCalculation";
inline constexpr const char* ToolBarFunction = "ToolBarFunction";
inline constexpr const char* ToolBarFunction2 = "ToolBarFunction2";
inline constexpr const char* MainMenu = "MainMenu";
inline constexpr const char* TrendScrollBar = "TrendScrollBar";
inline constexpr const char* SampleTimeUpDown = "SampleTimeUpDown";
inline constexpr const char* SamTPanel = "SamTPanel";
inline constexpr const char* LeftPanel = "LeftPanel";
// TUnLoadForm has members called PageControl1, TabSheet1, Label1 and Edit1 as well. Inside its
// methods the bare identifier means the widget member, so these strings need the ui:: qualifier
// there. Such a name identifies a component only within its own window.
inline constexpr const char* PageControl1 = "PageControl1";
inline constexpr const char* Splitter5 = "Splitter5";
inline constexpr const char* Panel2 = "Panel2";
// The tree itself; ProjectTreeView1 is the View menu entry and begins with this whole string.
inline constexpr const char* ProjectTree = "ProjectTree";
inline constexpr const char* Panel3 = "Panel3";
inline constexpr const char* GroupBox1 = "GroupBox1";
inline constexpr const char* PLCBRK = "PLCBRK";
inline constexpr const char* GroupBox2 = "GroupBox2";
inline constexpr const char* Splitter3 = "Splitter3";
inline constexpr const char* Splitter2 = "Splitter2";
inline constexpr const char* MdiArea = "MdiArea";
inline constexpr const char* Panel4 = "Panel4";
inline constexpr const char* InformationMemo = "InformationMemo";
inline constexpr const char* StatusBar1 = "StatusBar1";
// The numbers of the boxes have gaps, with no Edit5 or Edit7 here, and they are not in ascending
// order. Building names in a counting loop would produce strings that no constant stands for.
inline constexpr const char* Edit2 = "Edit2";
inline constexpr const char* Edit4 = "Edit4";
inline constexpr const char* Edit8 = "Edit8";
inline constexpr const char* Label1 = "Label1";
inline constexpr const char* Label3 = "Label3";
inline constexpr const char* Label6 = "Label6";
inline constexpr const char* Edit1 = "Edit1";
inline constexpr const char* Edit3 = "Edit3";
inline constexpr const char* Edit6 = "Edit6";
inline constexpr const char* Label7 = "Label7";
inline constexpr const char* PLCHa = "PLCHa";
inline constexpr const char* PLCHb = "PLCHb";
inline constexpr const char* TabSheet1 = "TabSheet1";
inline constexpr const char* StartMenuFrame = "StartMenuFrame";

// tool windows by component name (a second window of a kind carries a suffix)
inline constexpr const char* CircuitForm = "CircuitForm";
// A further window's name is this text plus a suffix, so equality finds only the unsuffixed window
// and a starts-with test finds the whole kind. That test can tell the four kinds apart because
// none of their names is a prefix of another. Test for the full TrendGraphForm, since TrendGraph
// alone is a tree popup entry.
inline constexpr const char* TrendGraphForm = "TrendGraphForm";
inline constexpr const char* ConMainForm = "ConMainForm";
inline constexpr const char* KdMonitor = "KdMonitor";

}  // namespace ui
