// The group C5 and C6 pages of the Setting program (UI modes 17, 18): their painters, their touch
// cases and the rules the tests reach.
#pragma once

#include "page_frame.h"

extern DWORD GroupC5Step;      // 1 after a tap on an item, 0 after one on buttons 1..4
extern BYTE GroupC5LastItem;   // id of the item last tapped
extern DWORD GroupC5LastTick;  // its tick, 0 for none
extern BYTE g_bC5Confirm;      // the confirmation box is open
extern DWORD C5ConfirmPress;   // 4 while button 4 is held, 50 or 51 while a box button is
extern BYTE C5NoticeTexts;     // 0 no box textures, 1 the confirmation box's, 2 the notice's

// The state line's shifts by LanguageId: the picture's and the text's.
struct C5Shift {
    int Picture;
    int Text;
};
C5Shift C5StateShift(DWORD language);
// The state-3 picture of a value, null for 0, 8 (a text) and values past the record's names.
const WCHAR* C5StatePicture(BYTE value);
// The held highlight of the last tapped item, at a paint with the pen up.
void HoldC5Highlight(BYTE state, DWORD now);
void DrawGroupC5Page(HDC dc);
// False when the touch-down ends without the common end (a box button).
bool GroupC5TouchDown();
void GroupC5TouchUp();

// ---- Group C6 page (UI mode 18) -----------------------------------------------------------------
extern BOOL g_bC6Notice;  // all three choices flagged without the second text: the notice state
bool C6NoticeState();
// Closes the list and writes the choice's word (1 C6 21, 2 C6 23, 3 C6 22).
void SendGroupC6Command(int choice);
void DrawGroupC6Page(HDC dc);
void GroupC6TouchDown();
void GroupC6TouchUp();
