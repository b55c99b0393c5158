// Test fixtures for the receive mapping: a view fenced by inaccessible pages, so that any read
// past either end faults even without the sanitizers, and a writer that lays records into it.
#pragma once

#include <sys/mman.h>
#include <unistd.h>

#include <cstring>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "mirelo_view.h"
#include "receive/mirelo_records.h"

class GuardedView {
public:
    // `size` is rounded up to a multiple of 16; the view ends where the fence page begins.
    explicit GuardedView(std::size_t size) : size_((size + 15) & ~std::size_t{15}) {
        page_ = static_cast<std::size_t>(sysconf(_SC_PAGESIZE));
        std::size_t body = (size_ + page_ - 1) / page_ * page_;
        total_ = body + 2 * page_;
        void* p = mmap(nullptr, total_, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
        if (p == MAP_FAILED) return;
        mem_ = static_cast<std::uint8_t*>(p);
        mprotect(mem_, page_, PROT_NONE);
        mprotect(mem_ + page_ + body, page_, PROT_NONE);
        data_ = mem_ + page_ + body - size_;
    }
    GuardedView(const GuardedView&) = delete;
    GuardedView& operator=(const GuardedView&) = delete;
    ~GuardedView() {
        if (mem_) munmap(mem_, total_);
    }
    std::uint8_t* data() const { return data_; }
    std::size_t size() const { return size_; }
    std::span<std::uint8_t> span() const { return {data_, size_}; }
    bool Attach() const { return data_ && MireloAttachView(data_, size_); }

private:
    std::size_t size_ = 0, page_ = 0, total_ = 0;
    std::uint8_t* mem_ = nullptr;
    std::uint8_t* data_ = nullptr;
};

struct DirSpec {
    WORD sn;
    std::string name;
    std::vector<std::string> files;  // file i gets serial i
};

class MappingBuilder {
public:
    explicit MappingBuilder(std::span<std::uint8_t> view) : view_(view) {}

    ReceiveHeader& Header() const { return *reinterpret_cast<ReceiveHeader*>(view_.data()); }
    IpodBlock& Ipod() const { return *reinterpret_cast<IpodBlock*>(view_.data() + MIRELO_IPOD_OFFSET); }

    // A directory record at `at` with RecLen 12 + name length unless `recLen` is given; returns the
    // offset just past the bytes written.
    DWORD PutDir(DWORD at, WORD dirSn, WORD fileCount, DWORD firstFile, std::string_view name, int recLen = -1) const {
        MediaDirRecord r{};
        r.RecLen = static_cast<WORD>(recLen >= 0 ? recLen : int(sizeof r + name.size()));
        r.DirSn = dirSn;
        r.FileCount = fileCount;
        r.FirstFile = firstFile;
        std::memcpy(view_.data() + at, &r, sizeof r);
        std::memcpy(view_.data() + at + sizeof r, name.data(), name.size());
        return at + static_cast<DWORD>(sizeof r + name.size());
    }

    DWORD PutFile(DWORD at, WORD fileSn, std::string_view name, int recLen = -1) const {
        MediaFileRecord r{};
        r.RecLen = static_cast<WORD>(recLen >= 0 ? recLen : int(sizeof r + name.size()));
        r.FileSn = fileSn;
        std::memcpy(view_.data() + at, &r, sizeof r);
        std::memcpy(view_.data() + at + sizeof r, name.data(), name.size());
        return at + static_cast<DWORD>(sizeof r + name.size());
    }

    // A whole list from `at` on: its directory records back to back, then each directory's files.
    // Sets the header's address and count for the list; returns the offset past the list.
    DWORD PutList(DWORD ReceiveHeader::*first, WORD ReceiveHeader::*count, DWORD at,
                  const std::vector<DirSpec>& dirs) const {
        DWORD filesAt = at;
        for (const auto& d : dirs) filesAt += static_cast<DWORD>(sizeof(MediaDirRecord) + d.name.size());
        Header().*first = at;
        Header().*count = static_cast<WORD>(dirs.size());
        for (const auto& d : dirs) {
            at = PutDir(at, d.sn, static_cast<WORD>(d.files.size()), filesAt, d.name);
            for (std::size_t i = 0; i < d.files.size(); ++i)
                filesAt = PutFile(filesAt, static_cast<WORD>(i), d.files[i]);
        }
        return filesAt;
    }

private:
    std::span<std::uint8_t> view_;
};

// A zeroed 32-byte name buffer, as the media programs pass.
struct NameBuf {
    char b[32] = {};
    std::string Str() const { return std::string(b, strnlen(b, sizeof b)); }
};
