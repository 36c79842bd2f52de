#pragma once
// The project's function-block operand list ("SPBList.lst") takes the
// installed list's entries for the drive's own registers and relays: their
// names and comments as the installed list of this PC (its language, its
// model) gives them. The merge is made on the copy in the work folder when a
// project opens, so the project folder changes only when the user saves; the
// change test makes the same merge of the saved list before it compares, so a
// list that differs from the saved one only by the merge is no change.
#include <string>

// The bytes of the list at listPath after the merge with the installed list
// (a missing list reads as empty). Nothing is written.
std::string MergedOperandList(const std::string& installedPath, const std::string& listPath);
