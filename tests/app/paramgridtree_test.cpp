// Settings pages opened from the project tree, and the installed definition files.
#include <QCoreApplication>
#include <QPointer>
#include <QTableWidget>
#include <QTreeWidget>

#include "app/main/commonparamform.h"
#include "app/main/mainform.h"
#include "app/main/projectfiles.h"
#include "app/shared/projectstate.h"
#include "app/main/projecttree.h"
#include "archive/qvdcl.h"
#include "platform/text.h"
#include "platform/msgbox.h"
#include "common/commatext.h"
#include "platform/inifile.h"
#include "platform/paths.h"
#include "tests/app/projectfixture.h"

using kdtq::TCommonParamForm;
namespace pg = kdtq::paramgrid;

TEST_F(ProjectCycle, ParameterNodeOpensTheControllerSettingsPage) {
  auto f = Start();
  kdtq::test::WriteFile(Dir() + "M/Tk1List.txt", "MAIN_H\r\n");
  kdtq::test::WriteFile(Dir() + "M/Tk2List.txt", "MAIN_L\r\n");
  kdtq::test::WriteFile(Dir() + "M.kdpn", "M\r\n\tCommunication\r\n\t\tCOM1\r\n\tModel\r\n\t\tKdTqG\r\n");
  ASSERT_TRUE(OpenProject(f.get(), Dir() + "M.kdpn"));
  ProjectNode* param = nullptr;
  for (ProjectNode* n : AllNodes(Model(f.get())))
    if (NodeText(n) == "Parameter" && n->parent && NodeText(n->parent) == "MAIN_H") param = n;
  ASSERT_NE(nullptr, param);
  f->ProjectTree->setCurrentItem(ItemOf(f.get(), param));
  OpenSelectedNodeClick(f.get(), f->ProjectTree);
  auto* page = f->findChild<TCommonParamForm*>("CommonParamForm");
  ASSERT_NE(nullptr, page);
  EXPECT_EQ("CtrlParam.ini", page->DefinitionFile);
  EXPECT_EQ("Controller settings", page->windowTitle().toStdString());
  // A new project has no data file yet: the page shows the defaults.
  const char* shown[][2] = {{"Station number", "1"}, {"Watchdog time (ms)", "200"}, {"Run at power on", "Stop"},
                            {"Retain at power loss", "Yes"}, {"Controller name", ""}, {"Definition version", "1"}};
  for (const auto& s : shown) {
    bool found = false;
    for (int r = 1; r < page->Grid()->rowCount(); ++r)
      if (page->Grid()->item(r, 0)->text() == s[0]) {
        found = true;
        auto* v = page->Grid()->item(r, 1);
        EXPECT_EQ(s[1], v ? v->text().toStdString() : std::string()) << s[0];
      }
    EXPECT_TRUE(found) << s[0];
  }
  page->close();
  QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
  const std::string data = kdtq::test::ReadFile(Work(f.get()) + "CtrlPrm.dat");
  ASSERT_EQ(32u, data.size());
  EXPECT_EQ(std::string("\x01\x00\xC8\x00\x02\x00", 6), data.substr(0, 6));
  EXPECT_TRUE(boxes.boxes().empty());
}

// Every page that the installed project tree opens loads without a message and
// addresses only words of its own table; both languages describe the same words.
TEST_F(ProjectCycle, InstalledSettingsPagesAreConsistent) {
  std::vector<std::vector<std::string>> items[2];
  const char* folders[] = {"Ini/", "Inie/"};
  for (int l = 0; l < 2; ++l) {
    const std::string iniDir = home.Dir() + folders[l];
    kdtq::IniFile main(iniDir + "NOLTQV.INI");
    int pages = 0;
    for (const auto& kv : main.ReadSectionValues("ProjectForm")) {
      CommaText F(kv.second.c_str());
      if (!F.Is(0, "CommonParamForm") || F.Count() < 3) continue;
      ++pages;
      const std::string def = F.Get(2);
      kdtq::path::MakeDirs(home.Dir() + "pages/");
      pg::ParamGridModel m(iniDir, home.Dir() + "pages/");
      ASSERT_EQ(pg::kOk, m.Load(def)) << folders[l] << def;
      const int count = static_cast<int>(m.Words().size());
      std::vector<std::string> entries;
      for (size_t r = 1; r < m.Rows().size(); ++r) {
        const std::string& name = m.Rows()[r].name;
        const std::string entry = m.Definition()->ReadString("Item", name, "");
        const pg::BitField b = pg::ParseField(entry);
        const auto keys = m.ItemKeys(name);
        if (keys.size() == 1 && keys[0] == "Text") {
          const int n = m.Definition()->ReadInteger(name, "Text", 0);
          EXPECT_TRUE(n >= 1 && b.word + n <= count) << name;
        } else {
          EXPECT_TRUE(pg::FieldFits(b, count)) << name;
        }
        entries.push_back(entry);
      }
      items[l].push_back(entries);
    }
    EXPECT_GT(pages, 0) << folders[l];
  }
  EXPECT_EQ(items[0], items[1]);
}

namespace {
// The value cell of the item named `name` on an open page (null when none).
QTableWidgetItem* ValueCell(TCommonParamForm* page, const char* name) {
  for (int r = 1; r < page->Grid()->rowCount(); ++r)
    if (page->Grid()->item(r, 0) && page->Grid()->item(r, 0)->text() == name) {
      if (!page->Grid()->item(r, 1)) page->Grid()->setItem(r, 1, new QTableWidgetItem);
      return page->Grid()->item(r, 1);
    }
  return nullptr;
}
}  // namespace

// The file a settings page writes is the project's: the project closes the page
// (its values reach the work folder), asks to save them, saves and archives the
// file with the project; a new project starts from the page's defaults, and
// reopening the project brings its own values back.
TEST_F(ProjectCycle, ASettingsPageFileBelongsToItsProject) {
  auto f = Start();
  Services().showModelSelect = [](TMainForm* form) { ShowModelKindInProjectTree(form, "KdTqG"); };
  const std::string fan = Dir() + "Fan.kdpn";
  AnswerDialog(fan);
  NewProjectClick(f.get());
  OpenParamForm(f.get(), "CtrlParam.ini");
  QPointer<TCommonParamForm> page = f->findChild<TCommonParamForm*>("CommonParamForm");
  ASSERT_TRUE(page);
  ASSERT_NE(nullptr, ValueCell(page, "Station number"));
  ValueCell(page, "Station number")->setText("5");
  // Closing the project with the page open: the page stores, the question comes.
  boxes.Answer(kdtq::kIdYes);
  ProjectCloseClick(f.get());
  QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
  EXPECT_FALSE(page);
  ASSERT_EQ(1u, boxes.boxes().size());
  EXPECT_EQ("Save the changes to the project?", boxes.boxes()[0].text);
  boxes.Clear();
  const std::string saved = kdtq::test::ReadFile(Dir() + "Fan/CtrlPrm.dat");
  ASSERT_EQ(32u, saved.size());
  EXPECT_EQ(5, saved[0]);

  // Another new project does not inherit Fan's values.
  AnswerDialog(Dir() + "Pump.kdpn");
  NewProjectClick(f.get());
  EXPECT_FALSE(kdtq::path::FileExists(Work(f.get()) + "CtrlPrm.dat"));
  OpenParamForm(f.get(), "CtrlParam.ini");
  page = f->findChild<TCommonParamForm*>("CommonParamForm");
  ASSERT_TRUE(page);
  EXPECT_EQ("1", ValueCell(page, "Station number")->text().toStdString());
  ProjectCloseClick(f.get());  // the page's new file is a change: the question (answered No)
  QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
  EXPECT_EQ(1u, boxes.boxes().size());
  EXPECT_FALSE(kdtq::path::FileExists(Dir() + "Pump/CtrlPrm.dat"));
  boxes.Clear();

  // Fan reopened: its own values; its archive carries them.
  ASSERT_TRUE(OpenProject(f.get(), fan));
  EXPECT_EQ(saved, kdtq::test::ReadFile(Work(f.get()) + "CtrlPrm.dat"));
  const std::string zip = Dir() + "Fan.zip";
  AnswerDialog(zip);
  ZipProject(f.get());
  ProjectCloseClick(f.get());
  EXPECT_TRUE(boxes.boxes().empty());
  const std::string unpacked = Dir() + "unpacked/";
  kdtq::path::MakeDirs(unpacked);
  ASSERT_EQ(0, NoltUnZip(nullptr, zip.c_str(), unpacked.c_str(), 1));
  EXPECT_EQ(saved, kdtq::test::ReadFile(unpacked + "CtrlPrm.dat"));
}

// Every file that an installed settings page writes is one of the project's
// files (named in [ProjectFileList], not a work-only file), in both languages.
TEST_F(ProjectCycle, InstalledSettingsPageFilesAreProjectFiles) {
  for (const char* folder : {"Ini/", "Inie/"}) {
    const std::string iniDir = home.Dir() + folder;
    kdtq::IniFile main(iniDir + "NOLTQV.INI");
    std::vector<std::string> listed, workOnly;
    for (const auto& kv : main.ReadSectionValues("ProjectFileList")) listed.push_back(kv.second);
    for (const auto& kv : main.ReadSectionValues("WorkFile")) workOnly.push_back(kv.second);
    auto in = [](const std::vector<std::string>& list, const std::string& name) {
      for (const std::string& v : list)
        if (kdtq::EqualsNoCase(v, name)) return true;
      return false;
    };
    int files = 0;
    for (const auto& kv : main.ReadSectionValues("ProjectForm")) {
      CommaText F(kv.second.c_str());
      if (!F.Is(0, "CommonParamForm") || F.Count() < 3) continue;
      kdtq::IniFile def(iniDir + F.Get(2));
      const std::string file = def.ReadString("Title", "File", "");
      std::vector<std::string> written;
      if (file == "TextRead") {
        for (int n = 1; n <= 5; ++n)
          if (std::string t = def.ReadString("Title", "File" + std::to_string(n), ""); !t.empty()) written.push_back(t);
      } else if (!file.empty()) {
        written.push_back(file);
      }
      for (const std::string& w : written) {
        ++files;
        EXPECT_TRUE(in(listed, w)) << folder << F.Get(2) << ": " << w;
        EXPECT_FALSE(in(workOnly, w)) << folder << w;
      }
    }
    EXPECT_GT(files, 0) << folder;
  }
}
