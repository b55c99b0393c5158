/*
 * Holds a layout file in memory as 16-bit units and hands it out line by line. Open reads the
 * whole file and gives its bytes to OpenBytes, which builds the text; NextLine then moves the read
 * position through it, and ReadLine copies what NextLine finds. A line from NextLine points into
 * the held text, so it lasts only until the next Close or OpenBytes.
 */
#include <cstring>
#include <new>

#include "framework/skin_parser.h"
#include "platform/win.h"
#include "skin_text.h"

namespace {

constexpr WCHAR CR = 0x000D;
constexpr WCHAR LF = 0x000A;

// A ";" or "<!" anywhere in the line, not just at its start, drops the whole line.
bool IsCommentLine(const WCHAR* line, DWORD count) {
    for (DWORD i = 0; i < count; ++i) {
        if (line[i] == u';') return true;
        if (line[i] == u'<' && i + 1 < count && line[i + 1] == u'!') return true;
    }
    return false;
}

}  // namespace

SkinFile::SkinFile() : m_dwReadPos(0), m_dwLength(0) {}

SkinFile::~SkinFile() { Close(); }

int SkinFile::Close() {
    m_pText.reset();
    m_pPath.reset();
    m_dwLength = 0;
    m_dwReadPos = 0;
    return 0;
}

int SkinFile::OpenBytes(const void* data, DWORD bytes) {
    Close();
    if (data == nullptr || bytes == 0) return -1;
    // An odd last byte is dropped: 5 bytes give 2 units.
    DWORD units = bytes / 2;
    // One unit more than the data, so that even a one-byte file has a (zero) unit to skip.
    m_pText.reset(new (std::nothrow) WCHAR[units + 1]);
    if (!m_pText) return -1;
    std::memset(m_pText.get(), 0, (units + 1) * sizeof(WCHAR));
    const BYTE* p = static_cast<const BYTE*>(data);
    // The low byte comes first: 0x41 0x00 becomes 0x0041.
    for (DWORD i = 0; i < units; ++i) m_pText[i] = static_cast<WCHAR>(p[2 * i] | (p[2 * i + 1] << 8));
    m_dwLength = units;
    m_dwReadPos = 0;
    return 0;
}

int SkinFile::Open(LPCWSTR path) {
    if (path == nullptr) return -1;
    Close();
    DWORD pathLen = SkinStrLen(path);
    std::unique_ptr<WCHAR[]> pathCopy(new (std::nothrow) WCHAR[pathLen + 1]);
    if (pathCopy) SkinCopyCut(pathCopy.get(), pathLen + 1, path, pathLen);

    HANDLE file = CreateFileW(path, GENERIC_READ, 0, nullptr, OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr);
    if (file == INVALID_HANDLE_VALUE) return -1;
    DWORD high = 0;
    DWORD size = GetFileSize(file, &high);
    if (size == 0 || size == INVALID_FILE_SIZE || high != 0) {
        CloseHandle(file);
        return -1;
    }
    std::unique_ptr<BYTE[]> bytes(new (std::nothrow) BYTE[size]);
    DWORD got = 0;
    if (!bytes || !ReadFile(file, bytes.get(), size, &got, nullptr) || got != size) {
        CloseHandle(file);
        return -1;
    }
    CloseHandle(file);
    if (OpenBytes(bytes.get(), size) != 0) return -1;
    // The path is set last because OpenBytes calls Close, which would clear it.
    m_pPath = std::move(pathCopy);
    return 0;
}

bool SkinFile::NextLine(const WCHAR** line, DWORD* count) {
    while (m_dwReadPos < m_dwLength) {
        if (m_dwReadPos == 0) m_dwReadPos = 1;  // the byte-order mark, whatever it holds
        const DWORD start = m_dwReadPos;
        DWORD end = m_dwLength;
        DWORD next = m_dwLength;
        // Only a CR LF pair ends a line. With A, CR, LF, B at units 1 to 4, the first line is unit
        // 1 and the next starts at 4; B, with no pair after it, runs to the end of the text.
        for (DWORD i = start + 1; i < m_dwLength; ++i) {
            if (m_pText[i] == LF && m_pText[i - 1] == CR) {
                end = i - 1;
                next = i + 1;
                break;
            }
        }
        m_dwReadPos = next;
        if (end <= start) continue;
        const WCHAR* p = m_pText.get() + start;
        if (IsCommentLine(p, end - start)) continue;
        *line = p;
        *count = end - start;
        return true;
    }
    return false;
}

int SkinFile::ReadLine(WCHAR* out) {
    const WCHAR* line = nullptr;
    DWORD count = 0;
    // Empty lines are skipped, so 0 means the end of the text. A null out still uses the line up.
    if (!NextLine(&line, &count)) return 0;
    if (out == nullptr) return static_cast<int>(count);
    return static_cast<int>(SkinCopyCut(out, SKIN_LINE_MAX, line, count));
}
