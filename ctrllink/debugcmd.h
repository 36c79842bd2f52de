#pragma once
// Debugger and monitor commands: single point reads, value texts, checks and
// parses of what the user typed, and writes of values into the controller and
// into the program's parameter file.
#include <cstdint>

#include "common/monitoritem.h"
#include "ctrllink/iecbinaddress.h"
#include "ctrllink/loadercommands.h"
#include "platform/export.h"

class PrmProc;

namespace ctrllink {

// One point read: the count (1) and the point's address; the reply comes back
// in the same bytes with the value at offset 4.
struct KDTQ_PACKED LoaderPointRequest {
  uint16_t count;
  IECBinAddress address;
};
static_assert(sizeof(LoaderPointRequest) == 8);

// A write list: n entries of address and value (i16 in the low two bytes, i32
// or float32); at most 49 entries, request length 10 n + 2.
inline constexpr int kWriteListMax = 49;
struct KDTQ_PACKED LoaderWriteEntry {
  IECBinAddress address;
  uint8_t value[4];
};
struct KDTQ_PACKED LoaderWriteList {
  uint16_t count;
  LoaderWriteEntry entries[kWriteListMax];
};
static_assert(sizeof(LoaderWriteList) == 492);

// Value types of a write-list item.
enum : uint32_t { kValueInteger = 1, kValueReal = 2 };

IECBinAddress ItemAddress(const MonitorItemRecord& item);
void SetItemAddress(MonitorItemRecord& item, const IECBinAddress& a);

// Reads one point; reply (8 bytes) gets the controller's reply. The loader
// result; a reply too short for the value is kLoaderBadReply.
int ReadPoint(const IECBinAddress& a, int valueBytes, uint8_t reply[8]);

}  // namespace ctrllink

KDTQ_EXTERN_C_BEGIN
// Contact state 0 or 1; -1 for an index-qualified name, a name that does not
// convert, or a read that failed.
QVDLL_EXPORT int setten_condition(const char* name, const char* program, const char* instance);
// The register's value as display text ("ON"/"OFF" for contacts; format 16:
// hexadecimal); empty when the name does not convert or the read failed. A
// library buffer of 50 bytes, valid until the next call.
QVDLL_EXPORT const char* MonitorRead(const char* name, int format, const char* program, const char* instance);
// Checks a typed register name (buffer of at least 7 bytes), rewrites it as
// area name and four hexadecimal digits, and sets the item's binary address.
// 0 valid (an empty name too, row = the number of area rows), -1 refused.
QVDLL_EXPORT int name_check(char* name, int* row, int* address, MonitorItemRecord* item, const char* program,
                           const char* instance);
// Parses a typed value for the register's area into the item; 0 or -1. A set
// value typed on a timer or counter contact changes the row to its set area.
int ParseValue(const char* text, int* row, int address, MonitorItemRecord* item);
// Writes the selected items in lists of at most 49 entries in one session.
// false when a list could not be written.
bool WriteMonitorList(MonitorItemRecord* items, int count);
QVDLL_EXPORT int single_ap(const char* name, const char* value, const char* program, const char* instance);
QVDLL_EXPORT int dat_tr_pl(MonitorItemRecord* items, int count, const char* program, const char* instance);
QVDLL_EXPORT int SetPtnData(PrmProc* image, int row, int group, const char* program);
// request 6 frees image (0); a null image gives a fresh image of the program's
// parameter file for the caller to edit; request 7 applies image to the
// controller and saves it. Both images are freed; the result is request.
QVDLL_EXPORT intptr_t DebuggerParameter(PrmProc* image, const char* program, int request);
QVDLL_EXPORT int SmbUpdate(const char* file, const char* program, const char* ext, int page);
KDTQ_EXTERN_C_END
