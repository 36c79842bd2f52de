// The library's facade: initialisation, connection and route, the engine
// operations and the word reads and writes at a binary address.
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <vector>

#include "common/workfolder.h"
#include "common/messages.h"
#include "common/programsettings.h"
#include "common/taskini.h"
#include "ctrllink/linkcodetable.h"
#include "ctrllink/linkstate.h"
#include "ctrllink/loader.h"
#include "ctrllink/monitorread.h"
#include "ctrllink/qvdll.h"
#include "ctrllink/sysdef.h"
#include "platform/inifile.h"
#include "platform/paths.h"

using namespace ctrllink;

namespace {

// In bytes: halved, 492 gives the 246 words that PlcCommLink starts with.
constexpr int kDefaultDataSize = 492;
constexpr int kDefaultRouteMaxLen = 200;

// Closes an opened network connection and returns to the direct connection.
void CloseRoute() {
  // A nonzero connectionId marks an open route, so calling this without one sends nothing.
  PlcCommLink* link = Link();
  if (!link || link->connectionId == 0 || link->Open() < 0) return;
  // The close request itself must go out on the direct connection, so the kind changes before the
  // command is sent.
  link->kind = kLinkDirect;
  uint8_t req[10] = {};
  req[0] = link->connectionId;
  int r = LinkCommand(kCmdRouteClose, req, 2, nullptr, 0, nullptr);
  ReportLoaderError(kCmdRouteOpen, r, true);
  // Brings back the packet limit that SetSetsuzokuID may have lowered for the route. DataSize is
  // in bytes and the limit in 16-bit words, so 492 becomes 246; text that is not a number reads as
  // 0 and takes the default.
  OpenUserIni();
  int size = std::atoi(UserIniReadString("DataSize", "492"));
  if (size <= 0) size = kDefaultDataSize;
  link->maxPacketWords = size / 2;
  link->connectionId = 0;
}

}  // namespace

// A null callback leaves the one installed earlier in place, so a repeated call can replace just
// one of them.
void QVDLLInit(ProgressCallback progress, FlashFolderCallback flashFolder) {
  LibState& s = Lib();
  if (progress) s.progress = progress;
  if (flashFolder) s.flashFolder = flashFolder;
  LoaderOpen();
  s.workDir = kdtq::path::ToSlash(ReadRegStringWorkDir(nullptr, ""));
  CreateCodeTable();
}

// An open route is closed first, since that still sends a command over the link. The link object
// is not released here: it belongs to whoever installed it.
void QVDLLShut(void) {
  CloseRoute();
  CloseMonitorPort();
  LibState& s = Lib();
  FreeCodeTable();
  FreeCatalogue();
  s.engine.reset();
  s.mainIni.reset();
  FreeMsgFiles();
}

// Drops the old ini object before opening the file again. The result is 0 even if no ini was
// opened, so users of mainIni test it for null, as SetSetsuzokuID does.
int LoaderOpen(void) {
  LibState& s = Lib();
  s.mainIni.reset();
  s.mainIni.reset(OpenMainIni());
  return 0;
}

int SetPlcCommLink(PlcCommLink* link) {
  Lib().link = link;
  return 0;
}

FlashFolderCallback GetFlashFolderCallback(void) { return Lib().flashFolder; }

// Builds a fresh engine from the installed factory, or the default one without a factory. The
// engine receives the code table and progress callback as they are now, so QVDLLInit has to run
// before this.
void SwitchOfPLCIFProcess(void) {
  LibState& s = Lib();
  // The engine it replaces is freed: nothing keeps a reference to it.
  s.engine = s.engineFactory ? s.engineFactory() : CreateCodeEngine();
  if (s.engine) s.engine->Init(CodeTable(), s.progress);
  ClearMonitorKeys();
}

// The engine is replaced on every open, even when no link is installed and the result is -1; state
// held by the previous engine does not survive.
int PLCCommOpenR(int openMode) {
  SwitchOfPLCIFProcess();
  PlcCommLink* link = Link();
  if (!link) return -1;
  link->openMode = openMode;
  return link->Open();
}

int PLCCommClose(void) { return Link() ? Link()->Close() : -1; }

bool PLCCommCheck(void) { return true; }

// While the link is busy nothing is transferred and the result is 0, so 0 alone does not prove
// that data moved; -1 means that no link is installed. The receive and serial functions below keep
// the same rule.
int PLCBlockDataSend(const uint8_t* data, int32_t size, int32_t option) {
  PlcCommLink* link = Link();
  if (!link) return -1;
  return link->busy ? 0 : link->BlockSend(data, size, option);
}

int PLCBlockDataRecv(uint8_t* data, int32_t capacity, int32_t option) {
  PlcCommLink* link = Link();
  if (!link) return -1;
  return link->busy ? 0 : link->BlockRecv(data, capacity, option);
}

int PLCSerialDataSend(const uint8_t* data, int32_t size, int32_t option) {
  PlcCommLink* link = Link();
  if (!link) return -1;
  return link->busy ? 0 : link->SerialSend(data, size, option);
}

int PLCSerialDataRecv(uint8_t* data, int32_t capacity, int32_t option) {
  PlcCommLink* link = Link();
  if (!link) return -1;
  return link->busy ? 0 : link->SerialRecv(data, capacity, option);
}

// len carries the request length in and the reply length out. The reply length is collected in a
// local that starts at 0, so the caller's value is replaced even if no length is reported. A null
// len sends a request of length 0.
int Snd_Cmd(const uint8_t* send, uint8_t* recv, int32_t recvCapacity, uint16_t command, uint8_t* more, uint8_t* seq,
            int32_t* len, int32_t* token) {
  int32_t reply = 0;
  int r = LinkCommand(command, send, len ? *len : 0, recv, recvCapacity, token, more, seq, &reply);
  if (len) *len = reply;
  return r;
}

uint8_t Communicating(void) { return Link() ? Link()->busy : 0; }

int ModemDrop(void) { return Link() ? Link()->HangUp() : -1; }

// Selects the controller that later commands reach: a nonzero node opens a network route,
// otherwise a nonzero station addresses the CPU bus and station 0 the direct connection.
void SetSetsuzokuID(int station, int cpu, int node, int timeout) {
  PlcCommLink* link = Link();
  if (!link) return;
  // Closing the earlier route first also restores the packet limit, so a reduced limit is not
  // carried over to the new target.
  CloseRoute();
  if (node != 0) {
    if (link->Open() >= 0) {
      // The open request must reach the directly connected controller, so all route fields are
      // cleared before it is sent.
      link->kind = kLinkDirect;
      link->routeWord = 0;
      link->connectionId = 0;
      link->routeTarget = 0;
      uint8_t buf[100] = {};
      buf[0] = 1;
      buf[2] = static_cast<uint8_t>(cpu);
      uint32_t n = static_cast<uint32_t>(node);
      // The node goes into bytes 6 to 9, lowest byte first: 0x12345678 is stored as 78 56 34 12.
      for (int i = 0; i < 4; ++i) buf[6 + i] = static_cast<uint8_t>(n >> (8 * i));
      int r = LinkCommand(kCmdRouteOpen, buf, 12, buf, sizeof buf, nullptr);
      uint16_t id = static_cast<uint16_t>(buf[10] | (buf[11] << 8));
      link->kind = kLinkNetwork;
      // The low four bits of the id occupy the top four bits of the route word, above the station:
      // station 2 with id 0x13 gives 2 + 3 * 4096 = 0x3002.
      link->routeWord = static_cast<uint16_t>(station + (id & 15) * 4096);
      link->connectionId = static_cast<uint8_t>(id);
      link->routeTarget = n;
      LibState& s = Lib();
      int limit = s.mainIni ? s.mainIni->ReadInteger("Size", "KeiroCommMaxLen", kDefaultRouteMaxLen) : kDefaultRouteMaxLen;
      // The setting is in bytes and can only lower the limit: 200 turns 246 words into 100, while
      // 600 would leave 246 unchanged.
      if (limit > 0 && limit / 2 < link->maxPacketWords) link->maxPacketWords = limit / 2;
      if (r != 0) ReportLoaderError(kCmdRouteOpen, r, true);
    }
  } else {
    link->kind = station != 0 ? kLinkCpuBus : kLinkDirect;
    link->routeWord = static_cast<uint16_t>(station);
    link->connectionId = 0;
    link->routeTarget = 0;
  }
  // A timeout of 0 keeps the current values; any other value replaces all three.
  if (timeout != 0)
    for (int32_t& t : link->timeouts) t = timeout;
}

void GetCommSetting(void) {}

uint8_t SimulationConnect(void) { return Link() ? Link()->simulation : 0; }

int CPUDistinction(void) { return 0; }

int ProjectCPU(void) {
  NoltTask task;
  return task.ReadInteger("Boundary", "TypeNum", 0);
}

const char* GetProgName(int programNumber) { return Engine() ? Engine()->ProgramName(programNumber) : nullptr; }

void DebuggerUpdatesFinishes(void) {
  if (Engine()) Engine()->DebuggerUpdatesFinishes();
}

// The size is asked for the .smb file beside the given program, whatever extension the caller
// passes; 0 also stands for no engine or no path.
int SmdToIcodeMain(const char* programPath) {
  if (!Engine() || !programPath) return 0;
  std::string p = kdtq::path::ChangeExt(kdtq::path::ToSlash(programPath), ".smb");
  return Engine()->ProgramSize(p.c_str());
}

bool NoltLabToIECBin(const char* name, IECBinAddress* out, const char* programName, const char* fbText) {
  if (!Engine() || !name || !out) return false;
  return Engine()->LabToIECBin(name, out, programName, fbText);
}

// Splits packed into an area number above bit 19 and a 20-bit offset. Area numbers start at 1 and
// table rows at 0: 0xE00025 is area 14, offset 0x25, and so row 13. The area name and offset are
// then joined into a register name and resolved like any other label.
bool PLCAdrConv(int packed, IECBinAddress* out, const char* programName, const char* fbText) {
  if (!out) return false;
  const int area = packed / (1 << 20);
  const unsigned offset = static_cast<unsigned>(packed) & 0xFFFFF;
  if (area == 140) {
    if (!Engine()) return false;
    // The offset holds three fields of 7, 5 and 4 bits: 0x1234 gives 9, 3 and 4.
    return Engine()->FBInstanceAddress(programName, fbText, (packed >> 9) & 0x7F, (packed >> 4) & 0x1F, packed & 0xF,
                                       out);
  }
  const int row = area - 1;
  const char* areaName = row >= 0 && row < AreaRowCount() ? AreaRowName(row) : nullptr;
  if (areaName) {
    char name[24];
    std::snprintf(name, sizeof name, "%2s%04X", areaName, offset & 0xFFFF);
    return NoltLabToIECBin(name, out, programName, fbText);
  }
  // An area number without a name clears the output, so no earlier address remains in it.
  std::memset(out, 0, sizeof *out);
  return false;
}

int QVAdrRead(int) {
  if (Engine()) Engine()->AdrRead();
  return 0;
}

bool AdrIniEnable(void) { return Engine() ? Engine()->AdrIniEnable() : false; }

bool FBTimeStampCheck(int a, int b, int c) { return Engine() ? Engine()->FBTimeStampCheck(a, b, c) : false; }

int FBTimeStampCheck2(const char* programPath, const char* ignored, int page) {
  return Engine() && programPath ? Engine()->ComparePage(programPath, ignored, page) : 0;
}

namespace {
// Largest word count one read or write carries.
constexpr int kMaxAddressWords = 0x7FFF;

// Builds the six-byte head shared by reads and writes, with the count lowest byte first: 300
// becomes 2C 01. The buffer also has room for count words behind the head and four spare bytes,
// because the callers receive the reply in it too.
std::vector<uint8_t> AddressRequest(const IECBinAddress* a, int count) {
  std::vector<uint8_t> buf(2 * static_cast<size_t>(count) + 10, 0);
  buf[0] = a->area;
  buf[1] = a->addrLow;
  buf[2] = a->addrHigh;
  buf[3] = a->program;
  buf[4] = static_cast<uint8_t>(count);
  buf[5] = static_cast<uint8_t>(count >> 8);
  return buf;
}
}  // namespace

int AdrReadNum(const IECBinAddress* address, int count, uint16_t* out) {
  if (!Link()) return kLoaderLinkLost;
  if (!address || !out || count < 1 || count > kMaxAddressWords) return kLoaderBadRequest;
  std::vector<uint8_t> buf = AddressRequest(address, count);
  // Only the head is sent; the words are taken from byte 6 of the same buffer.
  int r = LinkCommand(kCmdReadWords, buf.data(), 6, buf.data(), static_cast<int32_t>(buf.size()), nullptr);
  ReportLoaderError(kCmdReadWords, r, false);
  // The copy does not depend on r, so out is overwritten on an error as well and the caller must
  // check the result before using it.
  std::memcpy(out, buf.data() + 6, 2 * static_cast<size_t>(count));
  return r;
}

// Writes inside a loader session: the token filled in at the begin goes with the write and the end
// command, so the three must stay in this order. data is both input and output.
int AdrWriteNum(const IECBinAddress* address, int count, uint16_t* data) {
  if (!Link()) return kLoaderLinkLost;
  if (!address || !data || count < 1 || count > kMaxAddressWords) return kLoaderBadRequest;
  int32_t token = 0;
  RunLoaderSession(kCmdSessionBegin, &token);
  std::vector<uint8_t> buf = AddressRequest(address, count);
  std::memcpy(buf.data() + 6, data, 2 * static_cast<size_t>(count));
  int r = LinkCommand(kCmdWriteWords, buf.data(), 2 * count + 6, buf.data(), static_cast<int32_t>(buf.size()), &token);
  ReportLoaderError(kCmdWriteWords, r, false);
  // Request and reply share the buffer, so the caller's words are replaced by whatever it holds
  // after the command.
  std::memcpy(data, buf.data() + 6, 2 * static_cast<size_t>(count));
  RunLoaderSession(kCmdSessionEnd, &token);
  return r;
}
