// A TCP listener on the loopback address that takes connections into its backlog and never
// answers them, as a server that hangs does; and a speech service that answers only its first
// two requests.
#pragma once

#include <QString>
#include <arpa/inet.h>
#include <netinet/in.h>
#include <stdexcept>
#include <string>
#include <sys/socket.h>
#include <thread>
#include <unistd.h>

namespace tarvesk::testing {

class SilentListener {
public:
    SilentListener() : fd_(::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0)) {
        sockaddr_in address{};
        address.sin_family = AF_INET;
        address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        socklen_t length = sizeof address;
        if (fd_ < 0 || ::bind(fd_, reinterpret_cast<sockaddr*>(&address), length) != 0 ||
            ::listen(fd_, 8) != 0 ||
            ::getsockname(fd_, reinterpret_cast<sockaddr*>(&address), &length) != 0) {
            if (fd_ >= 0)
                ::close(fd_);
            throw std::runtime_error("cannot listen on the loopback address");
        }
        port_ = ntohs(address.sin_port);
    }
    ~SilentListener() { ::close(fd_); }
    SilentListener(const SilentListener&) = delete;
    SilentListener& operator=(const SilentListener&) = delete;

    // "127.0.0.1:PORT"
    QString HostAndPort() const { return QStringLiteral("127.0.0.1:%1").arg(port_); }
    // The listening socket, for a test that answers some of what comes.
    int Fd() const { return fd_; }

private:
    int fd_;
    unsigned port_ = 0;
};

// A service that takes the connection, answers the greeting and the module list, and then goes
// silent, as one whose output module hangs does.
class SilentAfterGreeting {
public:
    SilentAfterGreeting() : thread_([this] { Serve(); }) {}
    ~SilentAfterGreeting() {
        ::shutdown(listener_.Fd(), SHUT_RDWR);
        thread_.join();
        // The client then reads the end of the connection, and gives up at once.
        if (client_ >= 0) {
            ::shutdown(client_, SHUT_RDWR);
            ::close(client_);
        }
    }
    QString HostAndPort() const { return listener_.HostAndPort(); }

private:
    void Serve() {
        client_ = ::accept(listener_.Fd(), nullptr, nullptr);
        if (client_ < 0)
            return;
        std::string line;
        for (int answered = 0; answered < 2;) {
            char c = 0;
            if (::read(client_, &c, 1) != 1)
                return;
            if (c != '\n') {
                line += c;
                continue;
            }
            const std::string reply = line.rfind("SET SELF CLIENT_NAME", 0) == 0
                                          ? "208 OK CLIENT NAME SET\r\n"
                                          : "250-espeak-ng\r\n250 OK MODULE LIST SENT\r\n";
            if (::write(client_, reply.data(), reply.size()) < 0)
                return;
            line.clear();
            ++answered;
        }
    }

    SilentListener listener_;
    int client_ = -1;
    std::thread thread_;
};

} // namespace tarvesk::testing
