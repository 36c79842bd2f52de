#pragma once
// Expanding the members of an archive image into a folder.
#include <string>
#include <string_view>

// Unpacks every member matching wanted (empty: all) into folder (ends with '/').
// With overwrite false an existing file is kept. The members are expanded into a
// scratch folder inside the target, each kept only when its size and CRC-32
// hold; their data is forced to the disk together, and then each finished file
// takes its name in the target by a rename. A failed member, or a kill at any
// moment, leaves the target's previous files whole (each file old or new;
// with wholeSet all of them old or all new). A member whose name is not a
// plain file name is refused. Result: members unpacked; failedCount, when
// given, takes the number that failed (wholeSet only).
struct ExtractRules {
  // Every ".msg" member is written under the folder's own name ("<dir>/Pump/"
  // gives "Pump.msg"): the comment archive read back from a drive.
  bool messageTakesFolderName = false;
  // A file kept because overwrite is off is said so in a box.
  bool tellKept = false;
  // The members are one set (a project): a member that cannot be expanded or
  // written (damaged, a full disk) leaves every file of the folder as it was,
  // and the members that failed are listed in one box. Once the set's renames
  // began, a kill is finished by the next start.
  bool wholeSet = false;
};
int ExtractMembers(std::string_view image, const std::string& wanted, const std::string& folder, bool overwrite,
                   const ExtractRules& rules = {}, int* failedCount = nullptr);
