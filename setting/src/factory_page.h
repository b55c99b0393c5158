// The factory option page of the Setting program (UI mode 20): its record, its painter, its touch
// cases and the rules the tests reach.
#pragma once

#include <cstddef>

#include "page_frame.h"

#pragma pack(push, 1)
// The MCU's option block 0x40..0x4A as the page sends it back, one byte changed.
struct FactoryOptionRecord {
    BYTE Kind;       // 0xF5
    BYTE Option[8];  // record bytes 0x40..0x47: region, TA, Bluetooth, parking, DAB, ISDB-TV, GPS, language
    BYTE Zero[2];    // the places of 0x48 and 0x49, which the program does not keep
    BYTE RdsClock;   // record byte 0x4A
};
#pragma pack(pop)
static_assert(sizeof(FactoryOptionRecord) == 12);
static_assert(offsetof(FactoryOptionRecord, Option) == 1 && offsetof(FactoryOptionRecord, RdsClock) == 11);

extern FactoryOptionRecord g_FactoryRecord;
extern int PopupOffset;
extern BYTE g_bPopupDrag;
extern BYTE RegionTop;    // 1..3: row r of the region pop-up shows region RegionTop + r - 1
extern BYTE LanguageTop;  // 1..6: row r of the language pop-up shows item LanguageTop + r
extern BYTE LanguageChoice;
extern BYTE LanguageChoiceStep;  // 0 idle, 1 chosen, 2 closing
extern BOOL g_bDigitsReused;

// The record from FactoryStatus.
void BuildFactoryRecord(FactoryOptionRecord& r);
// Byte n (0..11) of the record.
BYTE& FactoryRecordByte(FactoryOptionRecord& r, int n);
// The texture slot an item (1..9) shows for the record's value, -1 for none.
int FactoryValueSlot(DWORD item, const FactoryOptionRecord& r);
// The language pop-up's item (1..10) of a language value; values outside the list give item 1.
int FactoryLanguageItem(BYTE value);
void SetOptionItemValue(BYTE item);
void DrawFactoryOptionPage(HDC dc);
void FactoryTouchDown();
void FactoryTouchUp();
