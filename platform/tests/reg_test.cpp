// The registry: values of every kind, keys shared by the processes of a unit, and the file that
// keeps them.
#include <sys/wait.h>

#include <cstring>
#include <functional>

#include "file_unit_fixture.h"
#include "reg_store.h"

namespace {

// Tests the registry on two levels: the plat::reg tree with its text form, and the Reg calls,
// whose contents are kept in registry.txt under the fixture's flash directory. SetText and GetText
// open and close the key around each access, so each call goes through the key path again, and
// GetText turns failures into marker strings that can be compared like values. InChild and the
// forked writers repeat such accesses in other processes, where a change can reach the parent
// through the shared store but not through memory. Some tests write registry.txt before the first
// access or read it afterwards.
class RegistryTest : public FileUnitTest {
protected:
    // Runs `body` in a forked process of the same unit; true when it returned true.
    static bool InChild(const std::function<bool()>& body) {
        pid_t child = fork();
        // _exit leaves the child at once, without running the exit handlers and test teardown it
        // inherited from the parent.
        if (child == 0) _exit(body() ? 0 : 1);
        int status = 0;
        if (waitpid(child, &status, 0) != child) return false;
        // A child that died from a signal did not exit normally and so counts as false, like a
        // body that returned false.
        return WIFEXITED(status) && WEXITSTATUS(status) == 0;
    }

    static LONG SetText(const char16_t* key, const char16_t* name, std::u16string_view text) {
        HKEY k = nullptr;
        LONG rc = RegCreateKeyExW(HKEY_LOCAL_MACHINE, key, 0, nullptr, 0, KEY_ALL_ACCESS, nullptr, &k, nullptr);
        if (rc != ERROR_SUCCESS) return rc;
        // A string_view need not end in a zero, so the text is copied into a string that does.
        std::u16string z(text);
        // The size is in bytes and includes the terminator: "5830@SD" has 7 characters, so (7 + 1)
        // * 2 = 16.
        rc = RegSetValueExW(k, name, 0, REG_SZ, reinterpret_cast<const BYTE*>(z.c_str()),
                            static_cast<DWORD>((z.size() + 1) * 2));
        RegCloseKey(k);
        return rc;
    }

    static std::u16string GetText(const char16_t* key, const char16_t* name) {
        HKEY k = nullptr;
        if (RegOpenKeyExW(HKEY_LOCAL_MACHINE, key, 0, KEY_READ, &k) != ERROR_SUCCESS) return u"<no key>";
        char16_t buf[64] = {};
        // Keeps the last char16_t of the zeroed buffer out of reach, so the result is terminated
        // even when the stored text is not. 126 bytes remain, and a longer value comes back as
        // "<no value>".
        DWORD size = sizeof buf - 2;
        LONG rc = RegQueryValueExW(k, name, nullptr, nullptr, reinterpret_cast<BYTE*>(buf), &size);
        RegCloseKey(k);
        return rc == ERROR_SUCCESS ? std::u16string(buf) : u"<no value>";
    }
};

TEST_F(RegistryTest, ValuesOfEveryKindSurviveTheFile) {
    // Spells out the UTF-16 bytes with the low byte first: 'a' becomes 0x61, 0x00.
    auto bytes = [](std::u16string_view s) {
        std::vector<BYTE> b;
        for (char16_t c : s) {
            b.push_back(static_cast<BYTE>(c));
            b.push_back(static_cast<BYTE>(c >> 8));
        }
        return b;
    };
    // Many rows hold data that does not suit its type, such as a REG_DWORD of 2 bytes or a REG_SZ
    // of 3, and must still come back byte for byte. Texts with zeros inside carry an explicit
    // length, because a view made from the bare literal would stop at the first zero.
    const struct {
        const char16_t* name;
        DWORD type;
        std::vector<BYTE> data;
    } kCases[] = {
        {u"Path", REG_SZ, bytes(std::u16string_view(u"5830@SD\0", 8))},
        {u"Quoted \"name\" \\", REG_SZ, bytes(std::u16string_view(u"a\"b\\c\r\n\x01\U0001F600\0", 11))},
        {u"LoneSurrogate", REG_SZ, bytes(std::u16string_view(u"\xD800x\0", 3))},
        {u"NoTerminator", REG_SZ, bytes(u"abc")},
        {u"OddLength", REG_SZ, {0x41, 0x00, 0x42}},
        {u"Embedded", REG_SZ, bytes(std::u16string_view(u"a\0b\0", 4))},
        {u"Flags", REG_DWORD, {0x2A, 0x00, 0x00, 0x80}},
        {u"ShortDword", REG_DWORD, {0x01, 0x02}},
        {u"CalibrationData", REG_BINARY, {0x00, 0xFF, 0x10}},
        {u"Empty", REG_BINARY, {}},
        {u"Names", REG_MULTI_SZ, bytes(std::u16string_view(u"one\0two\0\0", 9))},
        {u"NoNames", REG_MULTI_SZ, bytes(std::u16string_view(u"\0", 1))},
        {u"BadList", REG_MULTI_SZ, bytes(std::u16string_view(u"one\0\0two\0\0", 10))},
        {u"Other", 11, {1, 2, 3, 4, 5, 6, 7, 8}},
        {u"", REG_SZ, bytes(std::u16string_view(u"default\0", 8))},
    };
    plat::reg::Registry r;
    plat::reg::Key& key = r.Create(u"HKEY_LOCAL_MACHINE\\Ident");
    // The values go straight into the tree, so the round trip below tests Serialize and Parse
    // without the checks of the Reg calls.
    for (const auto& c : kCases) key.values.push_back({c.name, c.type, c.data});
    plat::reg::Registry back = plat::reg::Parse(plat::reg::Serialize(r));
    // Looked up in another letter case than it was created with: key names compare without regard
    // to case.
    plat::reg::Key* k = back.Find(u"hkey_local_machine\\IDENT");
    ASSERT_NE(nullptr, k);
    // The equal count rules out extra or doubled values, which the search by name below would not
    // notice.
    ASSERT_EQ(std::size(kCases), k->values.size());
    for (const auto& c : kCases) {
        plat::reg::Value* v = k->Find(c.name);
        ASSERT_NE(nullptr, v) << plat::ToUtf8(c.name);
        EXPECT_EQ(c.type, v->type) << plat::ToUtf8(c.name);
        EXPECT_EQ(c.data, v->data) << plat::ToUtf8(c.name);
    }
    EXPECT_NE(nullptr, back.Find(u"HKEY_LOCAL_MACHINE"));  // the keys above are kept too
}

TEST_F(RegistryTest, ASeededFileIsReadAndBadLinesSkipped) {
    // Mixes line endings and puts the good value before the bad lines. "Broken" lacks its closing
    // quote and "BadHex" has a g among its hex digits; each must be dropped without harm to the
    // value already read.
    Put(flash_ / "registry.txt",
        "; seeded by hand\n"
        "[HKEY_LOCAL_MACHINE\\HARDWARE\\DEVICEMAP\\TOUCH]\r\n"
        "\"CalibrationData\"=sz:\"512,490 100,80\"\n"
        "\"Broken\"=sz:\"no end\n"
        "\"BadHex\"=hex(3):0g\n"
        "garbage line\n"
        "[\n"
        "\"Orphan\"=dword:00000001\n");
    EXPECT_EQ(u"512,490 100,80", GetText(u"HARDWARE\\DEVICEMAP\\TOUCH", u"calibrationdata"));
    EXPECT_EQ(u"<no value>", GetText(u"HARDWARE\\DEVICEMAP\\TOUCH", u"Broken"));
    EXPECT_EQ(u"<no value>", GetText(u"HARDWARE\\DEVICEMAP\\TOUCH", u"BadHex"));
}

TEST_F(RegistryTest, KeysAreSharedByTheProcessesOfTheUnit) {
    // The child writes to its own copy of the memory after the fork, so the parent can see the
    // value through the shared store alone. The leading backslash here and its absence in the next
    // line name the same key.
    ASSERT_TRUE(InChild([] { return SetText(u"\\Ident", u"Path", u"5830@SD") == ERROR_SUCCESS; }));
    EXPECT_EQ(u"5830@SD", GetText(u"Ident", u"PATH"));
    ASSERT_EQ(ERROR_SUCCESS, SetText(u"Ident", u"Path", u"6000@X"));
    EXPECT_TRUE(InChild([] { return GetText(u"\\IDENT", u"Path") == u"6000@X"; }));
    // A process that has read the registry sees every later change of another process.
    for (int i = 0; i < 20; ++i) {
        const std::u16string want = u"v" + plat::ToUtf16(std::to_string(i));
        ASSERT_TRUE(InChild([&] { return SetText(u"Ident", u"Path", want) == ERROR_SUCCESS; }));
        // The parent has read this key in earlier rounds, so an answer from a stale copy would
        // show the previous number.
        ASSERT_EQ(want, GetText(u"Ident", u"Path"));
    }
}

TEST_F(RegistryTest, WritersInSeveralProcessesLoseNothing) {
    constexpr int kPerWriter = 25;
    pid_t writers[2];
    for (int w = 0; w < 2; ++w) {
        // Both writers run at the same time on the one key "Load", with names of their own: A0 to
        // A24 and B0 to B24.
        writers[w] = fork();
        if (writers[w] == 0) {
            for (int i = 0; i < kPerWriter; ++i) {
                const std::u16string name =
                    plat::ToUtf16(std::string(1, static_cast<char>('A' + w)) + std::to_string(i));
                if (SetText(u"Load", name.c_str(), u"x") != ERROR_SUCCESS) _exit(1);
            }
            _exit(0);
        }
    }
    // Both writers must have ended well before the count, or a missing value could just be one not
    // written yet.
    for (pid_t p : writers) {
        int status = 0;
        ASSERT_EQ(p, waitpid(p, &status, 0));
        ASSERT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);
    }
    // All 50 values must be there. A writer that saved its contents without taking in the other's
    // latest change would wipe out some of them.
    for (int w = 0; w < 2; ++w) {
        for (int i = 0; i < kPerWriter; ++i) {
            const std::u16string name = plat::ToUtf16(std::string(1, static_cast<char>('A' + w)) + std::to_string(i));
            EXPECT_EQ(u"x", GetText(u"Load", name.c_str())) << plat::ToUtf8(name);
        }
    }
}

TEST_F(RegistryTest, QueryTellsTheSizeItNeeds) {
    ASSERT_EQ(ERROR_SUCCESS, SetText(u"Ident", u"Path", u"5830@SD"));  // 16 bytes with the terminator
    HKEY k = nullptr;
    ASSERT_EQ(ERROR_SUCCESS, RegOpenKeyExW(HKEY_LOCAL_MACHINE, u"\\Ident", 0, KEY_ALL_ACCESS, &k));
    BYTE buf[32];
    // The filler makes it visible which bytes a query has written.
    std::memset(buf, 0xAA, sizeof buf);
    DWORD type = 0, size = 8;
    // 8 bytes are too few for the 16 needed, so the call fails but still reports the type and the
    // full size for a second try.
    EXPECT_EQ(ERROR_MORE_DATA, RegQueryValueExW(k, u"Path", nullptr, &type, buf, &size));
    EXPECT_EQ(16u, size);
    EXPECT_EQ(REG_SZ, type);
    EXPECT_EQ(0xAA, buf[0]);  // nothing copied
    size = 0;
    // Without a buffer the call is a plain question for the size and succeeds, even though the
    // size passed in is 0.
    EXPECT_EQ(ERROR_SUCCESS, RegQueryValueExW(k, u"Path", nullptr, nullptr, nullptr, &size));
    EXPECT_EQ(16u, size);
    size = sizeof buf;
    EXPECT_EQ(ERROR_SUCCESS, RegQueryValueExW(k, u"Path", nullptr, nullptr, buf, &size));
    EXPECT_EQ(16u, size);
    // Byte 16 is the first one behind the value, so the copy stopped at the size it reported.
    EXPECT_EQ(0xAA, buf[16]);
    EXPECT_EQ(ERROR_FILE_NOT_FOUND, RegQueryValueExW(k, u"None", nullptr, nullptr, buf, &size));
    EXPECT_EQ(ERROR_INVALID_PARAMETER, RegQueryValueExW(k, u"Path", nullptr, nullptr, buf, nullptr));
    EXPECT_EQ(ERROR_SUCCESS, RegDeleteValueW(k, u"PATH"));
    EXPECT_EQ(ERROR_FILE_NOT_FOUND, RegDeleteValueW(k, u"Path"));
    EXPECT_EQ(ERROR_SUCCESS, RegFlushKey(k));
    EXPECT_EQ(ERROR_SUCCESS, RegCloseKey(k));
    // The handle is spent after the first close; a second close and a query through it are both
    // refused.
    EXPECT_EQ(ERROR_INVALID_HANDLE, RegCloseKey(k));
    EXPECT_EQ(ERROR_INVALID_HANDLE, RegQueryValueExW(k, u"Path", nullptr, nullptr, buf, &size));
}

TEST_F(RegistryTest, OpenAndCreateFollowKeyPaths) {
    // Starts as a non-null dummy, so the check for nullptr shows that a failed open clears the
    // handle.
    HKEY k = reinterpret_cast<HKEY>(1);
    EXPECT_EQ(ERROR_FILE_NOT_FOUND, RegOpenKeyExW(HKEY_LOCAL_MACHINE, u"HARDWARE\\DEVICEMAP\\TOUCH", 0, 0, &k));
    EXPECT_EQ(nullptr, k);
    DWORD disposition = 0;
    // One call creates the missing levels on the way down as well, since nothing exists below the
    // root yet.
    ASSERT_EQ(ERROR_SUCCESS, RegCreateKeyExW(HKEY_LOCAL_MACHINE, u"HARDWARE\\DEVICEMAP\\TOUCH", 0, nullptr, 0,
                                             KEY_ALL_ACCESS, nullptr, &k, &disposition));
    EXPECT_EQ(REG_CREATED_NEW_KEY, disposition);
    RegCloseKey(k);
    // Other letter case and backslashes at both ends still lead to the existing key, so nothing
    // new is created.
    ASSERT_EQ(ERROR_SUCCESS, RegCreateKeyExW(HKEY_LOCAL_MACHINE, u"\\hardware\\devicemap\\touch\\", 0, nullptr, 0,
                                             KEY_ALL_ACCESS, nullptr, &k, &disposition));
    EXPECT_EQ(REG_OPENED_EXISTING_KEY, disposition);
    RegCloseKey(k);
    HKEY hw = nullptr, touch = nullptr;
    ASSERT_EQ(ERROR_SUCCESS, RegOpenKeyExW(HKEY_LOCAL_MACHINE, u"Hardware", 0, 0, &hw));
    // The path is taken relative to the opened key, not to the root.
    ASSERT_EQ(ERROR_SUCCESS, RegOpenKeyExW(hw, u"DeviceMap\\Touch", 0, 0, &touch));
    const DWORD one = 1;
    EXPECT_EQ(ERROR_SUCCESS, RegSetValueExW(touch, u"Flag", 0, REG_DWORD, reinterpret_cast<const BYTE*>(&one), 4));
    // A size of 4 without data is refused.
    EXPECT_EQ(ERROR_INVALID_PARAMETER, RegSetValueExW(touch, u"Bad", 0, REG_BINARY, nullptr, 4));
    RegCloseKey(touch);
    RegCloseKey(hw);
    // The value 1 appears as eight hex digits, and it is in the file by now without a call to
    // RegFlushKey.
    EXPECT_NE(std::string::npos, Get(flash_ / "registry.txt").find("\"Flag\"=dword:00000001"));
    // Keys of one root are not keys of the other.
    EXPECT_EQ(ERROR_FILE_NOT_FOUND, RegOpenKeyExW(HKEY_CURRENT_USER, u"Hardware", 0, 0, &k));
}

}  // namespace

namespace {

// "a\a\...": `levels` key names of `nameLen` characters below HKEY_LOCAL_MACHINE.
std::u16string Deep(std::size_t levels, std::size_t nameLen = 1) {
    std::u16string p;
    // The separator goes between names but not before the first, so Deep(3) gives "a\a\a" and
    // Deep(2, 3) gives "aaa\aaa".
    for (std::size_t i = 0; i < levels; ++i) p += (i ? u"\\" : u"") + std::u16string(nameLen, u'a');
    return p;
}

TEST_F(RegistryTest, KeysPastTheRegistrysLimitsAreRefused) {
    struct Case {
        const char* what;
        std::u16string subKey;  // below HKEY_LOCAL_MACHINE, which is the first level
        bool fits;
    };
    // The root counts as a level: 511 names below it make 512 levels, the most that fits, and 512
    // names make 513. For a single name the limit is 255 characters. Each limit is tried on both
    // sides.
    const Case kCases[] = {
        {"511 levels below the root", Deep(511), true},
        {"512 levels below the root", Deep(512), false},
        {"20 000 levels", Deep(20000), false},
        {"a name of 255 characters", u"Ident\\" + std::u16string(255, u'n'), true},
        {"a name of 256 characters", u"Ident\\" + std::u16string(256, u'n'), false},
    };
    for (const Case& c : kCases) {
        std::error_code ec;
        // Each case starts from its own seeded file, so nothing from the case before it remains.
        std::filesystem::remove(flash_ / "registry.txt", ec);
        const std::string path = plat::ToUtf8(u"HKEY_LOCAL_MACHINE\\" + c.subKey);
        Put(flash_ / "registry.txt",
            "[" + path + "]\n\"V\"=sz:\"deep\"\n[HKEY_LOCAL_MACHINE\\Ident]\n\"V\"=sz:\"old\"\n\"V\"=sz:\"ok\"\n");
        // Capturing starts before the first access, because the refusal is reported when the
        // seeded file is read.
        testing::internal::CaptureStderr();
        EXPECT_EQ(c.fits ? u"deep" : u"<no key>", GetText(c.subKey.c_str(), u"V")) << c.what;
        EXPECT_EQ(u"ok", GetText(u"Ident", u"V")) << c.what;  // the rest of the file is read, the last line wins
        const std::string said = testing::internal::GetCapturedStderr();
        EXPECT_EQ(!c.fits, said.find("registry.txt: 1 key(s) refused (first at line 1)") != std::string::npos)
            << c.what << ": " << said;

        // A write saves only what fits: no chain of keys above a refused one.
        ASSERT_EQ(ERROR_SUCCESS, SetText(u"Ident", u"W", u"x")) << c.what;
        // Finds the end of the second name: "a\a\a" is cut to "a\a". "Ident\nnn" has one
        // backslash, so the search gives npos and substr keeps the whole path.
        const std::size_t second = c.subKey.find(u'\\', c.subKey.find(u'\\') + 1);
        // The closing bracket is left out on purpose, so that the text also matches the line of a
        // deeper key that starts with these two levels.
        const std::string twoLevels = "[HKEY_LOCAL_MACHINE\\" + plat::ToUtf8(c.subKey.substr(0, second));
        EXPECT_EQ(c.fits, Get(flash_ / "registry.txt").find(twoLevels) != std::string::npos) << c.what;

        HKEY k = nullptr;
        // Removed again so that the create call meets an empty registry and its result depends on
        // the limits, not on keys from the seeded file.
        std::filesystem::remove(flash_ / "registry.txt", ec);
        EXPECT_EQ(
            c.fits ? ERROR_SUCCESS : ERROR_INVALID_PARAMETER,
            RegCreateKeyExW(HKEY_LOCAL_MACHINE, c.subKey.c_str(), 0, nullptr, 0, KEY_ALL_ACCESS, nullptr, &k, nullptr))
            << c.what;
        if (k) RegCloseKey(k);
    }
}

}  // namespace
