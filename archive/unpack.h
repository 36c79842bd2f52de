#pragma once
// Expanding the members of an archive image into a folder.
#include <string>
#include <string_view>

// Unpacks every member matching wanted (empty: all) into folder (ends with '/').
// With overwrite false an existing file is kept. Each member is expanded into a
// temporary file and takes its name only when its size and CRC-32 hold; a member
// whose name is not a plain file name is refused. Result: members unpacked.
struct ExtractRules {
  // Every ".msg" member is written under the folder's own name ("<dir>/Pump/"
  // gives "Pump.msg"): the comment archive read back from a drive.
  bool messageTakesFolderName = false;
  // A file kept because overwrite is off is said so in a box.
  bool tellKept = false;
};
int ExtractMembers(std::string_view image, const std::string& wanted, const std::string& folder, bool overwrite,
                   const ExtractRules& rules = {});
