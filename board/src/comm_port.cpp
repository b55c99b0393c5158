// The Bluetooth module's serial port: a pseudo-terminal whose slave the unit opens as "COM3:".
#include <fcntl.h>
#include <poll.h>
#include <sys/eventfd.h>
#include <termios.h>
#include <unistd.h>

#include <cerrno>
#include <climits>
#include <cstdlib>
#include <thread>

#include "devices.h"
#include "devserver_impl.h"
#include "platform/unit.h"

namespace board {

struct ModulePort::Impl {
    int master = -1;
    int slave = -1;  // held open so the master never sees a hang-up while no program has the port
    int stopFd = -1;
    std::string slavePath;
    std::string link;
    std::thread reader;

    void Read();
};

ModulePort::ModulePort() : impl_(std::make_unique<Impl>()) {}

ModulePort::~ModulePort() { Close(); }

std::string ModulePort::SlavePath() const { return impl_->slavePath; }
int ModulePort::MasterFd() const { return impl_->master; }

bool ModulePort::Open(MasterFn onMaster) {
    Impl& s = *impl_;
    if (s.master >= 0) return false;
    int master = posix_openpt(O_RDWR | O_NOCTTY | O_CLOEXEC);
    if (master < 0) return false;
    char name[128];
    if (grantpt(master) != 0 || unlockpt(master) != 0 || ptsname_r(master, name, sizeof name) != 0) {
        close(master);
        return false;
    }
    int slave = open(name, O_RDWR | O_NOCTTY | O_CLOEXEC);
    if (slave < 0) {
        close(master);
        return false;
    }
    // A serial line: no echo, no line editing, until the program sets its own line settings.
    termios tio{};
    if (tcgetattr(slave, &tio) == 0) {
        cfmakeraw(&tio);
        cfsetspeed(&tio, B115200);
        tcsetattr(slave, TCSANOW, &tio);
    }
    std::string link = plat::RuntimeDir() + "/com3";
    unlink(link.c_str());
    if (symlink(name, link.c_str()) != 0) {
        close(slave);
        close(master);
        return false;
    }
    s.master = master;
    s.slave = slave;
    s.slavePath = name;
    s.link = link;
    if (onMaster) {
        onMaster(master);
        return true;
    }
    s.stopFd = eventfd(0, EFD_CLOEXEC);
    if (s.stopFd < 0) {
        Close();
        return false;
    }
    s.reader = std::thread([&s] { s.Read(); });
    return true;
}

void ModulePort::Impl::Read() {
    std::uint8_t buf[512];
    for (;;) {
        pollfd p[2] = {{master, POLLIN, 0}, {stopFd, POLLIN, 0}};
        if (poll(p, 2, -1) < 0 && errno != EINTR) return;
        if (p[1].revents) return;
        if (!(p[0].revents & POLLIN)) continue;
        ssize_t n = read(master, buf, sizeof buf);
        if (n <= 0) continue;
        plat::LogEvent("bt-tx", "\"bytes\":\"" + HexBytes({buf, static_cast<std::size_t>(n)}) + "\"");
    }
}

void ModulePort::Close() {
    Impl& s = *impl_;
    if (s.master < 0) return;
    if (s.reader.joinable()) {
        std::uint64_t one = 1;
        if (write(s.stopFd, &one, sizeof one) < 0) {
            // cannot fail on a fresh eventfd; the reader would then end with the process
        }
        s.reader.join();
    }
    // Only our own link goes: a later board of the same unit may have replaced it.
    char target[PATH_MAX];
    ssize_t n = readlink(s.link.c_str(), target, sizeof target - 1);
    if (n > 0 && std::string(target, static_cast<std::size_t>(n)) == s.slavePath) unlink(s.link.c_str());
    if (s.stopFd >= 0) close(s.stopFd);
    close(s.slave);
    close(s.master);
    s.master = s.slave = s.stopFd = -1;
    s.slavePath.clear();
}

}  // namespace board
