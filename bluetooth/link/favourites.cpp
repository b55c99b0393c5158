// The favourites file, read and written whole, and the reset of the book page.
#include <cstring>

#include "bt_link.h"

namespace {

// A save goes to this file first and replaces the favourites file only once it holds all 400
// bytes, so a save that fails leaves the last good file in place.
constexpr const WCHAR* FAVOURITES_NEW_PATH = u"\\VirodeDuzo\\KVR\\Skin\\BT_FavorData.new";

}  // namespace

int SaveFavourites() {
    HANDLE file = CreateFileW(FAVOURITES_NEW_PATH, GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS, 0, nullptr);
    DWORD written = 0;
    bool ok = false;
    if (file != INVALID_HANDLE_VALUE) {
        ok = WriteFile(file, FavouriteTable, FAVOURITES_SIZE, &written, nullptr) && written == FAVOURITES_SIZE;
        ok = CloseHandle(file) && ok;
    }
    if (ok) {
        DeleteFileW(FAVOURITES_PATH);
        ok = MoveFileW(FAVOURITES_NEW_PATH, FAVOURITES_PATH) != 0;
    }
    if (ok) return 1;
    DeleteFileW(FAVOURITES_NEW_PATH);
    OutputDebugStringW(u"\r\n[Bluetooth] save of the favourites failed\r\n");
    return 0;
}

int LoadFavourites() {
    HANDLE file = CreateFileW(FAVOURITES_PATH, GENERIC_READ, 0, nullptr, OPEN_EXISTING, 0, nullptr);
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
