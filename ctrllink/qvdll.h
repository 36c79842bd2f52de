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
KDTQ_EXPORT void QVDLLInit(ProgressCallback progress, FlashFolderCallback flashFolder);
KDTQ_EXPORT void QVDLLShut(void);
KDTQ_EXPORT int LoaderOpen(void);
// Installs the transport's link object (null removes it). The caller keeps it.
KDTQ_EXPORT int SetPlcCommLink(PlcCommLink* link);
KDTQ_EXPORT FlashFolderCallback GetFlashFolderCallback(void);

// Connection.
KDTQ_EXPORT void SwitchOfPLCIFProcess(void);
KDTQ_EXPORT int PLCCommOpenR(int openMode);
KDTQ_EXPORT int PLCCommClose(void);
KDTQ_EXPORT bool PLCCommCheck(void);
KDTQ_EXPORT int PLCBlockDataSend(const uint8_t* data, int32_t size, int32_t option);
KDTQ_EXPORT int PLCBlockDataRecv(uint8_t* data, int32_t capacity, int32_t option);
KDTQ_EXPORT int PLCSerialDataSend(const uint8_t* data, int32_t size, int32_t option);
KDTQ_EXPORT int PLCSerialDataRecv(uint8_t* data, int32_t capacity, int32_t option);
KDTQ_EXPORT int Snd_Cmd(const uint8_t* send, uint8_t* recv, int32_t recvCapacity, uint16_t command, uint8_t* more,
                        uint8_t* seq, int32_t* len, int32_t* token);
KDTQ_EXPORT uint8_t Communicating(void);
KDTQ_EXPORT int ModemDrop(void);
KDTQ_EXPORT void SetSetsuzokuID(int station, int cpu, int node, int timeout);
KDTQ_EXPORT void GetCommSetting(void);
KDTQ_EXPORT uint8_t SimulationConnect(void);
KDTQ_EXPORT int CPUDistinction(void);
KDTQ_EXPORT int ProjectCPU(void);

// Engine operations.
KDTQ_EXPORT const char* GetProgName(int programNumber);
KDTQ_EXPORT void DebuggerUpdatesFinishes(void);
KDTQ_EXPORT int SmdToIcodeMain(const char* programPath);
KDTQ_EXPORT bool PLCAdrConv(int packed, IECBinAddress* out, const char* programName, const char* fbText);
KDTQ_EXPORT bool NoltLabToIECBin(const char* name, IECBinAddress* out, const char* programName, const char* fbText);
KDTQ_EXPORT int QVAdrRead(int unused);
KDTQ_EXPORT bool AdrIniEnable(void);
KDTQ_EXPORT bool FBTimeStampCheck(int a, int b, int c);
KDTQ_EXPORT int FBTimeStampCheck2(const char* programPath, const char* ignored, int page);

// Words at a binary address.
KDTQ_EXPORT int AdrReadNum(const IECBinAddress* address, int count, uint16_t* out);
KDTQ_EXPORT int AdrWriteNum(const IECBinAddress* address, int count, uint16_t* data);

KDTQ_EXTERN_C_END
