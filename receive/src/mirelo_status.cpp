// Status exports: words of the receive header passed through as they stand.
#include "mirelo_view.h"
#include "receive/mirelo.h"

DWORD GetMireloStatus(void) {
    MireloView v = MireloCurrentView();
    if (!v) return 0;
    return v.Header()->RxStatus;
}

int GetDvdCurMode(void) {
    MireloView v = MireloCurrentView();
    if (!v) return 0;
    return v.Header()->DvdCurMode;
}

// Shifted as a plain BYTE, 0xF0 would promote to int and reach its sign bit, hence the casts
// first. Bytes 0x21, 0x02, 0x03, 0x04, from DiscStatus3 down, give 0x21020304.
DWORD GetDvdStatus(void) {
    MireloView v = MireloCurrentView();
    if (!v) return 0;
    const ReceiveHeader* h = v.Header();
    return (static_cast<DWORD>(h->DiscStatus3) << 24) | (static_cast<DWORD>(h->DiscStatus2) << 16) |
           (static_cast<DWORD>(h->DiscStatus1) << 8) | h->DiscStatus0;
}

// Returns 1 once both serials are written; a null pointer or no view gives 0 and leaves both
// outputs as they were.
int GetPlayItemSn(DWORD* dirSn, DWORD* fileSn) {
    if (dirSn == nullptr || fileSn == nullptr) return 0;
    MireloView v = MireloCurrentView();
    if (!v) return 0;
    *dirSn = v.Header()->CurDirSn;
    *fileSn = v.Header()->CurFileSn;
    return 1;
}
