#include "app/RequestListener.h"

#include <QFile>
#include <cerrno>
#include <cstdio>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <unistd.h>

namespace tarvesk {

namespace {

// The pause after the process ran out of descriptors.
constexpr int kPauseMs = 200;

sockaddr_un Address(const QByteArray& path) {
    sockaddr_un address{};
    address.sun_family = AF_UNIX;
    if (path.size() >= qsizetype(sizeof(address.sun_path)))
        throw detail::CreateError(QFile::decodeName(path), ENAMETOOLONG);
    std::copy(path.begin(), path.end(), address.sun_path);
    return address;
}

} // namespace

// One peer: its message as it arrives, then the answer.
class TRequestListener::Connection {
public:
    Connection(TRequestListener& owner, int fd)
        : owner_(owner), fd_(fd), readable_(fd, QSocketNotifier::Read) {
        QObject::connect(&readable_, &QSocketNotifier::activated, &owner, [this] { Read(); });
        deadline_.setSingleShot(true);
        QObject::connect(&deadline_, &QTimer::timeout, &owner, [this] {
            owner_.Log(QStringLiteral("a connection sent no whole request in time"));
            owner_.Close(this);
        });
        deadline_.start(kRequestMs);
    }

    // Nothing more is read or waited for.
    void Stop() {
        readable_.setEnabled(false);
        deadline_.stop();
    }

private:
    void Read() {
        char buffer[1024];
        const ssize_t got = ::read(fd_.Get(), buffer, sizeof buffer);
        if (got < 0 && (errno == EAGAIN || errno == EINTR))
            return;
        if (got <= 0) {
            owner_.Close(this);
            return;
        }
        received_.append(buffer, got);
        const TDecoded decoded = DecodeRequest(received_);
        if (std::holds_alternative<TIncomplete>(decoded))
            return;
        Stop();
        QByteArray answer;
        if (const auto* malformed = std::get_if<TMalformed>(&decoded)) {
            owner_.Log(QStringLiteral("refused a malformed request: ") + malformed->Reason);
            answer = RefusedAnswer(malformed->Reason);
        } else {
            const QString refused = owner_.handle_(std::get<TOutsideRequest>(decoded));
            answer = refused.isEmpty() ? AcceptedAnswer() : RefusedAnswer(refused);
        }
        // A few bytes into an empty socket buffer; a peer that is gone loses them.
        [[maybe_unused]] const ssize_t sent =
            ::send(fd_.Get(), answer.constData(), answer.size(), MSG_NOSIGNAL | MSG_DONTWAIT);
        owner_.Close(this);
    }

    TRequestListener& owner_;
    detail::UniqueFd fd_;
    QSocketNotifier readable_;
    QTimer deadline_;
    QByteArray received_;
};

TRequestListener::TRequestListener(const QByteArray& path, Handle handle, QObject* parent)
    : QObject(parent), path_(path), handle_(std::move(handle)) {
    const sockaddr_un address = Address(path);
    // Only a socket is removed: whatever else has the name stays, and binding then fails.
    struct stat st {};
    if (::lstat(path.constData(), &st) == 0 && S_ISSOCK(st.st_mode))
        ::unlink(path.constData());
    socket_ = detail::UniqueFd(::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC | SOCK_NONBLOCK, 0));
    if (!socket_ ||
        ::bind(socket_.Get(), reinterpret_cast<const sockaddr*>(&address), sizeof address) != 0)
        throw detail::CreateError(QFile::decodeName(path), errno);
    // The place is the user's alone; the socket is as well, and each peer is checked anyway.
    if (::chmod(path.constData(), 0600) != 0 || ::listen(socket_.Get(), SOMAXCONN) != 0)
        throw detail::CreateError(QFile::decodeName(path), errno);
    incoming_ = std::make_unique<QSocketNotifier>(socket_.Get(), QSocketNotifier::Read);
    connect(incoming_.get(), &QSocketNotifier::activated, this, [this] { Accept(); });
    pause_.setSingleShot(true);
    connect(&pause_, &QTimer::timeout, this, [this] { incoming_->setEnabled(true); });
}

TRequestListener::~TRequestListener() {
    connections_.clear();
    closed_.clear();
    incoming_.reset();
    // Removed only while it is still this program's socket.
    struct stat named {};
    struct stat own {};
    if (::lstat(path_.constData(), &named) == 0 && ::fstat(socket_.Get(), &own) == 0 &&
        named.st_ino == own.st_ino)
        ::unlink(path_.constData());
}

void TRequestListener::Accept() {
    for (;;) {
        const int fd = ::accept4(socket_.Get(), nullptr, nullptr, SOCK_CLOEXEC | SOCK_NONBLOCK);
        if (fd < 0) {
            if (errno == EMFILE || errno == ENFILE || errno == ENOBUFS || errno == ENOMEM) {
                incoming_->setEnabled(false);
                pause_.start(kPauseMs);
            }
            // EAGAIN: none waits; ECONNABORTED and the like: that one is gone.
            return;
        }
        ucred peer{};
        socklen_t size = sizeof peer;
        if (::getsockopt(fd, SOL_SOCKET, SO_PEERCRED, &peer, &size) != 0 ||
            peer.uid != ::getuid()) {
            Log(QStringLiteral("turned away a connection of another user"));
            ::close(fd);
            continue;
        }
        // The newest is the likeliest to send: the oldest, silent so far, makes room for it.
        if (OpenConnections() >= kMaxConnections) {
            if (evicted_++ % 100 == 0)
                Log(QStringLiteral("closed %1 connections that sent nothing").arg(evicted_));
            Close(connections_.front().get());
        }
        connections_.push_back(std::make_unique<Connection>(*this, fd));
    }
}

void TRequestListener::Close(Connection* connection) {
    // Deleted once the event that closes it has returned.
    for (auto it = connections_.begin(); it != connections_.end(); ++it) {
        if (it->get() == connection) {
            connection->Stop();
            closed_.push_back(std::move(*it));
            connections_.erase(it);
            QTimer::singleShot(0, this, [this] { closed_.clear(); });
            break;
        }
    }
}

void TRequestListener::Log(const QString& text) const {
    std::fprintf(stderr, "tarvesk: %s: %s\n", path_.constData(), qPrintable(text));
}

} // namespace tarvesk
