/*
 * Gives a test process its own folders and unit name, and helpers that read and write files below
 * its flash folder. The environment object is built during static initialisation, so the variables
 * are set before main runs; the test framework then calls SetUp before the tests and TearDown
 * after them. Relative paths given to the helpers go through FlashPath.
 */
#include "test_unit.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>

namespace fwtest {
namespace {

namespace fs = std::filesystem;

class UnitEnvironment : public ::testing::Environment {
public:
    UnitEnvironment() {
        // The process id keeps parallel runs apart. The letters around it matter to the substring
        // search in TearDown: t12fw is not found inside t123fw, whereas a bare 12 would be.
        m_unit = "t" + std::to_string(getpid()) + "fw";
        m_root = (fs::temp_directory_path() / ("kvr-fwtest-" + m_unit)).string();
        m_flash = m_root + "/flash";
        // Only the names here: listing the tests must leave nothing behind.
        setenv("KVR_UNIT", m_unit.c_str(), 1);
        setenv("KVR_FLASH", m_flash.c_str(), 1);
        setenv("KVR_RUN", (m_root + "/run").c_str(), 1);
    }
    void SetUp() override {
        fs::create_directories(m_flash + "/VirodeDuzo/KVR/Skin");
        fs::create_directories(m_root + "/run");
    }
    void TearDown() override {
        // The error-code overloads keep a failed removal or a missing /dev/shm from throwing
        // during the clean-up.
        std::error_code ec;
        fs::remove_all(m_root, ec);
        for (const auto& e : fs::directory_iterator("/dev/shm", ec)) {
            if (e.path().filename().string().find(m_unit) != std::string::npos) fs::remove(e.path(), ec);
        }
    }
    const std::string& Flash() const { return m_flash; }

private:
    std::string m_unit, m_root, m_flash;
};

// The framework takes ownership of the object and deletes it, so this pointer must not be deleted
// here.
UnitEnvironment* g_env = static_cast<UnitEnvironment*>(::testing::AddGlobalTestEnvironment(new UnitEnvironment));

}  // namespace

const std::string& FlashRoot() { return g_env->Flash(); }

std::string FlashPath(std::string_view relative) { return FlashRoot() + "/" + std::string(relative); }

void WriteFlashBytes(std::string_view relative, std::string_view bytes) {
    fs::path p = FlashPath(relative);
    fs::create_directories(p.parent_path());
    std::ofstream f(p, std::ios::binary | std::ios::trunc);
    f.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
}

std::string Utf16File(std::u16string_view text) {
    std::string out = "\xFF\xFE";
    // Works on 16-bit units, low byte first: u"A" becomes FF FE 41 00. A surrogate pair simply
    // goes out as two units.
    for (char16_t c : text) {
        out.push_back(static_cast<char>(c & 0xFF));
        out.push_back(static_cast<char>(c >> 8));
    }
    return out;
}

void WriteFlashText(std::string_view relative, std::u16string_view text) { WriteFlashBytes(relative, Utf16File(text)); }

std::string ReadFlashBytes(std::string_view relative, bool* exists) {
    std::ifstream f(FlashPath(relative), std::ios::binary);
    if (exists) *exists = static_cast<bool>(f);
    if (!f) return {};
    return std::string(std::istreambuf_iterator<char>(f), {});
}

}  // namespace fwtest
