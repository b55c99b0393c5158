// Reading the fields of one module line. A line is read only up to its own length: a position past
// it reads as 0, so a short line yields empty fields, never bytes of an earlier line.
#pragma once

#include "platform/win_types.h"

struct ModuleLineView {
    const BYTE* Bytes;
    DWORD Count;  // with the CR LF
    BYTE At(DWORD i) const { return i < Count ? Bytes[i] : 0; }
};

constexpr BYTE LINE_CR = 0x0D;
constexpr BYTE LINE_LF = 0x0A;
constexpr BYTE LINE_SEPARATOR = 0xFF;

// The value of the digit at `pos`; false (and nothing stored) when it is not "0".."9".
bool LineDigit(const ModuleLineView& line, DWORD pos, BYTE* value);
// The decimal number from `pos` up to the CR: false when there is none or a character of it is not
// a digit. The value saturates at NUMBER_MAX.
constexpr DWORD LINE_NUMBER_MAX = 99999;
bool LineNumber(const ModuleLineView& line, DWORD pos, DWORD* value);
// True when the line holds the positions [first, first + 12) of an address before its CR.
bool LineHasAddress(const ModuleLineView& line, DWORD first);
// `out` cleared (`cap` bytes), then filled from `pos` up to a CR, the line's end or, with
// `stopAtSeparator`, a 0xFF byte; at most `cap` bytes. The position after the text.
DWORD LineText(const ModuleLineView& line, DWORD pos, char* out, DWORD cap, bool stopAtSeparator);
