// Laying a scanned medium and the playing source's state into the receive mapping.
#include "board/receive_filler.h"

#include <algorithm>
#include <cstring>
#include <set>

#include "receive/mirelo_records.h"

namespace board {
namespace {

// Where the lists start: past the header and the iPod block, on a round offset.
constexpr std::size_t kListsAt = 0x400;
// Longest name a record carries; the getters hand out 30 bytes of it.
constexpr std::size_t kRecordNameMax = 255;
// Texts of the fixed fields keep a terminator.
constexpr std::size_t kFieldTextMax = 31;

// `s` cut to at most `max` bytes, never inside a double-byte character of 936 or 950.
std::string CutWhole(std::string s, std::size_t max, unsigned codePage) {
    // In these two code pages the second byte of a character can look like ASCII, so the text is
    // walked from its start instead of looking back from the cut.
    const bool dbcs = codePage == 936 || codePage == 950;
    std::size_t n = 0;
    while (n < s.size()) {
        const std::size_t step = dbcs && static_cast<unsigned char>(s[n]) >= 0x81 ? 2 : 1;
        // With 16 double-byte characters and `max` 31, the walk stops at 30 bytes, as the next
        // character would end at 32.
        if (n + step > max) break;
        n += step;
    }
    // A lone lead byte at the end of the text steps one past it; the minimum keeps `resize` from
    // adding a byte.
    s.resize(std::min(n, s.size()));
    return s;
}

// A name as a record carries it: in the code page, cut to the longest name.
std::string RecordName(const std::string& name, unsigned codePage) {
    return CutWhole(ToCodePage(name, codePage), kRecordNameMax, codePage);
}

// The exact number of bytes PutList writes for the same list. Both must use the same record sizes
// and RecordName, because the check that everything fits and the place of the artwork rest on this
// sum.
std::size_t ListBytes(const std::vector<MediaFolder>& list, unsigned codePage) {
    std::size_t n = 0;
    for (const auto& d : list) {
        n += sizeof(MediaDirRecord) + RecordName(d.name, codePage).size();
        for (const auto& f : d.files) n += sizeof(MediaFileRecord) + RecordName(f.name, codePage).size();
    }
    return n;
}

// Counts and serials are stored in 16-bit fields: 65535 folders or files still fit, 65536 would be
// written as 0.
bool Fits16(const std::vector<MediaFolder>& list) {
    if (list.size() > 0xFFFF) return false;
    return std::all_of(list.begin(), list.end(), [](const MediaFolder& d) { return d.files.size() <= 0xFFFF; });
}

// Converts first and cuts afterwards, as the limit counts bytes of the code page. The cleared
// field and the limit of one byte less than its size guarantee a terminator.
void PutText(char* field, std::size_t fieldSize, std::string_view utf8, unsigned codePage) {
    std::memset(field, 0, fieldSize);
    const std::string text = CutWhole(ToCodePage(utf8, codePage), std::min(fieldSize - 1, kFieldTextMax), codePage);
    std::memcpy(field, text.data(), text.size());
}

// Writes one list from `at` on: its folder records back to back, then each folder's files. Returns
// the offset past it; the caller has checked that it fits.
std::size_t PutList(std::span<std::uint8_t> view, std::size_t at, const std::vector<MediaFolder>& list,
                    unsigned codePage) {
    // Two cursors run through the list: `at` over the folder records, `filesAt` over the file
    // records. The files start past all folder records, so with two folders named by 1 and 3
    // bytes, `filesAt` begins at `at` + 2 * sizeof(MediaDirRecord) + 4.
    std::size_t filesAt = at;
    for (const auto& d : list) filesAt += sizeof(MediaDirRecord) + RecordName(d.name, codePage).size();
    for (std::size_t sn = 0; sn < list.size(); ++sn) {
        const MediaFolder& d = list[sn];
        const std::string name = RecordName(d.name, codePage);
        MediaDirRecord r{};
        r.RecLen = static_cast<WORD>(sizeof r + name.size());
        r.DirSn = static_cast<WORD>(sn);
        r.FileCount = static_cast<WORD>(d.files.size());
        // At this point `filesAt` stands past the files of all earlier folders, which is where
        // this folder's first file goes.
        r.FirstFile = static_cast<DWORD>(filesAt);
        // Names of any length follow the records without padding, so a record may start at an odd
        // offset; it is copied bytewise instead of being written through a pointer.
        std::memcpy(view.data() + at, &r, sizeof r);
        std::memcpy(view.data() + at + sizeof r, name.data(), name.size());
        at += r.RecLen;
        for (std::size_t fsn = 0; fsn < d.files.size(); ++fsn) {
            const std::string fname = RecordName(d.files[fsn].name, codePage);
            MediaFileRecord f{};
            f.RecLen = static_cast<WORD>(sizeof f + fname.size());
            f.FileSn = static_cast<WORD>(fsn);
            std::memcpy(view.data() + filesAt, &f, sizeof f);
            std::memcpy(view.data() + filesAt + sizeof f, fname.data(), fname.size());
            filesAt += f.RecLen;
        }
    }
    return filesAt;
}

BYTE KindNibble(MediaType type) {
    switch (type) {
        case MediaType::Music: return MEDIA_KIND_MUSIC;
        case MediaType::Photo: return MEDIA_KIND_PHOTO;
        case MediaType::Video: return MEDIA_KIND_VIDEO;
    }
    return MEDIA_KIND_VIDEO;
}

// The serials in `state` are positions in the music list, the same numbers PutList writes as DirSn
// and FileSn. Null when something other than music plays or a serial is past the end; the pointer
// is into `lib` and lives no longer than it.
const MediaFile* PlayingMusic(const MediaLibrary& lib, const MediaState& state) {
    if (state.playType != MediaType::Music || state.curDir >= lib.music.size()) return nullptr;
    const MediaFolder& d = lib.music[state.curDir];
    return state.curFile < d.files.size() ? &d.files[state.curFile] : nullptr;
}

// A tag of a script the code page lacks goes as UTF-16: FF FE and the first 14 units (the readers
// take 30 bytes), never half a surrogate pair.
void PutUtf16Tag(char* field, std::string_view utf8) {
    constexpr std::size_t kUnits = 14;
    std::memset(field, 0, 32);
    std::u16string text = ToUtf16(utf8);
    std::size_t n = std::min(text.size(), kUnits);
    // Only a cut text can lose half a pair: if unit 14 is a high surrogate with more text after
    // it, 13 units are kept.
    if (n == kUnits && n < text.size() && text[n - 1] >= 0xD800 && text[n - 1] <= 0xDBFF) --n;
    field[0] = static_cast<char>(0xFF);
    field[1] = static_cast<char>(0xFE);
    // Low byte first, matching the FF FE mark. At most 2 + 28 bytes are used, so the last two of
    // the 32 stay zero as a UTF-16 terminator.
    for (std::size_t i = 0; i < n; ++i) {
        field[2 + 2 * i] = static_cast<char>(text[i] & 0xFF);
        field[3 + 2 * i] = static_cast<char>(text[i] >> 8);
    }
}

// Expects a zeroed header: an empty tag is skipped, leaving its field blank and its valid bit
// clear.
void PutId3(ReceiveHeader& h, const MediaFile* f, unsigned codePage) {
    if (!f) return;
    struct Tag {
        const std::string* text;
        char* field;
        WORD bit;
    };
    const Tag tags[] = {{&f->title, h.Id3Title, ID3_TITLE_VALID},
                        {&f->album, h.Id3Album, ID3_ALBUM_VALID},
                        {&f->artist, h.Id3Artist, ID3_ARTIST_VALID}};
    for (const auto& t : tags) {
        if (t.text->empty()) continue;
        // Decided for each tag on its own, so a title may go as UTF-16 beside an artist in the
        // code page.
        if (FitsCodePage(*t.text, codePage))
            PutText(t.field, 32, *t.text, codePage);
        else
            PutUtf16Tag(t.field, *t.text);
        h.Id3Flags |= t.bit;
    }
}

void PutIpodPage(IpodBlock& b, ReceiveHeader& h, const MediaLibrary& lib, const MediaState& state) {
    std::vector<std::string> entries = IpodMenuEntries(lib, state.ipodMenu);
    std::size_t first = std::size_t{state.ipodPage} * IPOD_PAGE_ITEMS;
    b.PlayMode = state.ipodPlayMode;
    // The cursor counts from 1 and points at the page's first entry: page 2 starts at entry 16 and
    // gives 17.
    b.Cursor = static_cast<WORD>(std::min<std::size_t>(first + 1, 0xFFFF));
    b.Total = static_cast<WORD>(std::min<std::size_t>(entries.size(), 0xFFFF));
    PutText(b.DeviceName, sizeof b.DeviceName, state.ipodDeviceName, state.codePage);
    PutText(b.Title, sizeof b.Title, IpodMenuTitle(state.ipodMenu), state.codePage);
    // A last page that is not full, or a page past the end, leaves the remaining items blank.
    for (std::size_t i = 0; i < IPOD_PAGE_ITEMS && first + i < entries.size(); ++i)
        PutText(b.Items[i], IPOD_TEXT_BYTES, entries[first + i], state.codePage);
    h.IpodCurPage = state.ipodCurPage;
    h.IpodPageStatus = state.ipodPageStatus;
    h.IpodAudioBook = state.ipodAudioBook;
    h.IpodControlStatus = state.ipodControlStatus;
}

bool HasArtwork(const MediaState& s) {
    // One factor is widened first, since the product of two 16-bit sizes can exceed an int. A
    // pixel count that does not match means no artwork is written.
    return s.artWidth > 0 && s.artHeight > 0 && s.artPixels.size() == std::size_t{s.artWidth} * s.artHeight;
}

}  // namespace

std::vector<std::string> IpodMenuEntries(const MediaLibrary& lib, IpodMenu menu) {
    std::vector<std::string> out;
    switch (menu) {
        case IpodMenu::Top: return {"Playlists", "Artists", "Albums", "Songs"};
        case IpodMenu::Playlists:
            // The root folder's "-" is replaced by a readable name; the order stays that of the
            // music list, which IpodMenuSong relies on.
            for (const auto& d : lib.music) out.push_back(d.name == "-" ? "Library" : d.name);
            return out;
        case IpodMenu::Artists:
        case IpodMenu::Albums: {
            // The set drops duplicates and sorts bytewise. Files without the tag add no entry, so
            // they can be reached only through the other menus.
            std::set<std::string> names;
            for (const auto& d : lib.music)
                for (const auto& f : d.files) {
                    const std::string& n = menu == IpodMenu::Artists ? f.artist : f.album;
                    if (!n.empty()) names.insert(n);
                }
            return {names.begin(), names.end()};
        }
        case IpodMenu::Songs:
            for (const auto& d : lib.music)
                for (const auto& f : d.files) out.push_back(f.title.empty() ? f.name : f.title);
            return out;
    }
    return out;
}

std::string IpodMenuTitle(IpodMenu menu) {
    switch (menu) {
        case IpodMenu::Top: return "Music";
        case IpodMenu::Playlists: return "Music>Playlists";
        case IpodMenu::Artists: return "Music>Artists";
        case IpodMenu::Albums: return "Music>Albums";
        case IpodMenu::Songs: return "Music>Songs";
    }
    return "Music";
}

std::uint8_t IpodMenuPageKind(IpodMenu menu) { return menu == IpodMenu::Top ? 4 : 1; }

std::optional<std::pair<std::uint16_t, std::uint16_t>> IpodMenuSong(const MediaLibrary& lib, IpodMenu menu,
                                                                    std::size_t index) {
    using Song = std::pair<std::uint16_t, std::uint16_t>;
    // Built by the same function that fills the page, so `index` means the entry shown there.
    const std::vector<std::string> entries = IpodMenuEntries(lib, menu);
    if (menu == IpodMenu::Top || index >= entries.size()) return std::nullopt;
    std::size_t n = 0;
    for (std::size_t d = 0; d < lib.music.size() && d <= 0xFFFF; ++d) {
        const MediaFolder& folder = lib.music[d];
        for (std::size_t f = 0; f < folder.files.size() && f <= 0xFFFF; ++f) {
            const MediaFile& file = folder.files[f];
            const Song song{static_cast<std::uint16_t>(d), static_cast<std::uint16_t>(f)};
            switch (menu) {
                case IpodMenu::Playlists:
                    // Playlist entries match the music folders one to one, so the first file met
                    // in folder `index` is the answer.
                    if (d == index) return song;
                    break;
                case IpodMenu::Artists:
                    // Entries are never empty, so a file without an artist cannot match.
                    if (file.artist == entries[index]) return song;
                    break;
                case IpodMenu::Albums:
                    if (file.album == entries[index]) return song;
                    break;
                case IpodMenu::Songs:
                    // `n` counts files across folders in the order of the Songs entries: with
                    // folders of 3 and 2 files, index 4 is reached at folder 1, file 1.
                    if (n == index) return song;
                    break;
                case IpodMenu::Top: break;
            }
            ++n;
        }
    }
    return std::nullopt;
}

bool FillReceiveMapping(std::span<std::uint8_t> view, const MediaLibrary& lib, const MediaState& state) {
    const bool ipod = state.source == MediaSource::Ipod;
    const bool art = HasArtwork(state);
    // An iPod source writes no lists, so their sizes do not matter to it.
    if (!ipod && !(Fits16(lib.music) && Fits16(lib.photo) && Fits16(lib.video))) return false;

    std::size_t end = kListsAt;
    if (!ipod)
        end += ListBytes(lib.music, state.codePage) + ListBytes(lib.photo, state.codePage) +
               ListBytes(lib.video, state.codePage);
    // Rounded up to a multiple of four, as names leave the lists ending at any offset: 0x405
    // becomes 0x408.
    const std::size_t artAt = (end + 3) & ~std::size_t{3};
    if (art) end = artAt + state.artPixels.size() * sizeof(std::uint16_t);
    // Last check before the first write, which is what leaves the view untouched on failure. `end`
    // is at least 0x400, so even an empty medium needs that much room.
    if (view.size() < end || view.size() > MIRELO_MAP_SIZE) return false;

    // Both blocks are built here from zero and copied at the end, so nothing of an earlier fill
    // remains in them; for an iPod source the list offsets and counts stay 0.
    ReceiveHeader h{};
    IpodBlock b{};
    if (!ipod) {
        std::size_t at = kListsAt;
        // Each list starts where the one before ended. An empty list takes no room and shares its
        // offset with the next, so its count of 0 is what tells readers to stop.
        h.MusicDirList = static_cast<DWORD>(at);
        at = PutList(view, at, lib.music, state.codePage);
        h.PhotoDirList = static_cast<DWORD>(at);
        at = PutList(view, at, lib.photo, state.codePage);
        h.VideoDirList = static_cast<DWORD>(at);
        PutList(view, at, lib.video, state.codePage);
        h.MusicDirCount = static_cast<WORD>(lib.music.size());
        h.PhotoDirCount = static_cast<WORD>(lib.photo.size());
        h.VideoDirCount = static_cast<WORD>(lib.video.size());
    } else {
        PutIpodPage(b, h, lib, state);
    }
    if (art) {
        std::memcpy(view.data() + artAt, state.artPixels.data(), state.artPixels.size() * sizeof(std::uint16_t));
        b.ArtWidth = state.artWidth;
        b.ArtHeight = state.artHeight;
        b.ArtInfo = state.artInfo;
        b.ArtPixels = static_cast<DWORD>(artAt);
    }

    h.IpodOffset = MIRELO_IPOD_OFFSET;
    // The picture bit follows the artwork of this fill, whatever `state.rxStatus` holds for it;
    // the other bits pass through.
    h.RxStatus = art ? state.rxStatus | MIRELO_RX_PICTURE : state.rxStatus & ~MIRELO_RX_PICTURE;
    h.DiscStatus0 = state.discStatus[0];
    h.DiscStatus1 = state.discStatus[1];
    h.DiscStatus2 = state.discStatus[2];
    // With photos playing (kind 0xC) and a status byte of 0x25, the result is 0xC5.
    h.DiscStatus3 = static_cast<BYTE>((KindNibble(state.playType) << 4) | (state.discStatus[3] & 0x0F));
    h.DvdCurMode = state.dvdCurMode;
    h.CurDirSn = state.curDir;
    h.CurFileSn = state.curFile;
    // Looks in the scanned music list for every source, so an iPod's playing song gets its texts
    // too although its lists are empty.
    PutId3(h, PlayingMusic(lib, state), state.codePage);

    // The readers may be walking the lists already: the header, which leads to them, goes last.
    std::memcpy(view.data() + MIRELO_IPOD_OFFSET, &b, sizeof b);
    std::memcpy(view.data(), &h, sizeof h);
    return true;
}

}  // namespace board
