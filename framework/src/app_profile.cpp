/*
 * Holds the per-program table that the frame consults for its flags, names and pacing, and
 * prepares what WinMain needs first. The entry code registers the title and class strings before
 * WinMain runs, because InitInstance loads both; WinMain then turns the command line into an
 * address.
 */
#include "framework/app_frame.h"
#include "framework/records.h"

const AppFrameProfile g_AppFrameProfiles[] = {
    {APP_SETTING, u"Setting", FRAME_CARD_EVENTS | FRAME_CARD_SEARCH_AT_START, 0, INITOK_BY_PLAFORMINIT},
    {APP_TUNER, u"Tuner", FRAME_COUNT_PASSES, 0, INITOK_BY_PLAFORMINIT},
    {APP_BLUETOOTH, u"Bluetooth", FRAME_INITOK_ON_ACTIVATE | FRAME_TIMER_THEN_DEFAULT | FRAME_MODULE_LINK, 0,
     INITOK_BY_ACTIVATION},
    {APP_VISTREL, u"Vistrel", FRAME_PLAYER_LOOP | FRAME_TIMER_RESULT0 | FRAME_NAV_EVENTS, 2, INITOK_BY_PLAFORMINIT},
    {APP_DEMO, u"Demo", FRAME_CARD_EVENTS | FRAME_INITOK_IN_APPCOMM | FRAME_DESTROY_HOOK, 0, INITOK_BY_APPCOMM},
};
const DWORD g_AppFrameProfileCount = sizeof(g_AppFrameProfiles) / sizeof(g_AppFrameProfiles[0]);

const AppFrameProfile* FindAppFrameProfile(BYTE appIndex) {
    for (DWORD i = 0; i < g_AppFrameProfileCount; ++i) {
        if (g_AppFrameProfiles[i].AppIndex == appIndex) return &g_AppFrameProfiles[i];
    }
    return nullptr;
}

namespace {

// The value 0 to 15, or -1 for any other character, the terminator included; that ends the parsing
// loop.
int HexDigit(WCHAR c) {
    if (c >= u'0' && c <= u'9') return c - u'0';
    if (c >= u'a' && c <= u'f') return c - u'a' + 10;
    if (c >= u'A' && c <= u'F') return c - u'A' + 10;
    return -1;
}

}  // namespace

// Gives 0 for null, for text that starts with no digit and for a number too large. "0x1F" loses
// its prefix, then goes 1, 1 * 16 + 15 = 31; parsing stops at the first other character.
std::uintptr_t ParseImgMapFileAddr(LPCWSTR commandLine) {
    if (commandLine == nullptr) return 0;
    const WCHAR* p = commandLine;
    while (*p == u' ' || *p == u'\t' || *p == u'\r' || *p == u'\n') ++p;
    // As "%x" reads it: a "0x" prefix is allowed, though the launcher writes none.
    if (p[0] == u'0' && (p[1] == u'x' || p[1] == u'X') && HexDigit(p[2]) >= 0) p += 2;
    std::uintptr_t value = 0;
    for (int d = HexDigit(*p); d >= 0; d = HexDigit(*++p)) {
        // Tested before the shift: above this limit the top four bits would be lost.
        if (value > (UINTPTR_MAX >> 4)) return 0;  // no address of this machine
        value = (value << 4) | static_cast<std::uintptr_t>(d);
    }
    return value;
}

void RegisterAppStrings(const AppFrameProfile* profile) {
    static StringResource strings[2];
    strings[0] = {IDS_APP_TITLE, profile != nullptr ? profile->Name : u""};
    strings[1] = {IDS_APP_CLASS, APP_CLASS_NAME};
    RegisterStringResources(strings, 2);
}
