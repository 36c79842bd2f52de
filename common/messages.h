#pragma once
// Every text shown to the user is looked up by key in the two message files named
// in the main INI file ([DefFile] MsgFile and ErrMsgFile). A key found in neither
// yields the key itself; a key in both yields the error file's text.
#include <string>

const char* LookupMsgText(const char* key);             // 500-byte process-wide buffer
void GetMsgText(std::string& out, const char* key);
const char* GetMsgPtr(const char* key);                 // 16 rotating 200-byte buffers
const char* GetMsgSwap(const char* key);                // 2 alternating 100-byte buffers
int ShowMsgBox(const char* textKey, const char* captionKey, unsigned flags);
int ShowErrorBox(const char* key);
int ShowDllErrorBox(const char* format, ...) __attribute__((format(printf, 1, 2)));
void FreeMsgFiles();
