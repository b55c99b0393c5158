// The favourites file, read and written whole, and the reset of the book page.
#include <cstring>

#include "bt_link.h"
#include "framework/saved_file.h"

namespace {

// A save goes to this file first, flushed to the store, and replaces the favourites file only once
// it holds all 400 bytes: a save that fails, a kill or a power cut leaves the last good file (or,
// cut between the two names, the whole new one, which the next load puts in place).
constexpr const WCHAR* FAVOURITES_NEW_PATH = u"\\VirodeDuzo\\KVR\\Skin\\BT_FavorData.new";

}  // namespace

int SaveFavourites() {
    if (SaveFileWhole(FAVOURITES_PATH, FAVOURITES_NEW_PATH, FavouriteTable, FAVOURITES_SIZE)) return 1;
    OutputDebugStringW(u"\r\n[Bluetooth] save of the favourites failed\r\n");
    return 0;
}

int LoadFavourites() {
    HANDLE file = OpenSavedFile(FAVOURITES_PATH, FAVOURITES_NEW_PATH, FAVOURITES_SIZE);
    if (file == INVALID_HANDLE_VALUE) return 0;
    DWORD read = 0;
    if (!ReadFile(file, FavouriteTable, FAVOURITES_SIZE, &read, nullptr)) read = 0;
    CloseHandle(file);
    if (read == FAVOURITES_SIZE) return 1;
    DeleteFileW(FAVOURITES_PATH);
    return 0;
}

void ClearBookPage() {
    BookSubBits = 0;
    BookGroupBits = 0;
    BookFill = 0;
    BookSubList = 0;
    std::memset(&BookPage, 0, sizeof(BookPage));
}
