/*
 * Rebuilds the files of a project read back from a drive. RestoreCommentsAndTree unpacks the
 * archive, turns its hexadecimal text into bytes, fits the project tree to the code that was
 * found, and then writes lists, tree and comments. RestoreParameterFiles builds its file paths
 * from the program names which that step stores in run.project, so it has to come afterwards. Both
 * stop at the first failure and leave the files written so far in place.
 */
#include "app/compiler/readbackrestore.h"

#include <cstdio>
#include <cstring>
#include <vector>

#include "app/compiler/commentarchive.h"
#include "app/compiler/zipreader.h"
#include "app/shared/projectmodel.h"
#include "app/shared/treefiles.h"
#include "common/messages.h"
#include "common/paramfile.h"
#include "platform/atomicfile.h"
#include "platform/paths.h"
#include "platform/text.h"

namespace {


void ArchiveLine(ReadBackRun& run, const std::string& text) {
  run.view->SetArchiveLabel(text);
  run.view->MemoLine(text);
}

// The largest archive text taken (a drive's user-program area unpacks to far less).
constexpr size_t kMaxArchiveText = 4u << 20;

// An empty tree counts as unreadable, so callers may use top[0] after a true result.
bool ReadTree(ProjectModel& tree, const std::string& path) {
  return kdtq::path::FileExists(path) && LoadTreeFile(tree, path) && !tree.Empty();
}

// Gives task (0 high-speed, 1 low-speed) the program name, or no program when
// name is empty. The task node's first child is its scan time; the program is
// the next one. false when the tree has no such task node.
bool SetTaskProgram(ProjectModel& tree, int task, const std::string& name) {
  ProjectNode* node = tree.top[0]->Child(2 + task);
  if (!node) return false;
  // Children are taken from the end until only the scan time is left, so the remaining indexes do
  // not shift during the loop.
  if (name.empty()) {
    while (node->ChildCount() > 1) node->Take(node->ChildCount() - 1);
    return true;
  }
  if (node->ChildCount() < 2) {
    node->Add(name);
    return true;
  }
  // The existing node is renamed, not replaced; further programs are then dropped so that the task
  // keeps one.
  node->Child(1)->text = name;
  while (node->ChildCount() > 2) node->Take(node->ChildCount() - 1);
  return true;
}

// Stores the low byte first: 0x1234 becomes 34 12. The string must already reach at + 1.
void PutU16(std::string& s, size_t at, uint16_t v) {
  s[at] = static_cast<char>(v & 0xFF);
  s[at + 1] = static_cast<char>(v >> 8);
}

}  // namespace

int RestoreCommentsAndTree(ReadBackRun& run, const std::string& templatePath) {
  ReadBackProject& p = run.project;
  // Zero members is treated like an error, because the steps below need the archive's text member.
  const int n = ExtractDclZipFile(p.folder + p.name + ".zip", p.folder, 1);
  if (n <= 0) {
    ArchiveLine(run, std::string(LookupMsgText("UnLoadZipError")));
    return -1;
  }
  ArchiveLine(run, LookupMsgText("UnLoadFileCount") + std::to_string(n));
  const std::string textPath = p.folder + p.name + ".msg";
  std::string text;
  // The size is tested before the file is read, so an oversized text is never loaded into memory.
  if (!kdtq::path::FileExists(textPath) || kdtq::path::FileSize(textPath) > static_cast<long long>(kMaxArchiveText)) {
    ArchiveLine(run, (std::string(LookupMsgText("UnLoadMsgOpen")) + "\n") + textPath);
    return -1;
  }
  if (!kdtq::ReadWholeFile(textPath, text)) {
    ArchiveLine(run, std::string(LookupMsgText("UnLoadMsgMissing")));
    return -1;
  }
  // Two digits make one byte, and an odd last digit is dropped: 5 characters give 2 bytes.
  std::string bytes(text.size() / 2, '\0');
  for (size_t k = 0; k < bytes.size(); ++k) bytes[k] = static_cast<char>(HexDigitsToByte(text[2 * k], text[2 * k + 1]));

  p.fastProgramName = p.name + "_H";
  p.slowProgramName = p.name + "_L";

  ProjectModel tree;
  // The unpacked trees are tried in this order, and the template is used only when neither can be
  // loaded or both are empty.
  if (!ReadTree(tree, p.folder + "newproject.txt") && !ReadTree(tree, p.folder + "project.txt")) {
    run.view->Box(std::string(LookupMsgText("UnLoadTreeDefault")));
    if (!ReadTree(tree, templatePath)) {
      run.view->Box(std::string(LookupMsgText("UnLoadTreeError")) + templatePath);
      return -1;
    }
  }
  tree.top[0]->text = p.name;
  int programs = 0;
  bool shaped = SetTaskProgram(tree, 0, p.fastCodePresent ? p.fastProgramName : std::string());
  // The call stands before && so that the second task is set even when the first had no node;
  // shaped still stays false.
  shaped = SetTaskProgram(tree, 1, p.slowCodePresent ? p.slowProgramName : std::string()) && shaped;
  if (!shaped) {
    run.view->Box(std::string(LookupMsgText("UnLoadTreeError")) + templatePath);
    return -1;
  }
  std::vector<std::string> fast, slow;
  if (p.fastCodePresent) fast.push_back(p.fastProgramName), ++programs;
  if (p.slowCodePresent) slow.push_back(p.slowProgramName), ++programs;
  // The text is taken after the renaming and used for both files below, which keeps newproject.txt
  // and the project file identical.
  const std::string treeText = tree.TreeText();
  for (const auto& [list, names] : {std::pair{"Tk1List.txt", &fast}, std::pair{"Tk2List.txt", &slow}})
    if (!WriteListFile(p.folder + list, *names)) {
      run.view->Report(std::string(LookupMsgText("UnLoadWriteErr")) + p.folder + list);
      return -1;
    }
  if (!WriteReadBackFile(run, p.folder + "newproject.txt", treeText) || !WriteReadBackFile(run, p.filePath, treeText))
    return -1;
  // With no code for either task the restore fails here, after the lists and the tree have been
  // written.
  if (programs == 0) {
    run.view->Box(std::string(LookupMsgText("UnLoadMsgWrite")));
    return -1;
  }
  if (ImportCommentArchive(bytes, p.fastProgramName, p.slowProgramName, p.fastCodePresent, p.slowCodePresent,
                           p.folder) < 0)
    return -1;
  return 0;
}

// Both timer arrays or neither: if one is null the result is the head alone, without the format
// word but with the two timer counts.
std::string ReadBackParameterFile(const uint16_t* on, const uint16_t* off) {
  std::string s(kPrmHeadSize, '\0');
  if (on && off) PutU16(s, 2, kPrmFormat);
  PutU16(s, 44, kTimerWords);
  PutU16(s, 46, kTimerWords);
  if (!on || !off) return s;
  for (const uint16_t* timers : {on, off})
    for (int i = 0; i < kTimerWords; ++i) {
      // A word of 250 becomes 2.5 and is appended as the float's four bytes in memory order. All
      // on-timers come before the off-timers, 2 * 16 * 4 = 128 bytes after the head.
      const float v = static_cast<float>(timers[i] * 0.01);
      char b[4];
      std::memcpy(b, &v, 4);
      s.append(b, 4);
    }
  return s;
}

// Any mode other than kReadBackFastCode is handled as the low-speed program. The comment file is
// written first, as 32 zero bytes, and stays even if a timer read fails later.
int RestoreParameterFiles(ReadBackRun& run, int mode, const DriveValueReader& read) {
  const ReadBackProject& p = run.project;
  const std::string base = p.folder + (mode == kReadBackFastCode ? p.fastProgramName : p.slowProgramName);
  if (!WriteReadBackFile(run, base + ".cmt", std::string(32, '\0'))) return -1;
  run.commentsNotCarried = true;
  if (mode == kReadBackFastCode) return WriteReadBackFile(run, base + ".par", ReadBackParameterFile(nullptr, nullptr)) ? 0 : -1;
  char hex[16];
  std::snprintf(hex, sizeof hex, "%08X", kOnTimerAddress);
  run.view->SetInfo(15, hex);
  std::snprintf(hex, sizeof hex, "%08X", kOffTimerAddress);
  run.view->SetInfo(16, hex);
  uint16_t timers[2][kTimerWords];
  const char* failure[2] = {"UnLoadOnTimerError", "UnLoadOffTimerError"};
  for (int t = 0; t < 2; ++t) {
    const int from = t == 0 ? kOnTimerAddress : kOffTimerAddress;
    for (int i = 0; i < kTimerWords; ++i) {
      int32_t v = 0;
      // Presets are two bytes apart: on-timer 15 is at 0x7F2C + 30 = 0x7F4A, just before the
      // off-timers at 0x7F4C. One failed read ends the restore before the parameter file is
      // written.
      const int r = read(from + 2 * i, 2, &v);
      if (r != 0) {
        run.view->Box(LookupMsgText(failure[t]) + std::to_string(r));
        return -1;
      }
      timers[t][i] = static_cast<uint16_t>(v);
    }
  }
  return WriteReadBackFile(run, base + ".par", ReadBackParameterFile(timers[0], timers[1])) ? 0 : -1;
}
