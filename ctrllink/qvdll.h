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

KDTQ_EXTERN_C_BEGIN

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
