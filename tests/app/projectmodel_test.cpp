// The project model without any window: the tree file form, positions, node
// removal, the model's name and the program groups.
#include <gtest/gtest.h>

#include "app/shared/projectmodel.h"

TEST(ProjectModelTest, TreeTextRoundTripsAndPositionsFollowIt) {
  ProjectModel m;
  ASSERT_TRUE(m.ParseTreeText("Fan\r\n\tCommunication\r\n\t\tCOM1\r\n\tModel\r\n\t\tKdTqG\r\n\tTask1(PLCH)\r\n\t\tFAN_H\r\n"));
  EXPECT_EQ("Fan\r\n\tCommunication\r\n\t\tCOM1\r\n\tModel\r\n\t\tKdTqG\r\n\tTask1(PLCH)\r\n\t\tFAN_H\r\n", m.TreeText());
  EXPECT_EQ(7, m.NodeCount());
  EXPECT_EQ("Fan", m.RootName());
  EXPECT_EQ("KdTqG", m.ModelName());
  EXPECT_EQ("Model", m.NodeAt(3)->text);
  EXPECT_EQ(nullptr, m.NodeAt(7));
  EXPECT_EQ(nullptr, m.NodeAt(-1));
  EXPECT_EQ(2, m.NodeAt(6)->Level());
  // Text without a node leaves the tree as it was.
  EXPECT_FALSE(m.ParseTreeText("\r\n \t\r\n"));
  EXPECT_EQ(7, m.NodeCount());
}

TEST(ProjectModelTest, AProjectWithoutModelHasNoModelName) {
  // The model node has no child: the next line is the task node, not a model.
  ProjectModel m;
  ASSERT_TRUE(m.ParseTreeText("New\r\n\tCommunication\r\n\tModel\r\n\tTask1(PLCH)\r\n\tTask2(PLCL)\r\n"));
  EXPECT_EQ("", m.ModelName());
  m.ModelNode()->Add("KdTqR");
  EXPECT_EQ("KdTqR", m.ModelName());
}

TEST(ProjectModelTest, RemovingANodeForgetsTheSelectionAndGroupBelowIt) {
  ProjectModel m;
  ASSERT_TRUE(m.ParseTreeText("P\r\n\tA\r\n\t\tA1\r\n\tB\r\n"));
  ProjectNode* a = m.top[0]->Child(0);
  m.current = a->Child(0);
  m.groupParents[0] = a;
  m.Remove(a);
  EXPECT_EQ(nullptr, m.current);
  EXPECT_EQ(nullptr, m.GroupParent(0));
  EXPECT_EQ("P\r\n\tB\r\n", m.TreeText());
  m.Remove(m.top[0].get());  // the root stays
  EXPECT_EQ(2, m.NodeCount());
}

TEST(ProjectModelTest, ProgramGroupsAndFiles) {
  ProjectModel m;
  m.Task1Programs = {"FAN_H"};
  m.Task2Programs = {"FAN_L"};
  m.Group4Programs = {"SUB1"};
  struct Case {
    const char* name;
    int kind, group;
  } cases[] = {{"fan_h", 0, 2}, {"FAN_L", 4, 3}, {"SUB1", 0, 4}, {"SUB1", 4, 0}, {"NONE", 0, 0}};
  for (const Case& c : cases) EXPECT_EQ(c.group, m.ProgramGroupOf(c.name, c.kind)) << c.name << c.kind;
  m.JoinTaskPrograms();
  EXPECT_EQ((std::vector<std::string>{"FAN_H", "FAN_L"}), m.AllTaskPrograms);
  EXPECT_EQ(12u, m.ProgramFiles().size());
  EXPECT_EQ("SUB1.msg", m.ProgramFiles().back());
}
