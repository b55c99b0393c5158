// The program entry on this platform: the command line the launcher gave the program arrives as
// the process arguments; WinMain receives it as one UTF-16 line.
#include "framework/app_frame.h"

int main(int argc, char** argv) {
    WCHAR commandLine[512] = {};
    std::size_t n = 0;
    for (int i = 1; i < argc && argv[i] != nullptr; ++i) {
        if (i > 1 && n + 1 < sizeof(commandLine) / sizeof(commandLine[0])) commandLine[n++] = u' ';
        // The launcher writes a hexadecimal number: plain ASCII, widened unit by unit.
        for (const char* p = argv[i]; *p != 0 && n + 1 < sizeof(commandLine) / sizeof(commandLine[0]); ++p)
            commandLine[n++] = static_cast<WCHAR>(static_cast<unsigned char>(*p));
    }
    commandLine[n] = 0;
    RegisterAppStrings(FindAppFrameProfile(g_AppFrameHooks.AppIndex));
    return WinMain(nullptr, nullptr, commandLine, SW_SHOW);
}
