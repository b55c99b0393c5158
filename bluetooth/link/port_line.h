// The module's serial line settings, shared by the text link and the upgrade: both open "COM3:"
// as a raw binary line with no handshake of any kind.
#pragma once

#include "bt_state.h"

// Reads the port's settings, sets the rate and framing given with binary mode, no parity check,
// DTR and RTS held low and no XON/XOFF, and writes them back; false when the port refuses either.
bool SetPortLine(HANDLE port, DWORD baud, BYTE byteSize, BYTE stopBits, BYTE parity);
