// The project services the program gives: the desktop's and the main window's.
#include <gtest/gtest.h>

#include "app/main/commonparamform.h"
#include "app/main/frameservices.h"
#include "app/main/shareddialogs.h"
#include "app/shared/projectstate.h"

namespace {

template <class Fn, class Signature>
bool Holds(const std::function<Signature>& service, Fn fn) {
  const Fn* target = service.template target<Fn>();
  return target && *target == fn;
}

bool OwnInputQuery(const std::string&, const std::string&, std::string& value) {
  value = "own";
  return true;
}

}  // namespace

TEST(ProjectServices, TheProgramsOwnComeBackAndATestsOwnStaysWhenTheFrameAddsItsServices) {
  ResetProjectServices();
  ProjectServices& s = Services();
  EXPECT_TRUE(s.fileDialog);
  EXPECT_TRUE(s.openDocument);
  EXPECT_TRUE(s.requiredFilesPresent);
  EXPECT_TRUE(Holds(s.inputQuery, &SharedInputQuery));
  EXPECT_TRUE(Holds(s.treeAddDialog, &SharedTreeAddDialog));
  EXPECT_TRUE(Holds(s.createParamForm, &OpenParamForm));

  // The frame fills what is empty and leaves a service someone put in place.
  s.inputQuery = OwnInputQuery;
  s.treeAddDialog = nullptr;
  s.requiredFilesPresent = nullptr;
  InstallFrameProjectServices();
  EXPECT_TRUE(Holds(s.inputQuery, &OwnInputQuery));
  EXPECT_TRUE(Holds(s.treeAddDialog, &SharedTreeAddDialog));
  EXPECT_TRUE(s.requiredFilesPresent);

  ResetProjectServices();
  EXPECT_TRUE(Holds(Services().inputQuery, &SharedInputQuery));
}
