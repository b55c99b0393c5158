// The board's media link: the SPI side of "HSP1:". It owns the receive mapping the media programs
// read through the receive library, scans the host folders that stand for the USB stick, the SD card
// and the disc, and writes the playing source's lists, item and status into the mapping whenever the
// link starts, the library asks, the MCU switches the source or the script changes the state.
#pragma once

#include <atomic>
#include <cstdint>
#include <functional>
#include <mutex>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <thread>
#include <utility>
#include <vector>

#include "board/receive_filler.h"
#include "mcu_media.h"

namespace board {

// Host folders of the media; an empty one is a source with nothing on it.
struct MediaFolders {
    std::string usb, sd, disc;
};

// "usb", "sd", "disc", "ipod".
std::optional<MediaSource> MediaSourceNamed(std::string_view name);
const char* MediaSourceName(MediaSource source);

// The source a status record selects: byte 0x40 of a Mode 0x30 or 0x31 record, 1 disc, 2 USB, 3 SD,
// 4 iPod; nothing for other Modes and codes.
std::optional<MediaSource> MediaSourceOfStatus(std::span<const std::uint8_t> record);

class MediaLink {
public:
    MediaLink() = default;
    MediaLink(const MediaLink&) = delete;
    MediaLink& operator=(const MediaLink&) = delete;
    ~MediaLink();

    // Creates "KV_MIRELO_MAPFILE" and "KV_MIRELO_EVEND" and starts scanning the folders in the
    // background; false with a message. Until a folder's scan is done the link serves what has been
    // listed so far, and whoever was served a part is served again as the list grows and once it
    // is whole. The tags read are kept for the next boot in the run folder's "media-tags.cache".
    bool Open(const MediaFolders& folders, std::string* error);
    // Ends the scan (what it read so far is not kept) and removes the mapping.
    void Close();

    // A control code sent to "HSP1:": true when the link answered it (the start codes, and the
    // library's command with its 4-byte word), false for the device's own table to answer.
    bool OnControl(std::uint32_t code, std::span<const std::uint8_t> in);
    // A status record the MCU sent: the source follows it where it names one.
    void OnStatusRecord(std::span<const std::uint8_t> record);

    // Script actions; each writes the mapping afresh and sets the event. False with a message when
    // the state asked for is not there (an item the source does not hold) or the mapping refused it.
    bool SetSource(MediaSource source, std::string* error);
    bool Play(MediaType list, std::uint16_t dirSn, std::uint16_t fileSn, std::string* error);
    bool SetDiscStatus(std::span<const std::uint8_t> bytes, std::string* error);
    // A misbehaving driver: `bytes` over the mapping at `offset`, written again after every later
    // fill until the source changes. False with a message when they do not lie inside the mapping.
    bool Poke(std::uint64_t offset, std::span<const std::uint8_t> bytes, std::string* error);

    // The iPod's words while it is the source: 40 25 and 40 24 the next and previous page of eight,
    // 40 23 00 j row j of the page (a top-menu entry opens its list, a list entry plays its song),
    // 40 28 back to the top menu, 40 29 the list of every song.
    enum class IpodAnswer { kNone, kPage, kPlaying };
    IpodAnswer OnIpodWord(std::span<const std::uint8_t> word);

    MediaState State() const;
    // The playing item's place in its list: folder, file, the folder's file count.
    MediaPosition Position() const;
    // The code-page index (status byte 0x1F) the names and tags of the current source are written
    // in: the MCU model sends it, so that the Tuner widens them with that code page.
    std::uint8_t CodePageIndex() const { return codePageIndex_.load(); }
    // Where the media programs' language comes from: with a language other than English they widen
    // names in that language's code page, so the link writes them in it.
    void SetLanguageSource(std::function<std::uint32_t()> source);
    // CodePageIndex after following the language: when it changed since the mapping was written,
    // the mapping is written afresh first, so that a record carrying the index never goes out
    // ahead of names in its code page.
    std::uint8_t CodePageIndexNow();

private:
    const MediaLibrary& Library() const;        // of the current source; the iPod presents the USB stick
    bool Refill(const char* why);               // under lock_
    void ShowIpodMenu(IpodMenu menu);           // under lock_: its first page
    void ScanAll(const MediaFolders& folders);  // the scan thread

    mutable std::mutex lock_;
    MediaLibrary usb_, sd_, disc_;
    std::thread scanner_;
    std::atomic<bool> stopScan_{false};
    const MediaLibrary* scanning_ = nullptr;  // under lock_: the library still being listed
    bool servedPart_ = false;                 // under lock_: a Refill showed that one unfinished
    MediaState state_;
    std::vector<std::pair<std::size_t, std::vector<std::uint8_t>>> pokes_;  // under lock_
    std::atomic<std::uint8_t> codePageIndex_{kCodePageIndexWestern};
    std::function<std::uint32_t()> language_;  // under lock_
    std::uint32_t writtenLanguage_ = 0;        // under lock_: the language of the mapping written
    void* map_ = nullptr;
    void* event_ = nullptr;
    std::uint8_t* view_ = nullptr;
};

}  // namespace board
