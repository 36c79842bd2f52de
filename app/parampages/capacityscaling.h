#pragma once
// Capacity scaling: a drive of large capacity (capacity code above 21)
// represents a few parameters at another scale. Per model and control mode two
// lists name them: group 0 is shown doubled (the stored value stays), group 1
// keeps shown equal to stored and is converted when a set is carried from a
// small to a large capacity or back. Their defaults double at a large capacity.
#include <string>

#include "app/parampages/pagecontext.h"

inline constexpr int kLargeCapacityAbove = 21;

// Whether parameter `parameter` is on the list of `group` (0 or 1) for the
// Machine code and control mode. A model without lists answers false at once;
// a control mode the model does not have shows "制御モードが見つからない_para24ck"
// through the reporter (when given) and answers false.
bool IsCapacityScaledParameter(int group, int parameter, int machine, int mode, PageReporter* reporter);

// The scaling step of a page row. sourceCase is the page source (0 defaults,
// 1 opened set, 2 set-up, 3 drive read); while ChangeInProgress the case is 4 +
// CapacityConversionCase (another conversion case changes nothing). Reads
// [info] Machine and CMode1 (block 1) or CMode2 (other blocks). Rewrites
// defaultText where the row is scaled, sets valueText from the block's stored
// value and, for a group-1 row in cases 0, 5 and 6, stores the shown value back.
// Case 2 and cases outside 0..7 change nothing. A halved odd value is truncated
// toward zero. false, with nothing stored, when the default text or a product is
// no value (the page then stops at this row).
bool ApplyCapacityScaling(PageContext& ctx, int block, int sourceCase, int capacity, int parameter,
                          std::string& defaultText, int decimals, int unsignedFlag, std::string& valueText);
