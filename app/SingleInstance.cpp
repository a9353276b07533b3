#include "app/SingleInstance.h"

#include "core/FolderCheck.h"
#include "core/Folders.h"

#include <QCryptographicHash>
#include <QElapsedTimer>
#include <QFile>
#include <cerrno>
#include <cstdio>
#include <poll.h>
#include <pwd.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <thread>
#include <unistd.h>

namespace tarvesk {

namespace {

// A program that holds the lock listens within milliseconds of taking it; one that is still in
// its own start-up (a database server slow to answer, a box) answers once that lets it.
constexpr int kConnectMs = 3000;
constexpr int kAnswerMs = 30000;
constexpr auto kRetry = std::chrono::milliseconds(20);

const QByteArray kFolderSocket = QByteArrayLiteral(".tarvesk.socket");

// A folder where only the user can make or remove names.
bool OnlyTheUserWrites(const QByteArray& path) {
    struct stat st {};
    return ::stat(path.constData(), &st) == 0 && S_ISDIR(st.st_mode) &&
           ForeignControl(st.st_uid, st.st_mode, ::geteuid()).isEmpty();
}

QByteArray FolderIdentity(const TRunningLock& lock) {
    const QByteArray identity = QByteArray::number(quint64(lock.Device())) + ':' +
                                QByteArray::number(quint64(lock.Inode()));
    return QCryptographicHash::hash(identity, QCryptographicHash::Sha256).toHex().left(24);
}

// The user's home as the system's user entry has it: the environment may say otherwise.
QByteArray UserHome() {
    passwd entry{};
    passwd* found = nullptr;
    char buffer[4096];
    if (::getpwuid_r(::geteuid(), &entry, buffer, sizeof buffer, &found) != 0 || !found)
        return {};
    return found->pw_dir;
}

// The places of the folder's socket, in the order a later start tries them: in the folder itself
// when only the user can write there; in the user's runtime folder, found by the user's number,
// not by the environment, and named after the folder's identity; and, only where neither can
// hold it (a read-only installation on a machine without a runtime folder), in the user's own
// cache folder. `listening`: the places to listen at, the cache folder made when it is needed.
std::vector<QByteArray> SocketPlaces(const TRunningLock& lock, const QString& folder,
                                     bool listening) {
    std::vector<QByteArray> places;
    const QByteArray folderPath = QFile::encodeName(folder);
    if (OnlyTheUserWrites(folderPath) && !FolderIsReadOnly(folder))
        places.push_back(lock.PathInFolder(kFolderSocket));
    const QByteArray name = "tarvesk-" + FolderIdentity(lock) + ".socket";
    const QByteArray runtime = "/run/user/" + QByteArray::number(::geteuid());
    if (OnlyTheUserWrites(runtime))
        places.push_back(runtime + '/' + name);
    const QByteArray home = UserHome();
    if (home.isEmpty() || (listening && !places.empty()))
        return places;
    const QByteArray cache = home + "/.cache";
    const QByteArray own = cache + "/tarvesk";
    if (listening) {
        ::mkdir(cache.constData(), 0700);
        ::mkdir(own.constData(), 0700);
    }
    if (OnlyTheUserWrites(own))
        places.push_back(own + '/' + name);
    return places;
}

bool WaitFor(int fd, short events, const QElapsedTimer& clock, int limitMs) {
    for (;;) {
        const qint64 left = limitMs - clock.elapsed();
        if (left <= 0)
            return false;
        pollfd wanted{fd, events, 0};
        const int ready = ::poll(&wanted, 1, static_cast<int>(left));
        if (ready > 0)
            return true;
        if (ready < 0 && errno != EINTR)
            return false;
    }
}

// A connection to the program at `place`, when one of this user listens there.
detail::UniqueFd Connect(const QByteArray& place) {
    sockaddr_un address{};
    address.sun_family = AF_UNIX;
    if (place.size() >= qsizetype(sizeof(address.sun_path)))
        return {};
    std::copy(place.begin(), place.end(), address.sun_path);
    detail::UniqueFd fd(::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC | SOCK_NONBLOCK, 0));
    if (!fd)
        return {};
    if (::connect(fd.Get(), reinterpret_cast<const sockaddr*>(&address), sizeof address) != 0) {
        // A full queue: the program is there, and busy.
        if (errno != EAGAIN && errno != EINPROGRESS)
            return {};
        QElapsedTimer clock;
        clock.start();
        int error = 0;
        socklen_t size = sizeof error;
        if (!WaitFor(fd.Get(), POLLOUT, clock, kConnectMs) ||
            ::getsockopt(fd.Get(), SOL_SOCKET, SO_ERROR, &error, &size) != 0 || error != 0)
            return {};
    }
    // Whoever else could have put a socket there is not asked.
    ucred peer{};
    socklen_t size = sizeof peer;
    if (::getsockopt(fd.Get(), SOL_SOCKET, SO_PEERCRED, &peer, &size) != 0 ||
        peer.uid != ::geteuid())
        return {};
    return fd;
}

// Sends the message and reads the answer; empty when none came in time.
QByteArray Ask(int fd, const QByteArray& message) {
    QElapsedTimer clock;
    clock.start();
    qsizetype sent = 0;
    while (sent < message.size()) {
        if (!WaitFor(fd, POLLOUT, clock, kConnectMs))
            return {};
        const ssize_t n =
            ::send(fd, message.constData() + sent, message.size() - sent, MSG_NOSIGNAL);
        if (n < 0 && errno != EAGAIN && errno != EINTR)
            return {};
        sent += std::max<ssize_t>(n, 0);
    }
    QByteArray answer;
    while (!AnswerComplete(answer)) {
        if (!WaitFor(fd, POLLIN, clock, kAnswerMs))
            return {};
        char buffer[256];
        const ssize_t n = ::read(fd, buffer, sizeof buffer);
        if (n == 0 || (n < 0 && errno != EAGAIN && errno != EINTR))
            return {};
        answer.append(buffer, std::max<ssize_t>(n, 0));
        if (answer.size() > kRequestMaxBytes)
            return {};
    }
    return answer;
}

QString RefusalOf(const QByteArray& answer) {
    const QByteArray prefix = RefusedAnswer(QString()).chopped(1);
    return QString::fromUtf8(answer.startsWith(prefix) ? answer.mid(prefix.size()).trimmed()
                                                       : answer.trimmed());
}

} // namespace

TSingleInstance::TSingleInstance(const QString& folder, const TOutsideRequest& request,
                                 Deliver deliver)
    : folder_(folder), lock_(folder), deliver_(std::move(deliver)) {
    QElapsedTimer clock;
    clock.start();
    const QByteArray message = EncodeRequest(request);
    while (!lock_.TryTake()) {
        for (const QByteArray& place : SocketPlaces(lock_, folder_, false)) {
            const detail::UniqueFd running = Connect(place);
            if (!running)
                continue;
            const QByteArray answer = Ask(running.Get(), message);
            if (answer.isEmpty())
                outcome_ = Outcome::NoAnswer;
            else if (AnswerAccepts(answer))
                outcome_ = Outcome::Delivered;
            else {
                outcome_ = Outcome::Refused;
                reason_ = RefusalOf(answer);
            }
            return;
        }
        if (const auto holder = lock_.HolderUser(); holder && *holder != ::geteuid()) {
            std::fprintf(stderr,
                         "tarvesk: %s is locked by another user's process (uid %u); this "
                         "program runs without the lock\n",
                         qPrintable(folder_), unsigned(*holder));
            break;
        }
        if (clock.elapsed() >= kConnectMs) {
            outcome_ = Outcome::NoAnswer;
            return;
        }
        std::this_thread::sleep_for(kRetry);
    }
    Listen();
}

TSingleInstance::~TSingleInstance() = default;

void TSingleInstance::Listen() {
    for (const QByteArray& place : SocketPlaces(lock_, folder_, true)) {
        try {
            listeners_.push_back(std::make_unique<TRequestListener>(place, deliver_));
            places_ << QFile::decodeName(place);
        } catch (const Exception& error) {
            std::fprintf(stderr, "tarvesk: %s\n", qPrintable(error.Message()));
        }
    }
    if (listeners_.empty())
        std::fprintf(stderr,
                     "tarvesk: no place to listen for %s; a later start will not reach this "
                     "program\n",
                     qPrintable(folder_));
}

QStringList TSingleInstance::Places() const {
    return places_;
}

} // namespace tarvesk
