// The skin layout library: a whole UTF-16 layout or language file held in memory (SkinFile), the
// element scanner and the attribute parsers (SkinParser), the records they fill, and the section
// walk every program's LoadSkinLayout runs over its own table.
#pragma once

#include <cstddef>
#include <memory>

#include "platform/win_types.h"

// Buffers of the reader: a line, and the text gathered for one element, keep at most 255 units.
constexpr DWORD SKIN_LINE_MAX = 256;
constexpr DWORD SKIN_NAME_MAX = 32;   // Name, TextId, TextFont: 31 units and the zero
constexpr DWORD SKIN_TEXT_MAX = 256;  // Text: 255 units and the zero

enum SkinElement : int {
    SKIN_NONE = -1,  // unrecognised or empty element, or the end of the data
    SKIN_START = 0,
    SKIN_LANGUAGE = 1,
    SKIN_IMAGE = 2,
    SKIN_TEXT = 3,
    SKIN_ICON = 4,
    SKIN_FLAG = 5,
    SKIN_BTNMASK = 6,
    SKIN_BUTTON1 = 7,
    SKIN_BUTTON2 = 8,
    SKIN_FLASH = 9,
    SKIN_LANGSTR = 10,  // known to the player's scanner only (NextElementEx)
    SKIN_END = 255,
    SKIN_FILEEND = 4094,
};

// The bit of each record kind in a section's kind mask.
enum SkinKindMask : BYTE {
    SKIN_MASK_IMAGE = 0x01,
    SKIN_MASK_TEXT = 0x02,
    SKIN_MASK_FLAG = 0x04,
    SKIN_MASK_ICON = 0x08,
    SKIN_MASK_BUTTON1 = 0x10,
    SKIN_MASK_BTNMASK = 0x20,
    SKIN_MASK_BUTTON2 = 0x40,
    SKIN_MASK_FLASH = 0x80,
};

struct SkinImage {
    WCHAR Name[SKIN_NAME_MAX];
    int width;
    int height;
};
struct SkinText {
    WCHAR TextId[SKIN_NAME_MAX];
    int x;
    int y;
    BYTE TextColor0[3];  // R, G, B
    BYTE TextColor1[3];
    int FontSize;
    int Weight;
};
struct SkinIcon {
    WCHAR Name[SKIN_NAME_MAX];
    int x;
    int y;
    int width;
    int height;
};
struct SkinFlag {
    WCHAR Name0[SKIN_NAME_MAX];
    WCHAR Name1[SKIN_NAME_MAX];
    int x;
    int y;
    int width;
    int height;
};
struct SkinFlash {
    WCHAR Name0[SKIN_NAME_MAX];
    WCHAR Name1[SKIN_NAME_MAX];
    WCHAR Name2[SKIN_NAME_MAX];
    WCHAR Name3[SKIN_NAME_MAX];
    WCHAR Name4[SKIN_NAME_MAX];
    WCHAR Name5[SKIN_NAME_MAX];
    int x;
    int y;
    int width;
    int height;
};
struct SkinLangText {
    WCHAR TextId[SKIN_NAME_MAX];
    WCHAR TextFont[SKIN_NAME_MAX];
    WCHAR Text[SKIN_TEXT_MAX];
};
static_assert(sizeof(SkinImage) == 72);
static_assert(sizeof(SkinText) == 88 && offsetof(SkinText, x) == 64 && offsetof(SkinText, TextColor0) == 72 &&
              offsetof(SkinText, TextColor1) == 75 && offsetof(SkinText, FontSize) == 80 &&
              offsetof(SkinText, Weight) == 84);
static_assert(sizeof(SkinIcon) == 80 && offsetof(SkinIcon, x) == 64);
static_assert(sizeof(SkinFlag) == 144 && offsetof(SkinFlag, Name1) == 64 && offsetof(SkinFlag, x) == 128);
static_assert(sizeof(SkinFlash) == 400 && offsetof(SkinFlash, Name5) == 320 && offsetof(SkinFlash, x) == 384);
static_assert(sizeof(SkinLangText) == 640 && offsetof(SkinLangText, TextFont) == 64 &&
              offsetof(SkinLangText, Text) == 128);

// A whole file in memory, read line by line. The first UTF-16 unit (the byte-order mark) is always
// skipped; an odd last byte is ignored.
class SkinFile {
public:
    SkinFile();
    virtual ~SkinFile();
    SkinFile(const SkinFile&) = delete;
    SkinFile& operator=(const SkinFile&) = delete;

    // 0 when the whole file is in memory; -1 on a null path, a missing or empty file, or a read
    // error or short read. Closes what was open first.
    int Open(LPCWSTR path);
    // The same over bytes held by the caller (copied), as if they were a file's contents.
    int OpenBytes(const void* data, DWORD bytes);
    int Close();
    // Next line that is neither empty nor a comment, without its CR LF, into `out` (SKIN_LINE_MAX
    // units; a longer line is cut); its length in units, 0 when no such line remains.
    int ReadLine(WCHAR* out);
    // True while data remain (read position below length).
    bool HasData() const { return m_dwReadPos < m_dwLength; }

protected:
    // The next line that is neither empty nor a comment, uncut: its first unit and length inside
    // the text. False when no such line remains.
    bool NextLine(const WCHAR** line, DWORD* count);

private:
    DWORD m_dwReadPos;
    std::unique_ptr<WCHAR[]> m_pText;
    DWORD m_dwLength;
    std::unique_ptr<WCHAR[]> m_pPath;
};

class SkinParser : public SkinFile {
public:
    SkinParser() = default;
    ~SkinParser() override = default;

    // Gathers lines until one element is complete, copies its inner text (between "<" and "/>",
    // terminated, cut to 255 units) into `out` (SKIN_LINE_MAX units) and returns its code; -1 at
    // the end of the data, and then `out` is untouched. `complete`, when given, tells the two -1
    // apart: true when an element was read (an unrecognised one), false at the end of the data.
    int NextElement(WCHAR* out, bool* complete = nullptr);

    // Fill the record's fields from an element text by position; a token that does not match its
    // format leaves its field unchanged. Names and texts longer than their fields are cut.
    void ParseLanguage(const WCHAR* element, SkinLangText* rec);
    void ParseImage(const WCHAR* element, SkinImage* rec);
    void ParseText(const WCHAR* element, SkinText* rec);
    void ParseIcon(const WCHAR* element, SkinIcon* rec);
    void ParseFlag(const WCHAR* element, SkinFlag* rec);
    void ParseBtnMask(const WCHAR* element, SkinImage* rec);
    void ParseButton2(const WCHAR* element, SkinFlag* rec);
    void ParseButton1(const WCHAR* element, SkinIcon* rec);
    void ParseFlash(const WCHAR* element, SkinFlash* rec);

    // The player's variants. NextElementEx also knows "Type=LANGSTR". The Ex parsers read what
    // their base parsers read and take the image's width and height from the attached image pack
    // (GetFileInfo of the name, as an 8-bit name of at most 31 bytes); an ICON's or BUTTON1's
    // "Location=x,y,w,h" then gives width and height when it has them.
    int NextElementEx(WCHAR* out, bool* complete = nullptr);
    void ParseIconEx(const WCHAR* element, SkinIcon* rec);
    void ParseButton1Ex(const WCHAR* element, SkinIcon* rec);
    void ParseFlagEx(const WCHAR* element, SkinFlag* rec);
    void ParseButton2Ex(const WCHAR* element, SkinFlag* rec);
    void ParseFlashEx(const WCHAR* element, SkinFlash* rec);
    void ParseImageEx(const WCHAR* element, SkinImage* rec);
    void ParseBtnMaskEx(const WCHAR* element, SkinImage* rec);
};

// What a program keeps from one section of its layout: the kinds it stores (SkinKindMask bits),
// and for each kind its array and capacity (0 for a kind it does not keep).
struct SkinSectionTable {
    BYTE KindMask;
    SkinImage* Images;
    DWORD ImageCount;
    SkinText* Texts;
    DWORD TextCount;
    SkinFlag* Flags;
    DWORD FlagCount;
    SkinIcon* Icons;
    DWORD IconCount;
    SkinIcon* Buttons1;
    DWORD Button1Count;
    SkinImage* BtnMasks;
    DWORD BtnMaskCount;
    SkinFlag* Buttons2;
    DWORD Button2Count;
    SkinFlash* Flashes;
    DWORD FlashCount;
};

// A program's layout: its file, its section limit (the START of the section numbered as the limit
// ends the walk) and one table per section below the limit (a table whose mask is 0 skips its
// section).
struct SkinLayoutTable {
    LPCWSTR Path;
    DWORD SectionLimit;
    const SkinSectionTable* Sections;
};

// The common layout walk: opens the table's file and fills the arrays. Returns 1, also when the
// file cannot be opened (the arrays are then left as they were).
int WalkSkinLayout(const SkinLayoutTable* layout);
// The walk over a parser that is already open (the file's contents from the caller).
void WalkSkinSections(SkinParser* parser, const SkinLayoutTable* layout);
