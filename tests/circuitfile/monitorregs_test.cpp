/*
 * Checks the helpers behind register and relay monitoring: name checks, the channel file, value
 * texts, and the lists that turn names into monitor items. The fixture's engine supplies the code
 * table that most calls need. Names are passed in writable buffers and come back in canonical
 * form, or emptied or refused when the table does not know them. Several tests fill the output
 * with junk first, so that a value the call fails to write shows up.
 */
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "circuitfile/monitorflow.h"
#include "circuitfile/monitorregs.h"
#include "circuitfile/circuitengine.h"
#include "common/programsettings.h"
#include "platform/atomicfile.h"
#include "tests/circuitfile/blankcircuit.h"

using namespace circuit;

namespace {

class MonitorRegs : public BlankCircuitTest {
 protected:
  CSTBL* Table() { return engine->table.get(); }
  // The file name is built from the same ini setting that the installed program has, so a test can
  // place a raw line where fread_name will look. An ASSERT failing here leaves only this helper,
  // not the calling test.
  void WriteChannels(const std::string& line) {
    // The program's name followed by the installed [DefFile] "TrendSave" text.
    ASSERT_TRUE(kdtq::AtomicWriteFile(home.WorkDir() + "PROG" + MainIniReadString("DefFile", "TrendSave", ""), line + "\r\n"));
  }
  MonitorItemRecord ch[kChannels];
};

TEST_F(MonitorRegs, NameChecksRewriteCanonicallyOrRefuse) {
  // One table drives all three checks through a function pointer. Short numbers are padded to six
  // characters: gr10 becomes gr0010, and mr12 becomes MR0012 in capitals. An empty name is
  // accepted by name_check1 but refused by name_check3, and a well-formed name outside its area
  // gives -2 instead of -1.
  struct Case {
    int (*fn)(CSTBL*, char*, int*);
    const char* in;
    int result;
    const char* out;  // null: not checked
    bool codeSet;
  } cases[] = {
      {name_check1, " G00010 ", 0, "g00010", true},
      {name_check1, "gr10", 0, "gr0010", true},
      {name_check1, "", 0, "", false},
      {name_check1, "zz01", -1, nullptr, false},
      {name_check1, "gr12345", -1, nullptr, false},
      {name_check2, "mr12", 0, "MR0012", true},
      {name_check2, "g00001", -1, nullptr, false},  // register areas are not relays
      {name_check3, "", -1, "", false},
      {name_check3, "gr0010", 0, "gr0010", true},
      {name_check3, "xw0010", -2, nullptr, false},  // beyond the area
  };
  for (const Case& c : cases) {
    // The check rewrites the name in place and may lengthen it, as from four to six characters, so
    // the buffer must be larger than the input.
    char name[16] = {};
    std::strcpy(name, c.in);
    // Neither 0 nor -1, so a refused or empty name whose code was left untouched fails the last
    // check.
    int code = 12345;
    EXPECT_EQ(c.result, c.fn(Table(), name, &code)) << c.in;
    if (c.out) { EXPECT_STREQ(c.out, name) << c.in; }
    if (c.codeSet)
      EXPECT_GE(code, 0) << c.in;
    else
      EXPECT_TRUE(code == 0 || code == -1) << c.in << " " << code;
  }
  int code;
  EXPECT_EQ(-1, name_check1(nullptr, nullptr, &code));
}

TEST_F(MonitorRegs, ProgramTablesAreMadeAndDeletedWithThePointersCleared) {
  CSTBL* table = nullptr;
  CommentProcess* comments = nullptr;
  ASSERT_EQ(0, MonitorProcessingNew((home.WorkDir() + "PROG").c_str(), &table, &comments));
  ASSERT_NE(nullptr, table);
  ASSERT_NE(nullptr, comments);
  char name[16] = "gr10";
  int code;
  EXPECT_EQ(0, name_check1(table, name, &code));
  char out[64];
  EXPECT_EQ(-1, CmtGet(nullptr, "MR0001", out));
  // The result is not checked, because the sample program need not have a comment for this relay.
  // The call only has to work on the new object.
  CmtGet(comments, "MR0001", out);
  MonitorProcessingDelete(&table, &comments);
  EXPECT_EQ(nullptr, table);
  EXPECT_EQ(nullptr, comments);
  MonitorProcessingDelete(&table, &comments);  // twice is harmless
  EXPECT_EQ(-1, MonitorProcessingNew(nullptr, &table, nullptr));
}

TEST_F(MonitorRegs, ChannelLineWithTooFewFieldsKeepsDefaults) {
  // Fills the records with junk, so the empty names, zero limits and default colours below must
  // have been written by fread_name.
  std::memset(ch, 0x41, sizeof ch);
  // A full line has 16 channel fields followed by 16 colours. This one is rejected as a whole:
  // even its well-formed first field is dropped in favour of the defaults, and the result is still
  // 0.
  WriteChannels("gr0010  10.0  -5.0flow;;;;;;;;mr0002pump;;;;;;;");  // 15 ';'
  ASSERT_EQ(0, fread_name(Table(), 0, ch));
  // The eight default colours repeat over the channels, so channel 9 takes the second one again.
  const uint32_t colours[8] = {0x800080, 0xFF00FF, 0x0000FF, 0x00FFFF, 0x00FF00, 0x008080, 0xFF0000, 0x808080};
  for (int i = 0; i < kChannels; ++i) {
    EXPECT_EQ(colours[i % 8], ch[i].penColour) << i;
    EXPECT_STREQ("", ch[i].name);
    EXPECT_STREQ("", ch[i].comment);
    EXPECT_EQ(0.0f, ch[i].upper);
  }
}

TEST_F(MonitorRegs, ChannelFileReadsNamesLimitsCommentsColoursAndRoundTrips) {
  // In this line a register field is a six-character name, two six-character limits and the
  // comment, while a relay field goes straight from name to comment. Seven separators after the
  // bad field close channels 1 to 7, which puts mr0002 on channel 8.
  std::string line = "gr0010  10.0  -5.0flow;zz0001   1.0   0.0bad;;;;;;;mr0002pump;;;;;;;;";
  // The colours follow the channel fields as decimal numbers: 255 for channel 0, then 1001 to
  // 1015.
  for (int i = 0; i < 16; ++i) line += std::to_string(i == 0 ? 255 : 1000 + i) + ";";
  WriteChannels(line);
  ASSERT_EQ(0, fread_name(Table(), 0, ch));
  EXPECT_STREQ("gr0010", ch[0].name);
  EXPECT_FLOAT_EQ(10.0f, ch[0].upper);
  EXPECT_FLOAT_EQ(-5.0f, ch[0].lower);
  EXPECT_STREQ("flow", ch[0].comment);
  EXPECT_STREQ("", ch[1].name);  // a bad name clears the channel's name and limits
  EXPECT_EQ(0.0f, ch[1].upper);
  EXPECT_STREQ("MR0002", ch[8].name);
  EXPECT_STREQ("pump", ch[8].comment);
  EXPECT_EQ(255u, ch[0].penColour);
  EXPECT_EQ(1015u, ch[15].penColour);

  MonitorItemRecord before[kChannels];
  std::memcpy(before, ch, sizeof ch);
  ASSERT_EQ(0, fwrite_name(Table(), 0, ch));
  // Clears the records so that the comparison below can only succeed with values read back from
  // the file.
  std::memset(ch, 0, sizeof ch);
  ASSERT_EQ(0, fread_name(Table(), 0, ch));
  for (int i = 0; i < kChannels; ++i) {
    EXPECT_STREQ(before[i].name, ch[i].name) << i;
    EXPECT_FLOAT_EQ(before[i].upper, ch[i].upper) << i;
    EXPECT_FLOAT_EQ(before[i].lower, ch[i].lower) << i;
    // A channel without a name has no field to keep its comment in.
    if (before[i].name[0]) { EXPECT_STREQ(before[i].comment, ch[i].comment) << i; }
    EXPECT_EQ(before[i].penColour, ch[i].penColour) << i;
  }
  // Trace channels are a file of their own: missing, so defaults.
  ASSERT_EQ(0, fread_name(Table(), 1, ch));
  EXPECT_STREQ("", ch[0].name);
  // The second argument picks the file, 0 or 1. Other kinds, such as 2, are refused.
  EXPECT_EQ(-1, fread_name(Table(), 2, ch));
}

TEST_F(MonitorRegs, ValueTextsShowQuestionMarksUntilValidAndStayInTheValueArea) {
  std::vector<MonitorItemRecord> items(kMonitorItemCount);
  std::memset(items.data(), 0, sizeof(MonitorItemRecord) * items.size());
  char out[32];
  // An item not yet valid shows question marks, and their number depends on the format: 4 for u, 6
  // for d, 8 for r, 9 for v and 10 for w.
  struct Case {
    int format, word;
    const char* invalid;
  } cases[] = {{'r', 0, "????????"}, {'u', 0, "????"}, {'v', 0, "?????????"}, {'w', 0, "??????????"}, {'d', 0, "??????"}};
  for (const Case& c : cases) {
    ASSERT_EQ(0, GetRegStr(c.format, 0, 1, c.word, out, items.data()));
    EXPECT_STREQ(c.invalid, out) << c.format;
  }
  items[1].valid = 1;
  SetMonitorItemValue(items[1], 0x1234);
  ASSERT_EQ(0, GetRegStr('u', 0, 1, 0, out, items.data()));
  EXPECT_STREQ("1234", out);
  ASSERT_EQ(0, GetRegStr('v', 0, 1, 1, out, items.data()));
  EXPECT_STREQ("", out);  // an odd word starts no pair
  // An item holds 16 words. Format u may go up to word 15, v needs a word after its own, and r
  // counts in steps of two words, so its index 8 is already past the end. Word 15 with v gives -1
  // and not the empty text of other odd words, so the range is checked first. Item numbers outside
  // the list are refused too.
  for (auto [format, item, word] : {std::tuple{'u', 1, 16}, std::tuple{'v', 1, 15}, std::tuple{'r', 1, 8},
                                    std::tuple{'u', 310, 0}, std::tuple{'u', -1, 0}})
    EXPECT_EQ(-1, GetRegStr(format, 0, item, word, out, items.data())) << format << item << word;
  std::strcpy(out, "  AB  ");
  // Format 0 only trims the blanks around the text already in the buffer, so no item list is
  // needed.
  GetRegStr(0, 0, 0, 0, out, nullptr);
  EXPECT_STREQ("AB", out);
}

TEST_F(MonitorRegs, TrendListByteCountsStayInTheValueArea) {
  char buf[kMonitorNames][kMonitorNameBytes] = {};
  char* names[kMonitorNames];
  for (int i = 0; i < kMonitorNames; ++i) names[i] = buf[i];
  std::strcpy(buf[0], "gr0010");
  std::strcpy(buf[1], "zz0001");
  std::strcpy(buf[2], "g00000");
  int counts[kMonitorNames], codes[kMonitorNames];
  std::vector<MonitorItemRecord> items(kMonitorItemCount);
  // Junk in the items proves that d_set resets them, including those whose name is empty or
  // unknown.
  std::memset(items.data(), 0x77, sizeof(MonitorItemRecord) * items.size());
  ASSERT_EQ(0, d_set(Table(), names, counts, codes, items.data()));
  EXPECT_GE(codes[0], 0);
  EXPECT_EQ(1, items[0].inUse);
  EXPECT_EQ(-1, codes[1]);
  EXPECT_EQ(0, items[1].inUse);
  for (int i = 0; i < kMonitorNames; ++i) {
    // The value area is 32 bytes, or 16 words. The limit has to hold for all names, because a
    // larger count would make later reads run past the item.
    EXPECT_LE(items[i].byteCount, 32) << i;
    EXPECT_LE(counts[i], 16) << i;
    EXPECT_EQ(0, items[i].value[0]);
  }
  EXPECT_GT(items[2].byteCount, 0);
}

TEST_F(MonitorRegs, DisplayListsRoundTripThroughTheUserIni) {
  char buf[kMonitorNames][kMonitorNameBytes] = {};
  char* rows[kMonitorNames];
  for (int i = 0; i < kMonitorNames; ++i) rows[i] = buf[i];
  std::strcpy(buf[0], "gr0010");
  std::strcpy(buf[1], "MR0001");
  std::strcpy(buf[3], "XR0001");  // after the first empty row: not stored
  // The list ends at its first empty row. Row 2 is empty, so XR0001 in row 3 is dropped and the
  // result is 2.
  EXPECT_EQ(2, SetDisplayNow("Disp", "PROG", rows));
  std::memset(buf, 0, sizeof buf);
  EXPECT_EQ(2, GetDisplayBefore("Disp", "PROG", rows));
  EXPECT_STREQ("gr0010", buf[0]);
  EXPECT_STREQ("MR0001", buf[1]);
  EXPECT_STREQ("", buf[2]);
  EXPECT_EQ(0, GetDisplayBefore("Disp", "NONE", rows));
}

}  // namespace

namespace {

// Relay words of a register list: the first five characters name the word; a
// word the relay address file defines gets one item, shared by its names.
TEST_F(MonitorRegs, RelayWordListSharesItemsByAddress) {
  const std::string rly = home.Dir() + "cbEditor/RlyAdd.INI";
  std::string text;
  ASSERT_TRUE(kdtq::ReadWholeFile(rly, text));
  const size_t at = text.find("[relay]\r\n");
  ASSERT_NE(std::string::npos, at);
  // The offset 9 is the length of the section header with its line end, so the new entries become
  // the first in the section. Their last two numbers form the address: 0x20 and 0x02 give 0x2002.
  text.insert(at + 9, "MR001=0,0x20,0x02\r\nMR002=0,0x20,0x03\r\n");
  ASSERT_TRUE(kdtq::AtomicWriteFile(rly, text));
  std::vector<std::vector<char>> buf(kMonitorNames, std::vector<char>(kMonitorNameBytes, 0));
  char* names[kMonitorNames];
  for (int n = 0; n < kMonitorNames; ++n) names[n] = buf[n].data();
  std::strcpy(names[0], "MR0013");
  std::strcpy(names[1], "XX000");
  std::strcpy(names[2], "MR001F");  // the same word as the first
  std::strcpy(names[4], "MR0020");
  // The fill values 7 and 9 are not expected anywhere in the results, so entries that r_set
  // skipped would stand out.
  std::vector<int> slotOfName(kSlotCount, 7), addresses(kSlotCount, 9);
  std::vector<MonitorItemRecord> items(kMonitorItemCount);
  items[5].inUse = 1;
  items[5].value[0] = 0x55;
  // Items are handed out in order of first appearance, not by position in the list. MR0013 and
  // MR001F both belong to word MR001 and share item 0, and MR0020 gets item 1. Unknown and empty
  // names get -1. Known names are rewritten to bit 0 of their word, such as MR0010.
  EXPECT_EQ(kMonitorNames, r_set(Table(), names, slotOfName.data(), addresses.data(), items.data()));
  EXPECT_EQ((std::vector<int>{0, -1, 0, -1, 1}), std::vector<int>(slotOfName.begin(), slotOfName.begin() + 5));
  EXPECT_EQ(-1, slotOfName[56]);
  EXPECT_EQ(0, slotOfName[57]);  // past the names: cleared
  EXPECT_EQ(0x2002, addresses[0]);
  EXPECT_EQ(0x2003, addresses[1]);
  EXPECT_EQ(0, addresses[2]);
  EXPECT_STREQ("MR0010", names[0]);
  EXPECT_STREQ("", names[1]);
  EXPECT_STREQ("MR0010", names[2]);
  EXPECT_STREQ("MR0020", names[4]);
  EXPECT_EQ(1, items[0].inUse);
  EXPECT_EQ(1, items[1].read);
  EXPECT_EQ(0, items[5].inUse);  // the list starts afresh
  EXPECT_EQ(0, items[5].value[0]);
  EXPECT_EQ(-1, r_set(nullptr, names, slotOfName.data(), addresses.data(), items.data()));
}

}  // namespace
