#pragma once
// Reading a stored trace-back block from the drive over the open drive link.
#include <cstdint>
#include <functional>

namespace kdmon {

// Bytes of one read of a stored block.
constexpr int kTracePieceBytes = 32;

// Reads size bytes (at most a record) at address in pieces of 32 bytes into
// destination, the two bytes of every word exchanged (drive words are high
// byte first); afterPiece(n) runs after piece n (from 1). 0, or the failed
// read's result (2 for a size beyond a record).
int ReadStoredBlock(uint32_t address, int size, uint8_t* destination,
                    const std::function<void(int piece)>& afterPiece = {});

// The model list position for a drive identification code and its ROM name
// (KdTqR: ROM 01-A1 to 01-A4 the first position, later ROMs the second); -1 for
// a code the monitor does not implement.
int ModelPositionForCode(int code, const char* romName);

}  // namespace kdmon
