// The line settings both openers of "COM3:" give the port.
#include "port_line.h"

// Changes the port by read, modify and write, so a DCB field not assigned here keeps the value the
// port already had; a failed read returns before anything is written.
bool SetPortLine(HANDLE port, DWORD baud, BYTE byteSize, BYTE stopBits, BYTE parity) {
    DCB dcb{};
    dcb.DCBlength = sizeof(dcb);
    if (!GetCommState(port, &dcb)) return false;
    dcb.BaudRate = baud;
    dcb.ByteSize = byteSize;
    dcb.StopBits = stopBits;
    dcb.Parity = parity;
    dcb.fBinary = 1;
    dcb.fParity = 0;
    dcb.fDtrControl = DTR_CONTROL_DISABLE;
    dcb.fRtsControl = RTS_CONTROL_DISABLE;
    dcb.fOutX = 0;
    dcb.fInX = 0;
    dcb.fTXContinueOnXoff = 0;
    return SetCommState(port, &dcb) != 0;
}
