/*
 * Feeds small skin texts to the walk and checks which array entries it fills. Layout owns the
 * destination arrays and the tables that point at them, and its Walk method parses text from
 * memory and hands the parser to WalkSkinSections. The file tests put a text in the flash store
 * and let WalkSkinLayout find it through the table's path. Entries start as zeros, so an empty
 * string read back means that nothing landed there.
 */
#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "framework/skin_parser.h"
#include "test_unit.h"

namespace {

std::u16string U(const WCHAR* s) { return std::u16string(s); }

// A small program's layout: section 0 keeps TEXT, ICON, FLAG and FLASH (the Demo's mask) with
// small capacities, section 1 is not used, section 2 keeps only BUTTON1; the limit is 3.
struct Layout {
    SkinText texts[3];
    SkinIcon icons[1];
    SkinFlag flags[2];
    SkinFlash flashes[2];
    SkinImage images[2];
    SkinIcon buttons[2];
    SkinSectionTable sections[3];
    // The table points at sections, and sections point at the arrays of the same object, so a
    // copied Layout would still fill the arrays of the one it was copied from.
    SkinLayoutTable table;

    Layout() {
        std::memset(texts, 0, sizeof(texts));
        std::memset(icons, 0, sizeof(icons));
        std::memset(flags, 0, sizeof(flags));
        std::memset(flashes, 0, sizeof(flashes));
        std::memset(images, 0, sizeof(images));
        std::memset(buttons, 0, sizeof(buttons));
        std::memset(sections, 0, sizeof(sections));
        SkinSectionTable& s0 = sections[0];
        s0.KindMask = SKIN_MASK_TEXT | SKIN_MASK_ICON | SKIN_MASK_FLAG | SKIN_MASK_FLASH;
        s0.Texts = texts;
        s0.TextCount = 3;
        s0.Icons = icons;
        s0.IconCount = 1;
        s0.Flags = flags;
        s0.FlagCount = 2;
        s0.Flashes = flashes;
        s0.FlashCount = 2;
        // The array is there, but IMAGE is not in the mask: nothing may land in it.
        s0.Images = images;
        s0.ImageCount = 2;
        // Section 1 keeps the zeros from memset, an empty mask and no arrays, which is how a
        // section is marked as not used.
        sections[2].KindMask = SKIN_MASK_BUTTON1;
        sections[2].Buttons1 = buttons;
        sections[2].Button1Count = 2;
        table = {u"\\VirodeDuzo\\KVR\\Skin\\Walk.inf", 3, sections};
    }

    // A failed ASSERT here returns from Walk alone; the calling test goes on and then sees arrays
    // that are still zero.
    void Walk(std::u16string_view text) {
        SkinParser p;
        std::string bytes = fwtest::Utf16File(text);
        ASSERT_EQ(0, p.OpenBytes(bytes.data(), static_cast<DWORD>(bytes.size())));
        WalkSkinSections(&p, &table);
    }
};

TEST(SkinWalk, RunsAreNumberedFromZeroAndBrokenByAnyOtherElement) {
    Layout l;
    l.Walk(
        u"<START/>\r\n"
        u"<Type=TEXT TextId=t0/>\r\n<Type=TEXT TextId=t1/>\r\n"
        u"<Type=ICON Name=i0/>\r\n"
        u"<Type=TEXT TextId=t2/>\r\n"  // a new run: index 0 again
        u"<Type=TEXT TextId=t3/>\r\n"
        u"<Type=WHAT/>\r\n"  // an unrecognised element breaks the run as well
        u"<Type=TEXT TextId=t4/>\r\n"
        u"<Type=IMAGE Name=img/>\r\n"
        u"<END/>\r\n<FILEEND/>\r\n");
    // Entry 0 is written three times, by t0, t2 and t4, and entry 1 by t1 and then t3. Five TEXT
    // elements therefore never reach entry 2, which one continuous count would have given to t2.
    EXPECT_EQ(u"t4", U(l.texts[0].TextId));
    EXPECT_EQ(u"t3", U(l.texts[1].TextId));
    EXPECT_EQ(u"", U(l.texts[2].TextId));
    EXPECT_EQ(u"i0", U(l.icons[0].Name));
    EXPECT_EQ(u"", U(l.images[0].Name));
}

TEST(SkinWalk, ElementsPastTheCapacityAreDropped) {
    Layout l;
    l.Walk(
        u"<START/>\r\n<Type=FLASH Name0=a/>\r\n<Type=FLASH Name0=b/>\r\n<Type=FLASH Name0=c/>\r\n"
        u"<Type=ICON Name=i0/>\r\n<Type=ICON Name=i1/>\r\n<END/>");
    // With room for two, the third FLASH must not replace b in the last entry; likewise i1 must
    // not replace i0.
    EXPECT_EQ(u"a", U(l.flashes[0].Name0));
    EXPECT_EQ(u"b", U(l.flashes[1].Name0));
    EXPECT_EQ(u"i0", U(l.icons[0].Name));
}

TEST(SkinWalk, SectionsUnusedAndPastTheLimit) {
    Layout l;
    l.Walk(
        u"<Type=TEXT TextId=before/>\r\n"  // before the first START: skipped
        u"<START/>\r\n<Type=FLAG Name0=f0/>\r\n<END/>\r\n"
        u"<Type=FLAG Name0=between/>\r\n"
        u"<START/>\r\n<Type=BUTTON1 Name=s1/>\r\n<Type=FLAG Name0=s1/>\r\n<END/>\r\n"  // section 1: not used
        u"<START/>\r\n<Type=BUTTON1 Name=b0/>\r\n<Type=TEXT TextId=s2/>\r\n<END/>\r\n"
        u"<START/>\r\n<Type=BUTTON1 Name=s3/>\r\n<END/>\r\n");  // section 3: at the limit
    // Two elements could have landed here: the TEXT before the first START, and s2, whose section
    // has only BUTTON1 in its mask.
    EXPECT_EQ(u"", U(l.texts[0].TextId));
    EXPECT_EQ(u"f0", U(l.flags[0].Name0));
    EXPECT_EQ(u"", U(l.flags[1].Name0));
    // The unused section still counts, so b0 belongs to section 2. Had section 3 been walked into
    // the same array, s3 would have replaced b0.
    EXPECT_EQ(u"b0", U(l.buttons[0].Name));
    EXPECT_EQ(u"", U(l.buttons[1].Name));
}

TEST(SkinWalk, EndOfDataEndsTheWalkLikeFileEnd) {
    struct Case {
        const char* what;
        std::u16string text;
        const char16_t* icon;
    };
    // The last field is the name expected in icons[0]. An element counts once its closing mark has
    // been read: a missing END keeps the icon, while a missing "/>" loses it although its name is
    // there.
    const Case cases[] = {
        {"no FILEEND", u"<START/>\r\n<Type=ICON Name=a/>\r\n<END/>", u"a"},
        {"no END", u"<START/>\r\n<Type=ICON Name=a/>", u"a"},
        {"unfinished element", u"<START/>\r\n<Type=ICON Name=a", u""},
        {"FILEEND before the section", u"<FILEEND/>\r\n<START/>\r\n<Type=ICON Name=a/>\r\n<END/>", u""},
        {"BOM only", u"", u""},
    };
    for (const auto& c : cases) {
        Layout l;
        l.Walk(c.text);
        EXPECT_EQ(std::u16string(c.icon), U(l.icons[0].Name)) << c.what;
    }
}

TEST(SkinWalk, ReadsTheProgramsFileThroughThePlatform) {
    Layout l;
    // The element is split over two lines and a line of other text stands before START; neither
    // may disturb the walk.
    fwtest::WriteFlashText(
        "VirodeDuzo/KVR/Skin/Walk.inf",
        u";layout\r\n<START/>\r\n<Type=TEXT TextId=Clock\r\n Location=700,10 TextColor0=255,255,255/>\r\n"
        u"<END/>\r\n<FILEEND/>");
    EXPECT_EQ(1, WalkSkinLayout(&l.table));
    EXPECT_EQ(u"Clock", U(l.texts[0].TextId));
    EXPECT_EQ(700, l.texts[0].x);
    EXPECT_EQ(10, l.texts[0].y);
    EXPECT_EQ(255, l.texts[0].TextColor0[2]);
}

TEST(SkinWalk, MissingOrEmptyFileLeavesTheArraysAsTheyWere) {
    Layout l;
    // 42 is a marker that a cleared or refilled entry would lose. The return value cannot show the
    // difference, since it is 1 for a missing file and for a good one.
    l.texts[0].x = 42;
    l.table.Path = u"\\VirodeDuzo\\KVR\\Skin\\Missing.inf";
    EXPECT_EQ(1, WalkSkinLayout(&l.table));
    EXPECT_EQ(42, l.texts[0].x);

    fwtest::WriteFlashBytes("VirodeDuzo/KVR/Skin/Empty.inf", "");
    l.table.Path = u"\\VirodeDuzo\\KVR\\Skin\\Empty.inf";
    SkinParser p;
    // A file of no bytes fails to open, unlike the text with just a byte-order mark that Walk
    // opens with result 0.
    EXPECT_EQ(-1, p.Open(l.table.Path));
    EXPECT_EQ(1, WalkSkinLayout(&l.table));
    EXPECT_EQ(42, l.texts[0].x);
}

TEST(SkinWalk, FileNamesMatchWithoutRegardToCase) {
    fwtest::WriteFlashText("VirodeDuzo/KVR/Skin/Case.inf", u"<START/>");
    SkinParser p;
    // The spelling differs from the written one in folders and file name, so a plain lookup on a
    // case-sensitive host file system would not find it.
    ASSERT_EQ(0, p.Open(u"\\VIRODEDUZO\\kvr\\SKIN\\case.INF"));
    EXPECT_EQ(SKIN_START, p.NextElement(nullptr));
}

}  // namespace
