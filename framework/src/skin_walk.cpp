// The section walk of every program's LoadSkinLayout, over the program's own table.
#include "framework/skin_parser.h"

namespace {

// Parses element `index` of the run into the section's array of the element's kind, when the
// section keeps that kind and the index is below its capacity.
void StoreElement(SkinParser* parser, const SkinSectionTable& s, int code, DWORD index, const WCHAR* text) {
    switch (code) {
        case SKIN_IMAGE:
            if ((s.KindMask & SKIN_MASK_IMAGE) && s.Images && index < s.ImageCount)
                parser->ParseImage(text, &s.Images[index]);
            break;
        case SKIN_TEXT:
            if ((s.KindMask & SKIN_MASK_TEXT) && s.Texts && index < s.TextCount)
                parser->ParseText(text, &s.Texts[index]);
            break;
        case SKIN_FLAG:
            if ((s.KindMask & SKIN_MASK_FLAG) && s.Flags && index < s.FlagCount)
                parser->ParseFlag(text, &s.Flags[index]);
            break;
        case SKIN_ICON:
            if ((s.KindMask & SKIN_MASK_ICON) && s.Icons && index < s.IconCount)
                parser->ParseIcon(text, &s.Icons[index]);
            break;
        case SKIN_BUTTON1:
            if ((s.KindMask & SKIN_MASK_BUTTON1) && s.Buttons1 && index < s.Button1Count)
                parser->ParseButton1(text, &s.Buttons1[index]);
            break;
        case SKIN_BTNMASK:
            if ((s.KindMask & SKIN_MASK_BTNMASK) && s.BtnMasks && index < s.BtnMaskCount)
                parser->ParseBtnMask(text, &s.BtnMasks[index]);
            break;
        case SKIN_BUTTON2:
            if ((s.KindMask & SKIN_MASK_BUTTON2) && s.Buttons2 && index < s.Button2Count)
                parser->ParseButton2(text, &s.Buttons2[index]);
            break;
        case SKIN_FLASH:
            if ((s.KindMask & SKIN_MASK_FLASH) && s.Flashes && index < s.FlashCount)
                parser->ParseFlash(text, &s.Flashes[index]);
            break;
        default: break;
    }
}

// Reads one section up to its END. False when the data ended first (which ends the walk).
bool ReadSection(SkinParser* parser, const SkinSectionTable& s, WCHAR* text) {
    DWORD index = 0;
    int previous = SKIN_START;
    bool first = true;
    while (parser->HasData()) {
        bool complete = false;
        int code = parser->NextElement(text, &complete);
        if (!complete) return false;
        if (code == SKIN_END) return true;
        // Each run of one kind is numbered from 0; any other element breaks the run.
        if (!first && code != previous) index = 0;
        StoreElement(parser, s, code, index, text);
        ++index;
        previous = code;
        first = false;
    }
    return false;
}

}  // namespace

void WalkSkinSections(SkinParser* parser, const SkinLayoutTable* layout) {
    if (parser == nullptr || layout == nullptr) return;
    WCHAR text[SKIN_LINE_MAX] = {};
    DWORD section = 0;
    while (parser->HasData()) {
        bool complete = false;
        int code = parser->NextElement(text, &complete);
        if (!complete || code == SKIN_FILEEND) return;
        if (code != SKIN_START) continue;  // anything between sections is skipped
        DWORD number = section++;
        if (number >= layout->SectionLimit) return;
        // A section the program does not use is skipped: its elements are passed over while the
        // walk looks for the next START.
        if (layout->Sections == nullptr || layout->Sections[number].KindMask == 0) continue;
        if (!ReadSection(parser, layout->Sections[number], text)) return;
    }
}

int WalkSkinLayout(const SkinLayoutTable* layout) {
    if (layout == nullptr) return 1;
    SkinParser parser;
    if (parser.Open(layout->Path) != 0) return 1;
    WalkSkinSections(&parser, layout);
    return 1;
}
