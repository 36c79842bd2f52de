#pragma once
// Circuit store files (".smb" element records, ".msg" texts): a 4128-byte index
// block (32-byte head, 1024 entries of circuit number and record size) followed
// by the circuit records packed in entry order. Circuits are numbered 1 to 1024;
// a record holds at most 8192 bytes. Each operation opens, works on and closes
// the file; nothing is kept between calls.
//
// Every change is one transaction (platform/fileupdate.h): the operation works
// out the whole new file in memory and commits it at once, so a kill, a pulled
// plug or a full disk at any moment leaves the old file or the new one, whole.
// Only what changes is written: a record stored with its old size costs a
// journal of that record and the index, a delete moves the records behind it
// once. A commit that fails for a reason that may pass by itself (a file held
// for a moment) is tried again, up to 100 times 10 ms apart.
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "platform/export.h"
#include "platform/fileio.h"

inline constexpr int kSfileHeadSize = 32;
inline constexpr int kSfileEntryCount = 1024;
inline constexpr int kSfileIndexSize = kSfileHeadSize + kSfileEntryCount * 4;  // 4128
inline constexpr int kSfileMaxCircuit = 1024;
inline constexpr int kSfileRecordMax = 8192;
// Modes of sfileindx / sfiledata.
inline constexpr int kSfileRead = -9;
inline constexpr int kSfileWrite = -10;
// Circuit-number operand given to 6-byte element records copied into another
// program: it points at no circuit.
inline constexpr uint16_t kSfileNoTarget = 1025;

struct KDTQ_PACKED SfileEntry {
  uint16_t circuitNo;  // 1..1024; 0 = free entry
  uint16_t size;       // record bytes
};
static_assert(sizeof(SfileEntry) == 4);

struct KDTQ_PACKED SfileHead {
  uint16_t reserved0;
  uint16_t kind;         // set when an index is written with a non-zero kind
  int16_t version;       // registry "Version" at every index write
  uint8_t reserved6[10];
  int16_t engineValue;   // kept by the circuit engine
  uint16_t argCount;     // function-block argument count of the program
  uint16_t outCount;     // function-block output count of the program
  int16_t programNo;     // number under which the controller knows the program
  uint8_t reserved24[8];
};
static_assert(sizeof(SfileHead) == kSfileHeadSize);

// The index block: the same bytes on disk (offset 0) and in memory.
struct KDTQ_PACKED SfileIndex {
  SfileHead head;
  SfileEntry entries[kSfileEntryCount];
};
static_assert(sizeof(SfileIndex) == kSfileIndexSize);

KDTQ_EXTERN_C_BEGIN
// Stores size (0..8192) bytes of data as circuit circuitNo (1..1024); 0 or -1.
// A record whose size changes moves to the end of the file; the file is then
// rewritten to its exact length (atomically: a failure keeps the old file).
NOLTFILE_EXPORT int sfilewrite(const char* file, int circuitNo, int size, const void* data, int kind);
// Zeroes 8192 bytes of buffer and reads the circuit's record into it; the size
// (> 0), or -1 for a bad number, an empty or absent circuit, or a read failure.
NOLTFILE_EXPORT int sfileread(const char* file, int circuitNo, void* buffer);
// The same for message files.
NOLTFILE_EXPORT int mfileread(const char* file, int circuitNo, void* buffer);
// Highest circuit number of the index; -1 when none or unreadable. A missing
// file is created with an empty index.
NOLTFILE_EXPORT int crctmax(const char* file);
// Reads the index block (out is zeroed first): the highest circuit number, or
// -1 (missing or short file, read failure, no circuit).
NOLTFILE_EXPORT int ReadIndex(const char* file, SfileIndex* out);
// Reads the index block like ReadIndex: 0 when it was read (with or without
// circuits), -1 when the file is missing, short or unreadable.
int ReadIndexBlock(const char* file, SfileIndex* out);
// Writes the index block at offset 0 (creating the file when it is missing or
// shorter than the block); 0 or -1.
NOLTFILE_EXPORT int WriteIndex(const char* file, const SfileIndex* index);
KDTQ_EXTERN_C_END

// Reads (kSfileRead) or writes (kSfileWrite) the 1024 index entries. A missing
// or short file, or an index without circuits, is first reset to a zeroed block.
// A non-zero kind is stored in the head; the version follows the registry.
int sfileindx(const char* file, int mode, SfileEntry* entries, int kind);
// Positioned read or write of size (0..8192) bytes (a write is a transaction of
// its own); a read zeroes 8192 bytes of buffer first. 0 or -1 (after an error box).
int sfiledata(const char* file, long offset, int size, int mode, void* buffer);
// File offset of circuit n's record (-1 when absent) and its size (0 when absent).
long sfileoffset(const SfileEntry* entries, int n);
int sfilesize(const SfileEntry* entries, int n);
// Total size of circuits from..to and (when offset is given) the offset of circuit
// from. A single circuit larger than 8192 bytes counts as 8192 after a message.
int sfilerange(const char* file, int from, int to, long* offset);
// Makes room for an empty circuit n + 1 (0 <= n < 1024); higher numbers move up.
// Refused (-1) when the index is full or a circuit would pass number 1024.
int sfileins(const char* file, int n);
// Removes circuit n (1..1024); higher numbers move down, later records move up.
// The file is cut to its exact length.
int sfiledel(const char* file, int n);
// Removes circuits to, to - 1, ..., from as that many sfiledel calls would, in
// one transaction that moves the records behind them once.
int sfiledelrange(const char* file, int from, int to);
// Renumbers circuits from..to to follow circuit n; records stay where they are.
int sfilerenum(const char* file, int n, int from, int to);
// As sfilerenum; the new number of the first moved circuit, or -1.
int sfilemove(const char* file, int n, int from, int to);

// Stores several circuits (each as sfilewrite would, in order) in one
// transaction: the file holds all of them or none. 0 or -1.
struct SfileRecord {
  int circuitNo = 0;
  std::string data;  // 0..8192 bytes
};
int sfilewriteset(const char* file, const std::vector<SfileRecord>& records, int kind);
// The whole file that sfilewriteset would leave, worked out without writing
// it, for a caller that commits it together with other files: bytes gets the
// file, basis the version of the file on disk it was worked out from (a
// commit must find that version still there). 0, or -1 (a bad record, a
// missing or unreadable file).
int sfilesetbytes(const char* file, const std::vector<SfileRecord>& records, int kind, std::string* bytes,
                  kdtq::io::FileStamp* basis);

// New bytes of a store file that reach the disk later, together with other
// files as one set (a stored circuit and the compile it starts). Until
// SfileHoldEnd every read through these functions (circuits, index, count)
// reads the held bytes; a write to a held file first calls settle, which is to
// put every held file in place (and end the hold), and then works on the file
// as it is on disk.
void SfileHold(const std::string& file, std::string bytes, std::function<void()> settle);
// Whether file has bytes held.
bool SfileHeld(const std::string& file);
// Drops every held file: reads see the disk again.
void SfileHoldEnd();

// Reads the element record at circuit[*pos] into out, advances *pos past it and
// returns its length; 0 at the end of the circuit, -1 for a bad record. The
// circuit engine passes its code table's record reader.
using SfileRecordReader = std::function<int(const unsigned char* circuit, int* pos, unsigned char* out)>;
// Copies circuits from..to of src into dst behind circuit n, using numbers after+1
// onwards while copying (after must be at or above dst's highest number). Between
// different files every 6-byte element record found by getcrec gets the circuit
// operand kSfileNoTarget. 0 or -1 (the reserved numbers are removed again).
int sfilecopy(const SfileRecordReader& getcrec, const char* dst, const char* src, int n, int from, int to,
              int after);

// The same with a code table's record reader (null: no operand changes).
class CSTBL;
int sfilecopy(const CSTBL* table, const char* dst, const char* src, int n, int from, int to, int after);

// Thin forms used by the circuit engine.
int crct_ins(const char* file, int n);
int crct_write(const char* file, int circuitNo, int size, const void* data);
int crct_del(const char* file, int n);
int crct_indx(const char* file, int mode, SfileEntry* entries);
int crct_copy(const SfileRecordReader& getcrec, const char* dst, const char* src, int n, int from, int to,
              int after);
int crct_copy(const CSTBL* table, const char* dst, const char* src, int n, int from, int to, int after);
