// The compressed skin files in the zip mapping, their unpacking into the image mapping through
// kexpand, and the shared background picture.
#include <cstring>

#include "framework/skin_parser.h"
#include "kestrun.h"
#include "lumavex/lumavex.h"

ZipSlot ZipSlotTable[ZIP_SLOTS];

#define SKIN_DIR u"\\VirodeDuzo\\KVR\\Skin\\"
const WCHAR SkinPathTable[30][SKIN_PATH_UNITS] = {
    SKIN_DIR u"Tuner_Red.dat",      SKIN_DIR u"Tuner_Amber.dat",      SKIN_DIR u"Tuner_Green.dat",
    SKIN_DIR u"Tuner_Blue.dat",     SKIN_DIR u"Tuner_Purple.dat",     SKIN_DIR u"Tuner_Yellow.dat",
    SKIN_DIR u"Setting_Red.dat",    SKIN_DIR u"Setting_amber.dat",    SKIN_DIR u"Setting_green.dat",
    SKIN_DIR u"Setting_blue.dat",   SKIN_DIR u"Setting_purple.dat",   SKIN_DIR u"Setting_Yellow.dat",
    SKIN_DIR u"BlueTooth_Red.dat",  SKIN_DIR u"BlueTooth_amber.dat",  SKIN_DIR u"BlueTooth_green.dat",
    SKIN_DIR u"BlueTooth_blue.dat", SKIN_DIR u"BlueTooth_purple.dat", SKIN_DIR u"BlueTooth_Yellow.dat",
    SKIN_DIR u"Vistrel_Red.dat",    SKIN_DIR u"Vistrel_Amber.dat",    SKIN_DIR u"Vistrel_green.dat",
    SKIN_DIR u"Vistrel_blue.dat",   SKIN_DIR u"Vistrel_purple.dat",   SKIN_DIR u"Vistrel_yellow.dat",
    SKIN_DIR u"Dynamic_Red.dat",    SKIN_DIR u"Dynamic_amber.dat",    SKIN_DIR u"Dynamic_green.dat",
    SKIN_DIR u"Dynamic_Blue.dat",   SKIN_DIR u"Dynamic_purple.dat",   SKIN_DIR u"Dynamic_yellow.dat",
};
#undef SKIN_DIR

namespace {

// Blocks of the path table, by zip slot: 1 Setting, 2 Tuner, 3 BlueTooth, 4 Vistrel, 5 Dynamic.
constexpr BYTE kBlockOfSlot[ZIP_SLOTS] = {0, 1, 0, 2, 3, 4};

SkinImage BgImageTable[6];

using DeCompressFn = int (*)(const BYTE*, unsigned long, BYTE*, unsigned long*);

}  // namespace

LPCWSTR SkinPath(BYTE slot, DWORD colour) {
    if (slot < 1 || slot > 5) return nullptr;
    if (colour > SKIN_CHOICE_MAX) colour = 0;
    return SkinPathTable[kBlockOfSlot[slot] * 6 + colour];
}

void ClearZipSlots() { std::memset(ZipSlotTable, 0, sizeof(ZipSlotTable)); }

void LoadZipSkin(LPCWSTR path, BYTE slot) {
    if (slot < 1 || slot > 5 || path == nullptr || ZipMapFileAddr == nullptr) return;
    DWORD offset = 0;
    for (BYTE i = 1; i < slot; ++i) offset += ZipSlotTable[i].Size;
    ZipSlotTable[slot].Address = ZipMapFileAddr + offset;
    HANDLE file =
        CreateFileW(path, GENERIC_READ, FILE_SHARE_READ, nullptr, OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr);
    if (file == INVALID_HANDLE_VALUE) return;  // the slot keeps its earlier size
    const DWORD size = GetFileSize(file, nullptr);
    // The five files lie back to back in 4 MB; one that would run past the mapping is not read,
    // and its slot is left empty so that nothing stale of another file is unpacked for it.
    if (size == INVALID_FILE_SIZE || offset > ZIP_MAP_SIZE || size > ZIP_MAP_SIZE - offset) {
        NKDbgPrintfW(u"[LoadZipSkin] %s does not fit the zip mapping (%u bytes at %u)\r\n", path, size, offset);
        ZipSlotTable[slot].Size = 0;
        CloseHandle(file);
        return;
    }
    DWORD total = 0;
    while (total < size) {
        DWORD got = 0;
        if (!ReadFile(file, ZipSlotTable[slot].Address + total, size - total, &got, nullptr) || got == 0) break;
        total += got;
    }
    ZipSlotTable[slot].Size = total;
    CloseHandle(file);
}

void LoadAllZipSkins() {
    for (BYTE slot = 1; slot <= 4; ++slot) LoadZipSkin(SkinPath(slot, g_AppComInfo.SkinColour), slot);
    LoadZipSkin(SkinPath(5, g_AppComInfo.DynamicBg), 5);
}

int CallDecompress(const BYTE* source, unsigned long sourceLength, BYTE* destination, unsigned long* outLength) {
    HMODULE lib = LoadLibraryW(u"kexpand.dll");
    if (lib == nullptr) {
        OutputDebugStringW(u"\n[CallDecompress] LoadLibrary FAILED!\n");
        return 0;
    }
    auto fn = reinterpret_cast<DeCompressFn>(GetProcAddressW(lib, u"DeCompress"));
    if (fn == nullptr) {
        OutputDebugStringW(u"\n[CallDecompress] GetProcAddress FAILED!\n");
        FreeLibrary(lib);
        return 0;
    }
    const int result = fn(source, sourceLength, destination, outLength);
    FreeLibrary(lib);
    return result;
}

DWORD DeCompressZipFile(BYTE slot) {
    if (slot < 1 || slot > 5) return 0;
    const ZipSlot& z = ZipSlotTable[slot];
    if (z.Size == 0 || z.Address == nullptr || ImgMapFileAddr == 0) return 0;
    BYTE* destination = ImgMapView() + (slot == 5 ? IMG_AREA1_OFFSET : 0);
    // The unpacker is told how much room its area has and refuses output that would not fit.
    unsigned long outLength = slot == 5 ? IMG_AREA1_SIZE : IMG_AREA0_SIZE;
    const unsigned long capacity = outLength;
    // No exception crosses the unpacker's C interface in this build; its failures come back as 0.
    if (CallDecompress(z.Address, z.Size, destination, &outLength) == 0) {
        NKDbgPrintfW(u"[DeCompressZipFile] slot %d refused (%u bytes, area of %u)\r\n", slot, z.Size,
                     static_cast<DWORD>(capacity));
        return 0;
    }
    return static_cast<DWORD>(outLength <= capacity ? outLength : capacity);
}

void LoadBgLayout() {
    SkinSectionTable sections[7] = {};
    for (SkinSectionTable& s : sections) {
        s.KindMask = SKIN_MASK_IMAGE;
        s.Images = BgImageTable;
        s.ImageCount = 6;
    }
    const SkinLayoutTable layout = {u"\\VirodeDuzo\\KVR\\SKIN\\bg.inf", 7, sections};
    WalkSkinLayout(&layout);
}

void LoadBgImage(DWORD index) {
    if (index >= 6) return;
    HANDLE file = CreateFileW(u"\\VirodeDuzo\\KVR\\SKIN\\bg.dat", GENERIC_READ, FILE_SHARE_READ, nullptr, OPEN_EXISTING,
                              FILE_ATTRIBUTE_NORMAL, nullptr);
    if (file == INVALID_HANDLE_VALUE) return;
    Bg_ReleaseObject(g_hBackground, &BgImageTable[index], file);
    CloseHandle(file);
}
