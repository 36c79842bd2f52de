#pragma once
// The exported C interface of the controller link library. Integer or byte-wide
// results only; nothing throws across this boundary. Every export that needs the
// link returns its failure (0xFF for loader results, -1 otherwise) while no link
// is installed, and every export that needs the code transfer engine returns
// failure while there is none.
#include <cstdint>

#include "common/progress.h"
#include "common/monitoritem.h"
#include "ctrllink/iecbinaddress.h"
#include "platform/export.h"

class PlcCommLink;
// The host's flash-folder callback, kept for the transport's simulator carrier.
typedef void (*FlashFolderCallback)(const char* path, int mode);

// What the library asks the user, or tells them. The library shows no window:
// the program installs a callback (SetLinkAskCallback) and its windows ask.
// text and caption are CP932. A question's answer is 1 (yes, OK) or 0 (no,
// cancel); a notice's answer is ignored.
enum LinkAsk {
  kLinkAskTransmitAgain = 1,  // the user files could not be written: send them again?
  kLinkAskStopUpload = 2,     // a program could not be read from the controller: stop the upload?
  kLinkAskKeepModemSetup = 3, // a modem's properties: keep its configuration?
  kLinkNoticeError = 16,
  kLinkNoticeWarning = 17,
  kLinkNoticeInformation = 18,
};
typedef int (*LinkAskCallback)(int what, const char* text, const char* caption);

KDTQ_EXTERN_C_BEGIN

// Installs (null removes) the callback through which the library asks and
// tells. Without one a question takes the answer that transfers nothing
// further (no, stop, cancel) and a notice is written to standard error.
QVDLL_EXPORT void SetLinkAskCallback(LinkAskCallback ask);

// Initialisation and shut-down.
QVDLL_EXPORT void QVDLLInit(ProgressCallback progress, FlashFolderCallback flashFolder);
QVDLL_EXPORT void QVDLLShut(void);
QVDLL_EXPORT int LoaderOpen(void);
// Inside the library only (no export): the transport installs its link object
// (null removes it; the caller keeps it), and reads the flash-folder callback.
int SetPlcCommLink(PlcCommLink* link);
FlashFolderCallback GetFlashFolderCallback(void);

// Connection.
QVDLL_EXPORT void SwitchOfPLCIFProcess(void);
QVDLL_EXPORT int PLCCommOpenR(int openMode);
QVDLL_EXPORT int PLCCommClose(void);
QVDLL_EXPORT bool PLCCommCheck(void);
QVDLL_EXPORT int PLCBlockDataSend(const uint8_t* data, int32_t size, int32_t option);
QVDLL_EXPORT int PLCBlockDataRecv(uint8_t* data, int32_t capacity, int32_t option);
QVDLL_EXPORT int PLCSerialDataSend(const uint8_t* data, int32_t size, int32_t option);
QVDLL_EXPORT int PLCSerialDataRecv(uint8_t* data, int32_t capacity, int32_t option);
QVDLL_EXPORT int Snd_Cmd(const uint8_t* send, uint8_t* recv, int32_t recvCapacity, uint16_t command, uint8_t* more,
                        uint8_t* seq, int32_t* len, int32_t* token);
QVDLL_EXPORT uint8_t Communicating(void);
QVDLL_EXPORT int ModemDrop(void);
QVDLL_EXPORT void SetSetsuzokuID(int station, int cpu, int node, int timeout);
QVDLL_EXPORT void GetCommSetting(void);
QVDLL_EXPORT uint8_t SimulationConnect(void);
QVDLL_EXPORT int CPUDistinction(void);
QVDLL_EXPORT int ProjectCPU(void);

// Engine operations.
QVDLL_EXPORT const char* GetProgName(int programNumber);
QVDLL_EXPORT void DebuggerUpdatesFinishes(void);
QVDLL_EXPORT int SmdToIcodeMain(const char* programPath);
QVDLL_EXPORT bool PLCAdrConv(int packed, IECBinAddress* out, const char* programName, const char* fbText);
QVDLL_EXPORT bool NoltLabToIECBin(const char* name, IECBinAddress* out, const char* programName, const char* fbText);
QVDLL_EXPORT int QVAdrRead(int unused);
QVDLL_EXPORT bool AdrIniEnable(void);
QVDLL_EXPORT bool FBTimeStampCheck(int a, int b, int c);
QVDLL_EXPORT int FBTimeStampCheck2(const char* programPath, const char* ignored, int page);

// Words at a binary address.
QVDLL_EXPORT int AdrReadNum(const IECBinAddress* address, int count, uint16_t* out);
QVDLL_EXPORT int AdrWriteNum(const IECBinAddress* address, int count, uint16_t* data);

KDTQ_EXTERN_C_END
