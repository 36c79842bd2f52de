/*
 * Fills the empty project service slots with the main window's own dialogs and file check, at
 * installation or after a reset.
 */
#include "app/main/frameservices.h"

#include "app/main/commonparamform.h"
#include "app/main/projectfiles.h"
#include "app/main/shareddialogs.h"
#include "app/shared/projectstate.h"
#include "ctrllink/sysdef.h"

namespace {

void AddFrameServices(ProjectServices& s) {
  if (!s.inputQuery) s.inputQuery = SharedInputQuery;
  if (!s.treeAddDialog) s.treeAddDialog = SharedTreeAddDialog;
  if (!s.requiredFilesPresent) s.requiredFilesPresent = [](int n) { return ProjectUnZipFileExists(n); };
  if (!s.createParamForm) s.createParamForm = OpenParamForm;
}

}  // namespace

void InstallFrameProjectServices() { AddFrameServices(Services()); }

void ResetProjectServices() {
  // The whole table is replaced first, so an override set earlier does not survive into the fill.
  Services() = DesktopProjectServices();
  AddFrameServices(Services());
}
