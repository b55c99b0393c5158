// Debug output and message boxes. Each goes to stderr, tagged with the process, and to the unit's
// event log, where the board and the tests read it. Nobody can press a message box's button, so a
// box is answered at once with its affirmative button.
#include <unistd.h>

#include <string>

#include "platform/unit.h"
#include "platform/win_file.h"
#include "platform/win_kernel.h"
#include "wstr_format.h"

namespace plat {
namespace {

constexpr std::size_t kDebugLineLimit = 4096;

std::string Tag() { return "[" + ProcessTag() + ":" + std::to_string(getpid()) + "] "; }

// Line ends belong to the logged text, not to the terminal: each non-empty line is one stderr line.
void ToStderr(std::string_view text) {
    std::string out;
    const std::string tag = Tag();
    std::size_t start = 0;
    for (std::size_t i = 0; i <= text.size(); ++i) {
        if (i < text.size() && text[i] != '\r' && text[i] != '\n') continue;
        if (i > start) out += tag + std::string(text.substr(start, i - start)) + "\n";
        start = i + 1;
    }
    if (out.empty()) return;
    ssize_t w = write(STDERR_FILENO, out.data(), out.size());  // one write: lines of threads never mix
    (void)w;
}

void Debug(std::u16string_view text) {
    std::string utf8 = ToUtf8(text);
    ToStderr(utf8);
    LogEvent("debug", "\"text\":" + JsonString(utf8));
}

}  // namespace
}  // namespace plat

using namespace plat;

void OutputDebugStringW(LPCWSTR text) {
    if (!text) return;
    Debug(text);
}

void NKDbgPrintfW(LPCWSTR format, ...) {
    if (!format) return;
    std::va_list args;
    va_start(args, format);
    std::u16string text;
    FormatWide(text, kDebugLineLimit, format, args);
    va_end(args);
    Debug(text);
}

int MessageBoxW(HWND, LPCWSTR text, LPCWSTR caption, UINT type) {
    std::string t = text ? ToUtf8(text) : std::string();
    std::string c = caption ? ToUtf8(caption) : std::string();
    ToStderr("MessageBox \"" + c + "\": " + t);
    LogEvent("msgbox",
             "\"text\":" + JsonString(t) + ",\"caption\":" + JsonString(c) + ",\"type\":" + std::to_string(type));
    switch (type & 0x0F) {
        case MB_YESNO:
        case 0x3:  // yes, no and cancel
            return IDYES;
        default: return IDOK;
    }
}

int AfxMessageBox(LPCWSTR text, UINT type, UINT) {
    // The class library titles its boxes with the program's name.
    return MessageBoxW(nullptr, text, ToUtf16(ProcessTag()).c_str(), type);
}
