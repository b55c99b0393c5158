// ID3 texts of the playing item and the iPod getters.
#include <gtest/gtest.h>

#include <cstring>

#include "mapping_builder.h"
#include "receive/mirelo.h"

namespace {

// Runs the ID3 and iPod getters against a small attached view whose contents each test lays out
// itself. SetUp attaches the view and TearDown detaches it with a null address. In between, a test
// writes raw fields through the map and reads them back through the global getters. Marker bytes
// in the destination buffers show how many bytes a getter wrote, or that it wrote none.
class MireloTags : public ::testing::Test {
protected:
    void SetUp() override { ASSERT_TRUE(view.Attach()); }
    void TearDown() override { MireloAttachView(nullptr, 0); }
    GuardedView view{4096};
    MappingBuilder map{view.span()};
};

TEST_F(MireloTags, Id3TextsFollowTheirValidBits) {
    struct Case {
        int (*get)(char*);
        char (ReceiveHeader::*field)[32];
        WORD bit;
    };
    const Case kCases[] = {{GetCurID3Title, &ReceiveHeader::Id3Title, ID3_TITLE_VALID},
                           {GetCurID3Album, &ReceiveHeader::Id3Album, ID3_ALBUM_VALID},
                           {GetCurID3Artist, &ReceiveHeader::Id3Artist, ID3_ARTIST_VALID}};
    for (const auto& c : kCases) {
        // The fill letter depends on the bit, so a getter that read another text's field would
        // return the wrong letter.
        std::memset(map.Header().*c.field, 'a' + c.bit, 32);  // unterminated, all 32 bytes used
        // The other valid bits are set and only this text's own bit is clear, so a getter that
        // tests the wrong bit fails here.
        map.Header().Id3Flags = static_cast<WORD>(0x7 & ~c.bit);
        char buf[32];
        std::memset(buf, '#', sizeof buf);
        EXPECT_EQ(c.get(buf), 0) << c.bit;
        EXPECT_EQ(buf[0], '#') << c.bit;

        map.Header().Id3Flags = c.bit;
        EXPECT_EQ(c.get(buf), 1) << c.bit;
        EXPECT_EQ(std::string(buf, 30), std::string(30, char('a' + c.bit))) << c.bit;
        EXPECT_EQ(buf[30], '#') << c.bit << ": 30 bytes copied";
    }
}

TEST_F(MireloTags, IpodNumbersAndHeaderBytes) {
    map.Ipod().PlayMode = 3;
    map.Ipod().Cursor = 9;
    // The largest 16-bit value must come back as 65535 and not -1, so the getter has to widen it
    // unsigned. The bytes 0xFE and 0x80 below check the same for 8 bits.
    map.Ipod().Total = 0xFFFF;
    map.Header().IpodCurPage = 11;
    map.Header().IpodPageStatus = 0xFE;
    map.Header().IpodAudioBook = 1;
    map.Header().IpodControlStatus = 0x80;
    EXPECT_EQ(GetIPODPlayMode(), 3);
    EXPECT_EQ(GetIPODCursor(), 9);
    EXPECT_EQ(GetIPODTotal(), 65535);
    EXPECT_EQ(GetIPODCurPage(), 11);
    EXPECT_EQ(GetIPODPageStatus(), 254);
    EXPECT_EQ(GetIPODAudioBook(), 1);
    EXPECT_EQ(GetIPODControlStatus(), 128);
}

TEST_F(MireloTags, IpodTextsCopyAllThirtyTwoBytes) {
    std::memset(map.Ipod().DeviceName, 'D', 32);
    // Thirteen characters and the terminator, which lets the title be compared as a C string.
    std::memcpy(map.Ipod().Title, "Music>Artists", 14);
    for (int i = 0; i < IPOD_PAGE_ITEMS; ++i) std::memset(map.Ipod().Items[i], '0' + i, 32);

    // One byte more than a text holds: the marker at index 32 shows whether a getter writes past
    // its 32 bytes.
    char buf[33];
    buf[32] = '#';
    GetIPODDeviceName(buf);
    EXPECT_EQ(std::string(buf, 32), std::string(32, 'D'));
    EXPECT_EQ(buf[32], '#');
    GetIPODTitle(buf);
    EXPECT_STREQ(buf, "Music>Artists");
    for (int i = 0; i < IPOD_PAGE_ITEMS; ++i) {
        GetIPODItem(buf, i);
        EXPECT_EQ(std::string(buf, 32), std::string(32, char('0' + i))) << i;
    }
}

TEST_F(MireloTags, IpodItemOutsideThePageCopiesNothing) {
    std::memset(map.Ipod().Items, 'x', sizeof map.Ipod().Items);
    for (int entry : {8, 9, -1, 1000}) {
        char buf[32];
        std::memset(buf, '#', sizeof buf);
        GetIPODItem(buf, entry);
        EXPECT_EQ(buf[0], '#') << entry;
    }
}

TEST_F(MireloTags, PhotoInfoNeedsAllFourAddresses) {
    map.Ipod().ArtWidth = 120;
    map.Ipod().ArtHeight = 90;
    map.Ipod().ArtInfo = 7;
    map.Ipod().ArtPixels = 0x600;
    DWORD v[4] = {1, 2, 3, 4};
    // Each round nulls one address and passes three good ones. The digits 1, 2, 3, 4 must still
    // read 1234, so one missing address stops the other three from being written too.
    for (int nulled = 0; nulled < 4; ++nulled) {
        DWORD* p[4] = {&v[0], &v[1], &v[2], &v[3]};
        p[nulled] = nullptr;
        GetIPODId3PhotoInfo(p[0], p[1], p[2], p[3]);
        EXPECT_EQ(v[0] * 1000 + v[1] * 100 + v[2] * 10 + v[3], 1234u) << nulled;
    }
    GetIPODId3PhotoInfo(&v[0], &v[1], &v[2], &v[3]);
    EXPECT_EQ(v[0], 120u);
    EXPECT_EQ(v[1], 90u);
    EXPECT_EQ(v[2], 7u);
    EXPECT_EQ(v[3], 0x600u);
    // 120 * 90 * 2 is 21600 bytes, far more than the 2560 left after offset 0x600. The 16 by 16
    // picture below needs 512 and fits.
    EXPECT_EQ(MireloAddress(v[3], v[0] * v[1] * 2), nullptr) << "the picture does not fit in a 4 KB view";
    EXPECT_EQ(MireloAddress(v[3], 16 * 16 * 2), view.data() + 0x600);
}

}  // namespace
