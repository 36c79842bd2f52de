#pragma once
// The label comment file cbEditor/LabelComment.lct: the records of the label
// comment table (registers used as function-block arguments, four bytes each,
// in the order of their addition), with no header. The user-program image
// carries its bytes.
class CompileState;

inline constexpr const char* kLabelCommentFile = "LabelComment.lct";

// mode 0: empties the table and makes the file anew (empty); -12 after the box
// "LCT File not found." when it cannot be made. mode 1: writes the table into
// the file (replaced whole) when mode 0 made it; -12 after the same box when
// it cannot be written. Other modes do nothing. 0 otherwise. With the run's
// output set (st.outputs) the file waits there and reaches the disk with the
// other outputs of the run.
int LabelCommentFile(CompileState& st, int mode);
