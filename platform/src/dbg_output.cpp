// Debug output and message boxes. Each goes to stderr, tagged with the process, and to the unit's
// event log, where the board and the tests read it. Nobody can press a message box's button, so a
// box is answered at once with its affirmative button.
#include <unistd.h>

#include <array>
#include <cstdint>
#include <mutex>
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

// A program that writes the same few lines every second (a clock's repaint) would fill the log
// with them in a day. Unless every line is asked for, a line whose text is one of the last few this
// process logged is counted instead, and the count goes into the log as the text once more with
// "repeated": N (the lines not written since) every kRepeatsPerLine times and when the text leaves
// the table.
class DebugRepeats {
public:
    void Log(const std::string& fields) {
        std::string before, count;
        bool repeat = false;
        {
            std::lock_guard<std::mutex> g(lock_);
            ++clock_;
            Entry* oldest = &entries_[0];
            for (Entry& e : entries_) {
                if (e.used != 0 && e.fields == fields) {
                    repeat = true;
                    e.used = clock_;
                    if (++e.pending >= kRepeatsPerLine) {
                        count = Counted(e);
                        e.pending = 0;
                    }
                    break;
                }
                if (e.used < oldest->used) oldest = &e;
            }
            if (!repeat) {
                if (oldest->used != 0 && oldest->pending != 0) before = Counted(*oldest);
                *oldest = Entry{fields, 0, clock_};
            }
        }
        if (!before.empty()) LogEvent("debug", before);
        if (!repeat) LogEvent("debug", fields);
        if (!count.empty()) LogEvent("debug", count);
    }

private:
    static constexpr std::uint32_t kRepeatsPerLine = 600;
    struct Entry {
        std::string fields;
        std::uint32_t pending = 0;
        std::uint64_t used = 0;  // 0: free
    };
    static std::string Counted(const Entry& e) { return e.fields + ",\"repeated\":" + std::to_string(e.pending); }
    std::mutex lock_;
    std::array<Entry, 16> entries_;
    std::uint64_t clock_ = 0;
};

void Debug(std::u16string_view text) {
    std::string utf8 = ToUtf8(text);
    ToStderr(utf8);
    const std::string fields = "\"text\":" + JsonString(utf8);
    if (LogEveryLine()) {
        LogEvent("debug", fields);
        return;
    }
    // Never destroyed: threads may still write while the process ends.
    static DebugRepeats* const repeats = new DebugRepeats;
    repeats->Log(fields);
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
