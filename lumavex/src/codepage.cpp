// 8-bit texts of the media and the MCU to UTF-16 and back, in the code page the program chose.
#include <iconv.h>

#include <atomic>
#include <cerrno>
#include <cstring>
#include <string>

#include "internal.h"

namespace lvx {
namespace {

constexpr UINT kUtf8 = 65001;
std::atomic<UINT> g_codePage{1252};

std::string IconvName(UINT cp) {
    if (cp == kUtf8) return "UTF-8";
    if (cp == 936) return "GBK";
    if (cp == 950) return "BIG5";
    return "CP" + std::to_string(cp);
}

// RAII over one iconv conversion.
class Converter {
public:
    Converter(const std::string& to, const std::string& from) : cd_(iconv_open(to.c_str(), from.c_str())) {}
    ~Converter() {
        if (ok()) iconv_close(cd_);
    }
    Converter(const Converter&) = delete;
    Converter& operator=(const Converter&) = delete;
    bool ok() const { return cd_ != reinterpret_cast<iconv_t>(-1); }
    // Converts one character at a time, so that a character that does not fit or is invalid stops
    // the text cleanly. The converter's state carries from one character to the next: code pages
    // with combining marks (1255, 1258) hold a letter back until they see what follows it.
    // Returns the output produced.
    std::string Run(const char* in, std::size_t inLen, std::size_t maxOut, std::size_t outUnit, std::size_t* outUnits) {
        std::string out;
        std::size_t units = 0;
        char buf[32];
        auto append = [&](std::size_t produced) {
            if (out.size() + produced > maxOut) return false;
            out.append(buf, produced);
            units += produced / outUnit;
            return true;
        };
        const char* p = in;
        std::size_t left = inLen;
        iconv(cd_, nullptr, nullptr, nullptr, nullptr);
        while (left > 0) {
            // Offer the converter one more byte at a time until it takes a whole character.
            std::size_t take = 0;
            bool done = false;
            while (!done && take < left && take < 8) {
                ++take;
                char* ip = const_cast<char*>(p);
                std::size_t il = take;
                char* op = buf;
                std::size_t ol = sizeof buf;
                const std::size_t r = iconv(cd_, &ip, &il, &op, &ol);
                if (r != static_cast<std::size_t>(-1) && il == 0) {
                    if (!append(sizeof buf - ol)) return Finish(out, units, outUnits);
                    done = true;
                } else if (r == static_cast<std::size_t>(-1) && errno == EINVAL && il == take) {
                    continue;  // the character goes on in the next byte
                } else {
                    break;  // invalid sequence: the text ends here
                }
            }
            if (!done) break;
            p += take;
            left -= take;
        }
        // The letter the converter may still hold back.
        char* op = buf;
        std::size_t ol = sizeof buf;
        if (iconv(cd_, nullptr, nullptr, &op, &ol) != static_cast<std::size_t>(-1)) append(sizeof buf - ol);
        return Finish(out, units, outUnits);
    }

private:
    static std::string Finish(std::string& out, std::size_t units, std::size_t* outUnits) {
        if (outUnits) *outUnits = units;
        return std::move(out);
    }
    iconv_t cd_;
};

}  // namespace
}  // namespace lvx

UINT CodePageSetting(UINT codePage) {
    lvx::Converter test("UTF-16LE", lvx::IconvName(codePage));
    if (!test.ok()) return 0;
    return lvx::g_codePage.exchange(codePage);
}

int MByteToWChar(LPCSTR source, LPWSTR destination, int count) {
    if (!destination) return 0;
    destination[0] = 0;
    if (!source) return 0;
    std::size_t len = 0;
    while ((count <= 0 || len < static_cast<std::size_t>(count)) && source[len] != 0) ++len;
    lvx::Converter c("UTF-16LE", lvx::IconvName(lvx::g_codePage.load()));
    if (!c.ok()) return 0;
    const std::size_t maxUnits = count > 0 ? static_cast<std::size_t>(count) : ~std::size_t{0} / 4;
    std::size_t units = 0;
    const std::string out = c.Run(source, len, maxUnits * 2, 2, &units);
    std::memcpy(destination, out.data(), units * 2);
    destination[units] = 0;
    return static_cast<int>(units);
}

int WCharToMByte(LPCWSTR source, LPSTR destination, int count) {
    if (!destination) return 0;
    if (count > 0) destination[0] = 0;
    if (!source) return 0;
    std::size_t len = 0;
    while (source[len] != 0) ++len;
    lvx::Converter c(lvx::IconvName(lvx::g_codePage.load()), "UTF-16LE");
    if (!c.ok()) return 0;
    const std::size_t maxBytes = count > 0 ? static_cast<std::size_t>(count) - 1 : ~std::size_t{0} / 4;
    std::size_t bytes = 0;
    const std::string out = c.Run(reinterpret_cast<const char*>(source), len * 2, maxBytes, 1, &bytes);
    std::memcpy(destination, out.data(), bytes);
    destination[bytes] = 0;
    return static_cast<int>(bytes);
}
