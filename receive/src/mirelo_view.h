// The calling program's view of the receive mapping, shared by the library's getters.
#pragma once

#include <cstddef>

#include "receive/mirelo_records.h"

struct MireloView {
    const BYTE* base;
    DWORD size;
    explicit operator bool() const { return base != nullptr; }
    const ReceiveHeader* Header() const { return reinterpret_cast<const ReceiveHeader*>(base); }
};

// Makes `view` (`size` bytes) the mapping the getters read, writes the iPod block's offset into its
// header and returns true; a view too small for the header and the iPod block is refused (and the
// getters then answer "not found"). MireloInit attaches its mapped view through this call; tests
// attach a plain buffer. A null view detaches.
bool MireloAttachView(void* view, std::size_t size);

// The view as the getters see it now (base null before a view was attached).
MireloView MireloCurrentView();
