/*
 * Decides whether a window may open or write a project file, and records the result in its
 * ProjectState. It works in two steps: HoldForOpen and HoldForSave put a new hold only into the
 * caller's pointer, and KeepOpenHold and KeepSaveHold move it into the state once the open or save
 * has succeeded. An open or save that fails in between therefore leaves the window's former hold
 * and read-only flag as they were.
 */
#include "app/main/projecthold.h"

#include "app/main/mainform.h"
#include "app/main/projectfiles.h"
#include "app/shared/projectstate.h"
#include "common/intformat.h"
#include "common/messages.h"
#include "platform/msgbox.h"

namespace {

std::string Msg(const char* key) {
  std::string text;
  GetMsgText(text, key);
  return text;
}

// Who holds path, as one sentence of the message files.
std::string HeldBy(const std::string& path, const kdtq::FileHolder& holder) {
  if (!holder.Known()) return FormatTextArgs(Msg("ProjectHeldOther").c_str(), {TextArg::Text(path.c_str())});
  const std::string who = holder.who.empty() ? std::string("?") : holder.who;
  return FormatTextArgs(Msg("ProjectHeld").c_str(),
                        {TextArg::Text(path.c_str()), TextArg::Number(holder.instance), TextArg::Text(who.c_str()),
                         TextArg::Number(static_cast<int>(holder.pid))});
}

bool Holds(TMainForm* f, const std::string& path) {
  const ProjectState& st = Project(f);
  // The paths are compared as exact strings, so another spelling of the same file does not count
  // as held and goes through Take.
  return st.Hold && st.Hold->Holds() && st.Hold->Path() == path;
}

}  // namespace

OpenHold HoldForOpen(TMainForm* f, const std::string& path, std::unique_ptr<kdtq::FileHold>& hold) {
  hold.reset();
  if (Holds(f, path)) return OpenHold::kHeld;
  auto taken = std::make_unique<kdtq::FileHold>();
  switch (taken->Take(path, kdtq::ThisProgram(f->Instance()))) {
    case kdtq::FileHold::Result::kHeld:
      hold = std::move(taken);
      return OpenHold::kHeld;
    case kdtq::FileHold::Result::kHeldElsewhere: {
      const std::string text = HeldBy(path, taken->Holder()) + "\n" + Msg("ProjectHeldOpen");
      if (kdtq::MessageBox(text, Msg("Title"), kdtq::kMbYesNo | kdtq::kMbIconQuestion) != kdtq::kIdYes)
        return OpenHold::kCancelled;
      hold = std::move(taken);  // not held: it remembers who holds the project
      return OpenHold::kReadOnly;
    }
    // No question is asked here and hold stays empty, so KeepOpenHold records no holder and a
    // later save may still try the file.
    case kdtq::FileHold::Result::kUnavailable:
      return OpenHold::kReadOnly;
  }
  return OpenHold::kReadOnly;
}

void KeepOpenHold(TMainForm* f, std::unique_ptr<kdtq::FileHold> hold, bool readOnly) {
  ProjectState& st = Project(f);
  st.ReadOnly = readOnly;
  st.ReadOnlyHolder = readOnly && hold ? hold->Holder() : kdtq::FileHolder();
  // With neither readOnly nor a new hold, the window already held this project, and st.Hold must
  // stay.
  if (readOnly) {
    st.Hold.reset();
  } else if (hold) {
    st.Hold = std::move(hold);
  }
}

bool HoldForSave(TMainForm* f, const std::string& path, std::unique_ptr<kdtq::FileHold>& hold) {
  hold.reset();
  if (Holds(f, path)) return true;
  ProjectState& st = Project(f);
  auto refuse = [&](const kdtq::FileHolder& holder, const char* what) {
    kdtq::MessageBox(HeldBy(path, holder) + "\n" + Msg(what), Msg("Title"), kdtq::kMbOk | kdtq::kMbIconWarning);
    return false;
  };
  // A project opened read-only because another program held it is never
  // written over, even once that program let go of it (it may have saved it
  // meanwhile).
  const std::string opened = ProjectFileSetting();
  // Only a known holder refuses at this point: a project that is read-only for want of a lock file
  // goes on to Take, and so does Save As to another path.
  if (st.ReadOnly && st.ReadOnlyHolder.Known() && path == opened) return refuse(st.ReadOnlyHolder, "ProjectHeldSave");
  auto taken = std::make_unique<kdtq::FileHold>();
  switch (taken->Take(path, kdtq::ThisProgram(f->Instance()))) {
    case kdtq::FileHold::Result::kHeld:
      hold = std::move(taken);
      return true;
    case kdtq::FileHold::Result::kHeldElsewhere:
      return refuse(taken->Holder(), path == opened ? "ProjectHeldSave" : "ProjectHeldSaveAs");
    case kdtq::FileHold::Result::kUnavailable:
      break;
  }
  // True with an empty hold: the save may be tried, but there is nothing for KeepSaveHold to keep.
  return true;
}

void KeepSaveHold(TMainForm* f, std::unique_ptr<kdtq::FileHold> hold) {
  // Empty when the window held the path already or no lock file could be made; in the latter case
  // a read-only mark survives the save.
  if (!hold) return;
  ProjectState& st = Project(f);
  st.Hold = std::move(hold);
  st.ReadOnly = false;
  st.ReadOnlyHolder = kdtq::FileHolder();
}

void ReleaseProjectHold(TMainForm* f) {
  ProjectState& st = Project(f);
  st.Hold.reset();
  st.ReadOnly = false;
  st.ReadOnlyHolder = kdtq::FileHolder();
}

bool IsProjectReadOnly(TMainForm* f) { return Project(f).ReadOnly; }

std::string ReadOnlyMark(TMainForm* f) { return IsProjectReadOnly(f) ? " " + Msg("ReadOnlyCaption") : std::string(); }
