// The steps of start-up and close, each finding the steps before it done and the
// steps after it not yet done.
#include <QApplication>

#include <map>

#include "app/main/mainform.h"
#include "app/main/progress.h"
#include "app/main/seams.h"
#include "circuitfile/enginestate.h"
#include "platform/paths.h"
#include "tests/app/appfixture.h"

namespace {

// What has happened when a step runs.
struct Snapshot {
  bool progressWindowShown = false;
  bool foldersReady = false;
  bool textsLoaded = false;
  bool circuitLibraryUp = false;
  bool palettesBuilt = false;
  std::string mainWidth;
  std::string normalEnd;
};

}  // namespace

using StartOrder = ProgramTest;

TEST_F(StartOrder, EachStepFindsTheStepsBeforeItDone) {
  std::map<std::string, Snapshot> at;
  for (const char* name : {seam::kSymbolPainter, seam::kEditorMenus, seam::kVariantAddFiles, seam::kMenuPictures}) {
    seam::Set(name, [this, &at, name](QObject* sender) {
      Snapshot s;
      s.progressWindowShown = SplashForm && SplashForm->isVisible();
      s.foldersReady = MainForm && kdtq::path::DirExists(MainForm->Config().WorkDir);
      s.textsLoaded = MainForm && MainForm->windowTitle() == "KdTq Workdesk";
      s.circuitLibraryUp = NoltLibMainIni() != nullptr && NoltProgressCallback() == &ProgressCallbackProc;
      s.palettesBuilt = MainForm && MainForm->PaletteButtons[0] != nullptr;
      s.mainWidth = UserIni("Save", "MainWidth");
      s.normalEnd = UserIni("Save", "NormalEnd");
      at[std::string(name) + (sender ? ":close" : "")] = s;
      return 0;
    });
  }
  auto f = Start();
  ASSERT_TRUE(f->StartedOk());
  // Creation: progress window, folders, texts and the circuit library come before
  // the painter, the editor menus and the address lists; the toolbars wait for the
  // first show.
  for (const char* step : {seam::kSymbolPainter, seam::kEditorMenus, seam::kVariantAddFiles}) {
    SCOPED_TRACE(step);
    ASSERT_TRUE(at.count(step));
    const Snapshot& s = at[step];
    EXPECT_TRUE(s.progressWindowShown);
    EXPECT_TRUE(s.foldersReady);
    EXPECT_TRUE(s.textsLoaded);
    EXPECT_TRUE(s.circuitLibraryUp);
    EXPECT_FALSE(s.palettesBuilt);
  }
  Show(*f);
  // First show: bounds restored (the width written back), menu pictures before the toolbars.
  ASSERT_TRUE(at.count(seam::kMenuPictures));
  EXPECT_FALSE(at[seam::kMenuPictures].mainWidth.empty());
  EXPECT_FALSE(at[seam::kMenuPictures].palettesBuilt);
  EXPECT_NE(nullptr, f->PaletteButtons[0]);
  EXPECT_FALSE(SplashForm && SplashForm->isVisible());

  f->resize(640, 480);
  Close(*f);
  // Close: the layout is saved before the painter is freed; the libraries shut
  // down after it and the normal end is marked last.
  const std::string close = std::string(seam::kSymbolPainter) + ":close";
  ASSERT_TRUE(at.count(close));
  EXPECT_EQ("640", at[close].mainWidth);
  EXPECT_TRUE(at[close].circuitLibraryUp);
  EXPECT_NE("1", at[close].normalEnd);
  EXPECT_EQ(nullptr, NoltLibMainIni());
  EXPECT_EQ("1", UserIni("Save", "NormalEnd"));
}
