// Status exports, the view seam, and what every getter answers while no mapping is there.
#include <gtest/gtest.h>

#include <cstring>

#include "mapping_builder.h"
#include "receive/mirelo.h"

namespace {

class MireloStatus : public ::testing::Test {
protected:
    void SetUp() override { ASSERT_TRUE(view.Attach()); }
    void TearDown() override { MireloAttachView(nullptr, 0); }
    GuardedView view{4096};
    MappingBuilder map{view.span()};
};

TEST_F(MireloStatus, AttachWritesTheIpodOffset) {
    // The literal 180 pins the layout shared with the SPI side; moving the iPod block fails here
    // even if both the writer and the getters follow the constant.
    EXPECT_EQ(map.Header().IpodOffset, 180u);
    map.Ipod().Total = 77;
    EXPECT_EQ(GetIPODTotal(), 77);
}

TEST_F(MireloStatus, DvdStatusPacksFourBytes) {
    map.Header().DiscStatus3 = 0x21;
    map.Header().DiscStatus2 = 0x02;
    map.Header().DiscStatus1 = 0x03;
    map.Header().DiscStatus0 = 0x04;
    EXPECT_EQ(GetDvdStatus(), 0x21020304u);
    // 0xF0 sets the top bit of the result, which has to stay a plain unsigned value.
    map.Header().DiscStatus3 = 0xF0;
    EXPECT_EQ(GetDvdStatus(), 0xF0020304u);
}

TEST_F(MireloStatus, DvdCurModeIsNeverNegative) {
    // Read as a signed byte, 0x80 and 0xFF would come back as -128 and -1.
    for (int mode : {0, 1, 0x7F, 0x80, 0xFF}) {
        map.Header().DvdCurMode = static_cast<BYTE>(mode);
        EXPECT_EQ(GetDvdCurMode(), mode);
    }
}

TEST_F(MireloStatus, RxStatusPassesThrough) {
    map.Header().RxStatus = 0x8000000Au;
    EXPECT_EQ(GetMireloStatus(), 0x8000000Au);
}

TEST_F(MireloStatus, PlayItemSnNeedsBothAddresses) {
    map.Header().CurDirSn = 0xFFFE;
    map.Header().CurFileSn = 3;
    // Marker values: after the two refused calls they show that the one valid address was not
    // written either.
    DWORD dir = 111, file = 222;
    EXPECT_EQ(GetPlayItemSn(nullptr, &file), 0);
    EXPECT_EQ(GetPlayItemSn(&dir, nullptr), 0);
    EXPECT_EQ(dir, 111u);
    EXPECT_EQ(file, 222u);
    EXPECT_EQ(GetPlayItemSn(&dir, &file), 1);
    // 0xFFFE is widened from 16 bits without sign extension; otherwise it would read 0xFFFFFFFE.
    EXPECT_EQ(dir, 0xFFFEu);
    EXPECT_EQ(file, 3u);
}

TEST_F(MireloStatus, AddressMustLieInsideTheView) {
    const DWORD size = static_cast<DWORD>(view.size());
    EXPECT_EQ(MireloAddress(0, size), view.data());
    EXPECT_EQ(MireloAddress(size - 8, 8), view.data() + size - 8);
    // Eight bytes remain from this address, so asking for nine fails by one.
    EXPECT_EQ(MireloAddress(size - 8, 9), nullptr);
    // An address past the end is refused even for zero bytes.
    EXPECT_EQ(MireloAddress(size + 1, 0), nullptr);
    // The sum wraps to 0x10 in 32 bits. MireloAddress compares the length with what remains after
    // the address, so nothing can wrap.
    EXPECT_EQ(MireloAddress(0xFFFFFFF0u, 0x20), nullptr);
}

TEST(MireloAttach, RefusesViewsTooSmallForTheFixedRecords) {
    // GuardedView rounds up by at most 15 bytes, so taking off 16 keeps the view below the
    // minimum.
    GuardedView small(MIRELO_FIXED_BYTES - 16);
    EXPECT_FALSE(MireloAttachView(small.data(), small.size()));
    // A refused attach also leaves the library detached, since the old view is cleared before the
    // size is checked.
    EXPECT_EQ(GetMireloStatus(), 0u);
    EXPECT_EQ(MireloAddress(0, 1), nullptr);
}

// Before a mapping is attached every getter answers "not found" and writes nothing.
TEST(MireloUnmapped, EveryGetterAnswersNotFound) {
    // The view is global to the process, so it is cleared here instead of relying on which tests
    // ran before.
    MireloAttachView(nullptr, 0);
    EXPECT_EQ(GetMireloStatus(), 0u);
    EXPECT_EQ(GetDvdCurMode(), 0);
    EXPECT_EQ(GetDvdStatus(), 0u);
    EXPECT_EQ(GetMusicDirTotal() + GetPhotoDirTotal() + GetVideoDirTotal(), 0);
    // Without a view the answer is 0, not the -1 that a serial at or above the count gets from an
    // attached list.
    EXPECT_EQ(GetMusicDirTotalFile(0), 0);
    EXPECT_EQ(GetPhotoDirTotalFile(0), 0);
    EXPECT_EQ(GetVideoDirTotalFile(0), 0);
    EXPECT_EQ(GetIPODCurPage() + GetIPODPageStatus() + GetIPODAudioBook() + GetIPODControlStatus(), 0);
    EXPECT_EQ(GetIPODPlayMode() + GetIPODCursor() + GetIPODTotal(), 0);

    char a[32], b[32], untouched[32];
    std::memset(a, '#', sizeof a);
    std::memset(b, '#', sizeof b);
    std::memset(untouched, '#', sizeof untouched);
    int kind = 9;
    DWORD dir = 5, file = 6;
    EXPECT_EQ(GetMusicDirName(0, a), 0);
    EXPECT_EQ(GetPhotoDirName(0, a), 0);
    EXPECT_EQ(GetVideoDirName(0, a), 0);
    EXPECT_EQ(GetMusicDirItem(0, 0, &kind, a), 0);
    EXPECT_EQ(GetPhotoDirItem(0, 0, &kind, a), 0);
    EXPECT_EQ(GetVideoDirItem(0, 0, &kind, a), 0);
    EXPECT_EQ(GetPlayItemSn(&dir, &file), 0);
    EXPECT_EQ(GetPlayItemName(a, b), 0);
    EXPECT_EQ(GetCurID3Title(a) + GetCurID3Album(a) + GetCurID3Artist(a), 0);
    GetIPODDeviceName(a);
    GetIPODTitle(a);
    GetIPODItem(a, 0);
    DWORD w = 1, h = 2, info = 3, px = 4;
    GetIPODId3PhotoInfo(&w, &h, &info, &px);

    // Comparing the whole buffers also catches a lone terminator written by a getter that found
    // nothing.
    EXPECT_EQ(std::memcmp(a, untouched, sizeof a), 0);
    EXPECT_EQ(std::memcmp(b, untouched, sizeof b), 0);
    EXPECT_EQ(kind, 9);
    EXPECT_EQ(dir + file, 11u);
    EXPECT_EQ(w + h + info + px, 10u);
    // With a view attached, the same call would return its base, so null here comes from the
    // missing view and not from the zero length.
    EXPECT_EQ(MireloAddress(0, 0), nullptr);
}

}  // namespace
