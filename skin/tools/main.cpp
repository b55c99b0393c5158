// kvr-skinpack: builds the skin folder's image files (formats in lumavex/FORMATS.md).
//   kvr-skinpack pack MANIFEST OUT.pak            a pack with its pixels inside
//   kvr-skinpack theme MANIFEST OUT.dat           the same pack, compressed for kexpand
//   kvr-skinpack index MANIFEST OUT.pak OUT.dat   an index pack and its data file (the Demo's)
//   kvr-skinpack background MANIFEST FOLDER       "bg.inf", "bg.pak" and "bg.dat" in FOLDER
#include <cstdio>
#include <string>

#include "skinpack.h"

namespace {

int Usage() {
    std::fprintf(stderr,
                 "usage: kvr-skinpack pack|theme MANIFEST OUT | index MANIFEST OUT.pak OUT.dat |"
                 " background MANIFEST FOLDER\n");
    return 2;
}

bool Write(const std::string& path, const std::vector<std::uint8_t>& bytes) {
    if (skinpack::WriteFile(path, bytes)) return true;
    std::fprintf(stderr, "kvr-skinpack: cannot write %s\n", path.c_str());
    return false;
}

}  // namespace

int main(int argc, char** argv) {
    if (argc < 4) return Usage();
    const std::string cmd = argv[1];
    std::string error;
    std::optional<std::vector<skinpack::Item>> items = skinpack::ReadManifest(argv[2], &error);
    if (!items) {
        std::fprintf(stderr, "kvr-skinpack: %s\n", error.c_str());
        return 1;
    }
    if (cmd == "pack") return Write(argv[3], skinpack::BuildPack(*items)) ? 0 : 1;
    if (cmd == "theme") return Write(argv[3], skinpack::Compress(skinpack::BuildPack(*items))) ? 0 : 1;
    std::vector<std::uint8_t> index, data;
    if (cmd == "index" && argc == 5) {
        skinpack::BuildIndex(*items, index, data);
        return Write(argv[3], index) && Write(argv[4], data) ? 0 : 1;
    }
    if (cmd == "background") {
        const std::string dir = argv[3];
        skinpack::BuildIndex(*items, index, data);
        return Write(dir + "/bg.inf", skinpack::BackgroundLayout(*items)) && Write(dir + "/bg.pak", index) &&
                       Write(dir + "/bg.dat", data)
                   ? 0
                   : 1;
    }
    return Usage();
}
