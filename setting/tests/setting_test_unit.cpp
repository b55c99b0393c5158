#include "setting_test_unit.h"

#include <unistd.h>

#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>

namespace settingtest {
namespace {

namespace fs = std::filesystem;

class UnitEnvironment : public ::testing::Environment {
public:
    UnitEnvironment() {
        m_unit = "t" + std::to_string(getpid()) + "set";
        m_root = (fs::temp_directory_path() / ("kvr-settest-" + m_unit)).string();
        setenv("KVR_UNIT", m_unit.c_str(), 1);
        setenv("KVR_FLASH", (m_root + "/flash").c_str(), 1);
        setenv("KVR_RUN", (m_root + "/run").c_str(), 1);
    }
    void SetUp() override {
        fs::create_directories(m_root + "/flash/VirodeDuzo/KVR/Skin");
        fs::create_directories(m_root + "/run");
    }
    void TearDown() override {
        std::error_code ec;
        fs::remove_all(m_root, ec);
        for (const auto& e : fs::directory_iterator("/dev/shm", ec))
            if (e.path().filename().string().find(m_unit) != std::string::npos) fs::remove(e.path(), ec);
    }
    std::string Flash() const { return m_root + "/flash"; }

private:
    std::string m_unit, m_root;
};

UnitEnvironment* g_env = static_cast<UnitEnvironment*>(::testing::AddGlobalTestEnvironment(new UnitEnvironment));

constexpr char kIrcFile[] = "irc_words.bin";

}  // namespace

std::string FlashPath(std::string_view relative) { return g_env->Flash() + "/" + std::string(relative); }

void WriteFlashBytes(std::string_view relative, std::string_view bytes) {
    fs::path p = FlashPath(relative);
    fs::create_directories(p.parent_path());
    std::ofstream f(p, std::ios::binary | std::ios::trunc);
    f.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
}

std::string ReadFlashBytes(std::string_view relative, bool* exists) {
    std::ifstream f(FlashPath(relative), std::ios::binary);
    if (exists) *exists = static_cast<bool>(f);
    if (!f) return {};
    return std::string(std::istreambuf_iterator<char>(f), {});
}

void RemoveFlashFile(std::string_view relative) {
    std::error_code ec;
    fs::remove(FlashPath(relative), ec);
}

std::string Utf16File(std::u16string_view text) {
    std::string out = "\xFF\xFE";
    for (char16_t c : text) {
        out.push_back(static_cast<char>(c & 0xFF));
        out.push_back(static_cast<char>(c >> 8));
    }
    return out;
}

void SettingTest::SetUp() {
    for (auto& b : SystemStatus) b = 0;
    UiMode = 0;
    g_bRedraw = FALSE;
    HomeState = 0;
    PaintedUiMode = 0;
    g_bSettingsAltPage = FALSE;
    g_byMode = 0;
    g_dwSysFlags = 0;
    std::memset(&m_AppComInfo, 0, sizeof(m_AppComInfo));
    std::memset(StatusTexts, 0, sizeof(StatusTexts));
    RemoveFlashFile("VirodeDuzo/Home_ID.inf");
    ResetProgramState();
    g_bDwell = FALSE;
    g_bSwapAnim = FALSE;
    BounceSlot = 0;
    m_Set_Betton = 0;
    for (DWORD k = 0; k < RECTS_S1A; ++k) {
        const LONG x = static_cast<LONG>(100 * k);
        g_RectS1a[k] = {x, 380, x + 90, 470};
    }
    for (DWORD k = 0; k < RECTS_S1B; ++k) {
        const LONG x = static_cast<LONG>(100 * (k % 6)), y = static_cast<LONG>(100 * (k / 6));
        g_RectS1b[k] = {x, y, x + 90, y + 90};
    }
    g_RectS2[0] = {0, 0, 80, 80};
    g_RectS2[1] = {720, 0, 800, 80};
    g_RectS2[2] = {640, 0, 720, 80};
    RemoveFlashFile(kIrcFile);
    std::string unitPath = std::string("\\") + kIrcFile;
    std::u16string wide(unitPath.begin(), unitPath.end());
    g_hIrcom = CreateFileW(wide.c_str(), GENERIC_READ | GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS, 0, nullptr);
    ASSERT_NE(g_hIrcom, INVALID_HANDLE_VALUE);
    m_read = 0;
}

void SettingTest::TearDown() {
    if (g_hIrcom != INVALID_HANDLE_VALUE) CloseHandle(g_hIrcom);
    g_hIrcom = INVALID_HANDLE_VALUE;
}

std::vector<BYTE> SettingTest::TakeWords() {
    const std::string all = ReadFlashBytes(kIrcFile);
    std::vector<BYTE> out(all.begin() + static_cast<std::ptrdiff_t>(std::min(m_read, all.size())), all.end());
    m_read = all.size();
    return out;
}

void SettingTest::Tap(POINT down, POINT up) {
    g_ptTouch = down;
    OnTouchDown(0, &down);
    g_ptTouch = up;
    OnTouchMove(0, &up);
    OnTouchUp(0, &up);
}

void SettingTest::SetOptions(BYTE optionBits) {
    SystemStatus[21] = optionBits;
    LastHomeOptions = optionBits;
}

}  // namespace settingtest
