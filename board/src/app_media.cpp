// The SPI side of the media link: the receive mapping, its event, and what fills them.
#include "app_media.h"

#include <sys/resource.h>
#include <sys/syscall.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <cstring>

#include "platform/unit.h"
#include "platform/win.h"
#include "receive/mirelo_records.h"

namespace board {
namespace {

// Keeps the media lists, the playing item and the status in a named shared mapping and signals a
// named event after each fill that succeeds. Control codes, status records, script actions and
// iPod words each take lock_, adjust state_ where needed and meet in Refill, which writes the
// mapping anew from the current source's library. A background thread fills the libraries folder
// by folder and calls Refill itself when a list still growing has been served. Open must come
// first, since Refill does nothing without a view, and Close joins the thread before it takes the
// mapping down.
constexpr std::uint32_t kSpiStart = 0x1B0000;
constexpr std::uint32_t kSpiStartStage2 = 0x1B0014;
constexpr std::uint32_t kSpiSdmaRx = 0x1B0030;
constexpr std::size_t kSpiStartBlockBytes = 40;

// What each code the link answers does. Every one of them writes the lists afresh: the start codes
// because the media modules send everything once the link runs, the library's command because it
// asks for the data again.
struct SpiCode {
    std::uint32_t code;
    // Least input length in bytes: kSpiStart with 39 bytes is turned down, with 40 or more it is
    // answered.
    std::size_t minIn;
    const char* why;
};
constexpr SpiCode kSpiCodes[] = {
    {kSpiStart, kSpiStartBlockBytes, "spi-start"},
    {kSpiStartStage2, 0, "spi-start-stage2"},
    {kSpiSdmaRx, 0, "spi-rx"},
    {SPI_IOCTL_SDMA_RX_CMD, sizeof(DWORD), "command"},
};

struct SourceEntry {
    const char* name;
    MediaSource source;
    std::uint8_t statusCode;  // byte 0x40 of a media status record
};
// Searched by name, by source and by status code, and the first match wins, so a new row must
// repeat none of the three.
constexpr SourceEntry kSources[] = {
    {"disc", MediaSource::Disc, 1},
    {"usb", MediaSource::Usb, 2},
    {"sd", MediaSource::Sd, 3},
    {"ipod", MediaSource::Ipod, 4},
};

// Modes whose records carry the media source at byte 0x40.
constexpr std::uint8_t kMediaModes[] = {0x30, 0x31};
constexpr std::size_t kStatusSourceAt = 0x40;

// The tags read on an earlier boot, in the run folder.
constexpr const char* kTagCacheFile = "media-tags.cache";
// While a list that was served grows, it is served again at most this often.
constexpr auto kGrowingListShownEvery = std::chrono::seconds(1);
constexpr int kScanNice = 19;  // the lowest CPU priority

std::vector<MediaFolder>& ListOf(MediaLibrary& lib, MediaType t) {
    switch (t) {
        case MediaType::Music: return lib.music;
        case MediaType::Photo: return lib.photo;
        case MediaType::Video: return lib.video;
    }
    // Reached by a value no case names; running off the end of a function that returns a reference
    // would be undefined.
    return lib.music;
}

const char* ListName(MediaType t) {
    switch (t) {
        case MediaType::Music: return "music";
        case MediaType::Photo: return "photo";
        case MediaType::Video: return "video";
    }
    return "music";
}

}  // namespace

// The match is exact and case-sensitive: "usb" is found, "USB" gives nothing.
std::optional<MediaSource> MediaSourceNamed(std::string_view name) {
    for (const auto& e : kSources)
        if (name == e.name) return e.source;
    return std::nullopt;
}

const char* MediaSourceName(MediaSource source) {
    for (const auto& e : kSources)
        if (e.source == source) return e.name;
    return "usb";
}

// The span and the length byte must both reach byte 0x40, so 65 bytes with record[0] = 0x40 are
// just enough. With record[1] = 0x30 and record[0x40] = 3 the answer is Sd. The size is tested
// first, so an empty span is not indexed.
std::optional<MediaSource> MediaSourceOfStatus(std::span<const std::uint8_t> record) {
    // Byte 0 is the record's length: a short record does not reach the source byte.
    if (record.size() <= kStatusSourceAt || record[0] < kStatusSourceAt) return std::nullopt;
    bool media = false;
    for (std::uint8_t m : kMediaModes) media = media || record[1] == m;
    if (!media) return std::nullopt;
    for (const auto& e : kSources)
        if (e.statusCode == record[kStatusSourceAt]) return e.source;
    return std::nullopt;
}

// Destroying a std::thread that is still joinable ends the process, so the join in Close is needed
// here even if nobody called it.
MediaLink::~MediaLink() { Close(); }

// A second call on an open link returns true and ignores its folders. Each failing step undoes the
// ones before it, so view_ is null again and Open can be retried.
bool MediaLink::Open(const MediaFolders& folders, std::string* error) {
    std::lock_guard g(lock_);
    if (view_) return true;
    map_ = CreateFileMappingW(INVALID_HANDLE_VALUE, nullptr, PAGE_READWRITE, 0, MIRELO_MAP_SIZE, MIRELO_MAP_NAME);
    if (!map_) {
        *error = "cannot create the receive mapping \"KV_MIRELO_MAPFILE\"";
        return false;
    }
    view_ = static_cast<std::uint8_t*>(MapViewOfFile(map_, FILE_MAP_ALL_ACCESS, 0, 0, MIRELO_MAP_SIZE));
    if (!view_) {
        CloseHandle(map_);
        map_ = nullptr;
        *error = "cannot map the receive mapping \"KV_MIRELO_MAPFILE\"";
        return false;
    }
    // Auto-reset and initially unsignalled: one SetEvent releases one waiter, and several sets
    // with nobody waiting count as one.
    event_ = CreateEventW(nullptr, FALSE, FALSE, MIRELO_EVENT_NAME);
    if (!event_) {
        UnmapViewOfFile(view_);
        CloseHandle(map_);
        view_ = nullptr;
        map_ = nullptr;
        *error = "cannot create the event \"KV_MIRELO_EVEND\"";
        return false;
    }
    // Close leaves the flag set; without clearing it a reopened link would give up its scan at the
    // first folder.
    stopScan_ = false;
    // The lambda holds its own copy of folders, because the thread outlives this call and ScanAll
    // keeps references into it. The thread waits at its first lock until Open releases lock_.
    scanner_ = std::thread([this, folders] { ScanAll(folders); });
    return true;
}

// Takes the sources one after the other. ScanMediaFolder runs without lock_, so the other methods
// can go on during the slow reading; the lock is held just for the steps that touch shared
// members.
void MediaLink::ScanAll(const MediaFolders& folders) {
    // The unit's boot comes first: the scan takes what the cores leave (this thread only).
    setpriority(PRIO_PROCESS, static_cast<id_t>(syscall(SYS_gettid)), kScanNice);
    const std::string cacheFile = plat::RuntimeDir() + "/" + kTagCacheFile;
    TagCache cache;
    cache.Load(cacheFile);
    struct Scan {
        const std::string& dir;
        MediaLibrary& lib;
        const char* name;
    };
    const Scan scans[] = {{folders.usb, usb_, "usb"}, {folders.sd, sd_, "sd"}, {folders.disc, disc_, "disc"}};
    for (const Scan& s : scans) {
        if (s.dir.empty()) continue;
        const auto start = std::chrono::steady_clock::now();
        auto shown = start;
        const std::size_t hitsBefore = cache.Hits();
        {
            std::lock_guard g(lock_);
            scanning_ = &s.lib;
            servedPart_ = false;
        }
        ScanHooks hooks;
        hooks.cache = &cache;
        hooks.stop = &stopScan_;
        // Takes lock_ itself, and std::mutex is not recursive, so the scan must not be called with
        // the lock held. The push_back may move the folders, which is why references into a
        // library hold only under lock_.
        hooks.folder = [&](MediaType type, const MediaFolder& folder) {
            std::lock_guard g(lock_);
            ListOf(s.lib, type).push_back(folder);
            const auto now = std::chrono::steady_clock::now();
            // Once a part was served, folders found 0.4 s and 0.9 s into the scan just join the
            // list, one at 1.2 s causes a write, and the next write can come from 2.2 s on.
            if (servedPart_ && now - shown >= kGrowingListShownEvery) {
                shown = now;
                Refill("scan");
            }
        };
        ScanMediaFolder(s.dir, hooks);
        // Leaves before the Save below, so a broken-off scan does not replace the stored cache.
        if (stopScan_.load()) return;
        std::lock_guard g(lock_);
        scanning_ = nullptr;
        const auto ms = std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::steady_clock::now() - start);
        plat::LogEvent("media-scan", std::string("\"source\":\"") + s.name + "\",\"dir\":" + plat::JsonString(s.dir) +
                                         ",\"music\":" + std::to_string(s.lib.music.size()) +
                                         ",\"photo\":" + std::to_string(s.lib.photo.size()) +
                                         ",\"video\":" + std::to_string(s.lib.video.size()) +
                                         ",\"cached\":" + std::to_string(cache.Hits() - hitsBefore) +
                                         ",\"ms\":" + std::to_string(ms.count()));
        // The one-second gate may have held back the last folders, so a reader who got a part is
        // given the finished list here without waiting.
        if (servedPart_) Refill("scan");
        servedPart_ = false;
    }
    cache.Save(cacheFile);
}

// The join comes before the lock: the scan thread needs lock_ to finish its step, so joining with
// it held would deadlock. After the join that thread can no longer write to the view. A second
// call finds null members and does nothing.
void MediaLink::Close() {
    stopScan_ = true;
    if (scanner_.joinable()) scanner_.join();
    std::lock_guard g(lock_);
    if (event_) CloseHandle(event_);
    if (view_) UnmapViewOfFile(view_);
    if (map_) CloseHandle(map_);
    event_ = nullptr;
    view_ = nullptr;
    map_ = nullptr;
}

const MediaLibrary& MediaLink::Library() const {
    switch (state_.source) {
        case MediaSource::Sd: return sd_;
        case MediaSource::Disc: return disc_;
        case MediaSource::Usb:
        case MediaSource::Ipod: return usb_;
    }
    return usb_;
}

// Returns false when the link is not open or the fill was refused. The caller's change to state_
// stays in either case and goes into the next fill.
bool MediaLink::Refill(const char* why) {
    if (!view_) return false;
    // Library() is usb_ for the iPod too, so an unfinished scan of the stick counts as served in
    // part there as well.
    if (scanning_ == &Library()) servedPart_ = true;
    // The board writes the lists and the playing item whole, so they are ready once written.
    state_.rxStatus |= MIRELO_RX_ITEM_DATA;
    // The code page must be settled before the fill, which gets it through state_. Without a
    // language source the language is 0.
    writtenLanguage_ = language_ ? language_() : 0;
    const std::uint8_t page = CodePageIndexForLanguage(writtenLanguage_, Library());
    codePageIndex_ = page;
    state_.codePage = CodePageOfIndex(page);
    const bool ok = FillReceiveMapping(std::span<std::uint8_t>(view_, MIRELO_MAP_SIZE), Library(), state_);
    // Each fill is followed by all pokes in the order they were made, so where two overlap the
    // later one shows. Poke has already checked their bounds.
    if (ok)
        for (const auto& [at, bytes] : pokes_) std::memcpy(view_ + at, bytes.data(), bytes.size());
    plat::LogEvent("media", std::string("\"why\":\"") + why + "\",\"source\":\"" + MediaSourceName(state_.source) +
                                "\",\"list\":\"" + ListName(state_.playType) +
                                "\",\"dir\":" + std::to_string(state_.curDir) +
                                ",\"file\":" + std::to_string(state_.curFile) + ",\"ok\":" + (ok ? "true" : "false"));
    // A mapping left as it was is no news for the readers.
    if (ok) SetEvent(event_);
    return ok;
}

// The function is called with lock_ held, so it must not call back into a method of this class
// that locks.
void MediaLink::SetLanguageSource(std::function<std::uint32_t()> source) {
    std::lock_guard g(lock_);
    language_ = std::move(source);
}

std::uint8_t MediaLink::CodePageIndexNow() {
    std::lock_guard g(lock_);
    const std::uint32_t language = language_ ? language_() : 0;
    // A new language alone is not enough for a rewrite: if it leads to the same index, the names
    // already written still fit and the readers are not woken.
    if (language != writtenLanguage_ && CodePageIndexForLanguage(language, Library()) != codePageIndex_.load())
        Refill("language");
    writtenLanguage_ = language;
    return codePageIndex_.load();
}

bool MediaLink::OnControl(std::uint32_t code, std::span<const std::uint8_t> in) {
    for (const SpiCode& c : kSpiCodes) {
        if (c.code != code) continue;
        if (in.size() < c.minIn) return false;  // the device's table refuses it
        std::lock_guard g(lock_);
        if (code == SPI_IOCTL_SDMA_RX_CMD) {
            DWORD word = 0;
            // Copied bytewise because the input need not be aligned for a DWORD; minIn has already
            // ensured its length. The word is only logged.
            std::memcpy(&word, in.data(), sizeof word);
            char hex[16];
            std::snprintf(hex, sizeof hex, "0x%08X", static_cast<unsigned>(word));
            plat::LogEvent("media-cmd", std::string("\"word\":\"") + hex + "\"");
        }
        Refill(c.why);
        // The device answers the code whether or not the medium fitted: the link itself works.
        return true;
    }
    return false;
}

void MediaLink::OnStatusRecord(std::span<const std::uint8_t> record) {
    const std::optional<MediaSource> s = MediaSourceOfStatus(record);
    if (!s) return;
    std::lock_guard g(lock_);
    // A record naming the current source again must change nothing, or it would throw the playing
    // item back to the first and drop the pokes.
    if (*s == state_.source) return;
    pokes_.clear();
    state_ = MediaState{};
    state_.source = *s;
    state_.ipodCurPage = IpodMenuPageKind(state_.ipodMenu);
    Refill("mode");
}

// Unlike OnStatusRecord, this starts over even when the source is the current one. The new source
// stays selected if the fill fails.
bool MediaLink::SetSource(MediaSource source, std::string* error) {
    std::lock_guard g(lock_);
    // A new source plays from its first item, with the iPod at its top menu, from a driver that
    // behaves.
    pokes_.clear();
    state_ = MediaState{};
    state_.source = source;
    state_.ipodCurPage = IpodMenuPageKind(state_.ipodMenu);
    if (Refill("source")) return true;
    *error = std::string("the media of source ") + MediaSourceName(source) + " do not fit the receive mapping";
    return false;
}

bool MediaLink::Play(MediaType list, std::uint16_t dirSn, std::uint16_t fileSn, std::string* error) {
    std::lock_guard g(lock_);
    const std::vector<MediaFolder>& folders = Library().List(list);
    // The folder is checked first, so folders[dirSn] is indexed only in range. Numbers count from
    // 0, and during a scan only what is listed so far can be played.
    if (dirSn >= folders.size() || fileSn >= folders[dirSn].files.size()) {
        *error = std::string("the ") + ListName(list) + " list of source " + MediaSourceName(state_.source) +
                 " has no file " + std::to_string(fileSn) + " in folder " + std::to_string(dirSn);
        return false;
    }
    state_.playType = list;
    state_.curDir = dirSn;
    state_.curFile = fileSn;
    if (Refill("play")) return true;
    *error = "the receive mapping refused the playing item";
    return false;
}

bool MediaLink::Poke(std::uint64_t offset, std::span<const std::uint8_t> bytes, std::string* error) {
    std::lock_guard g(lock_);
    // Written as a subtraction because offset + size could wrap around in 64 bits; the first test
    // keeps the subtraction from going below zero. Four bytes at MIRELO_MAP_SIZE - 4 fit, five do
    // not.
    if (offset > MIRELO_MAP_SIZE || bytes.size() > MIRELO_MAP_SIZE - offset) {
        *error = "the bytes do not lie inside the receive mapping (" + std::to_string(MIRELO_MAP_SIZE) + " bytes)";
        return false;
    }
    pokes_.emplace_back(static_cast<std::size_t>(offset), std::vector<std::uint8_t>(bytes.begin(), bytes.end()));
    if (Refill("poke")) return true;
    *error = "the receive mapping refused the media";
    return false;
}

bool MediaLink::SetDiscStatus(std::span<const std::uint8_t> bytes, std::string* error) {
    std::lock_guard g(lock_);
    // Extra bytes are ignored, and a short input leaves the remaining status bytes as they were.
    for (std::size_t i = 0; i < bytes.size() && i < state_.discStatus.size(); ++i) state_.discStatus[i] = bytes[i];
    if (Refill("status")) return true;
    *error = "the receive mapping refused the disc status";
    return false;
}

// Changes state_ only; the caller has to Refill before readers see the page.
void MediaLink::ShowIpodMenu(IpodMenu menu) {
    state_.ipodMenu = menu;
    state_.ipodPage = 0;
    state_.ipodCurPage = IpodMenuPageKind(menu);
    ++state_.ipodPageStatus;
}

MediaLink::IpodAnswer MediaLink::OnIpodWord(std::span<const std::uint8_t> w) {
    if (w.size() < 2 || w[0] != 0x40) return IpodAnswer::kNone;
    std::lock_guard g(lock_);
    if (state_.source != MediaSource::Ipod) return IpodAnswer::kNone;
    const std::size_t entries = IpodMenuEntries(Library(), state_.ipodMenu).size();
    // Index of the page's first row in the whole menu: with eight rows a page, page 2 starts at
    // 16.
    const std::size_t first = std::size_t{state_.ipodPage} * IPOD_PAGE_ITEMS;
    const std::uint8_t code = w[1];
    if (w.size() == 2 && code == 0x25) {
        // A page that is not there leaves the status as it was: the browser reloads the same page.
        if (first + IPOD_PAGE_ITEMS < entries) {
            // Reached only if an entry follows this page: 17 entries allow pages 0 to 2, while 16
            // end at page 1.
            ++state_.ipodPage;
            ++state_.ipodPageStatus;
        }
    } else if (w.size() == 2 && code == 0x24) {
        if (state_.ipodPage > 0) {
            --state_.ipodPage;
            ++state_.ipodPageStatus;
        }
    } else if (w.size() == 2 && (code == 0x28 || code == 0x29)) {
        ShowIpodMenu(code == 0x28 ? IpodMenu::Top : IpodMenu::Songs);
    } else if (w.size() == 4 && code == 0x23 && w[3] < IPOD_PAGE_ITEMS) {
        const std::size_t index = first + w[3];
        // The last page may be partly empty: with 17 entries, row 1 of page 2 is index 17 and is
        // answered without a write.
        if (index >= entries) return IpodAnswer::kPage;
        // Row 0 opens the enumerator right after Top, so the enum and the top menu's rows must
        // keep the same order.
        if (state_.ipodMenu == IpodMenu::Top) {
            // The top menu lists the menus in their order after it.
            ShowIpodMenu(static_cast<IpodMenu>(static_cast<int>(IpodMenu::Top) + 1 + static_cast<int>(index)));
        } else {
            const auto song = IpodMenuSong(Library(), state_.ipodMenu, index);
            if (!song) return IpodAnswer::kPage;
            state_.playType = MediaType::Music;
            state_.curDir = song->first;
            state_.curFile = song->second;
            Refill("play");
            return IpodAnswer::kPlaying;
        }
    } else {
        return IpodAnswer::kNone;
    }
    // Also reached when the page could not move; the same page is then written again and the event
    // set.
    Refill("ipod");
    return IpodAnswer::kPage;
}

MediaPosition MediaLink::Position() const {
    std::lock_guard g(lock_);
    const std::vector<MediaFolder>& folders = Library().List(state_.playType);
    MediaPosition at;
    at.folders = static_cast<std::uint16_t>(folders.size());
    // With no such folder, or an empty one, ok is not set, yet the folder count is still reported.
    if (state_.curDir >= folders.size() || folders[state_.curDir].files.empty()) return at;
    at.ok = true;
    at.dir = state_.curDir;
    at.file = state_.curFile;
    at.files = static_cast<std::uint16_t>(folders[state_.curDir].files.size());
    return at;
}

MediaState MediaLink::State() const {
    std::lock_guard g(lock_);
    return state_;
}

}  // namespace board
