#include "app/SingleInstance.h"

#include "core/FolderLock.h"

#include <QCryptographicHash>
#include <QDir>
#include <QFileInfo>
#include <QLocalSocket>
#include <cstdio>
#include <optional>
#include <sys/un.h>

namespace tarvesk {

namespace {

const QByteArray kRaise = QByteArrayLiteral("raise\n");
const QByteArray kRaised = QByteArrayLiteral("raised\n");
// A running program answers from its event loop, a modal box's included; one that is still in
// its own start-up (a database server slow to answer, a speech service) answers once that ends.
constexpr int kConnectMs = 3000;
constexpr int kAnswerMs = 30000;

} // namespace

QString TSingleInstance::ServerName(const QString& folder) {
    const QString canonical = QFileInfo(folder).canonicalFilePath();
    const QString name = QStringLiteral("tarvesk-%1.socket")
                             .arg(QString::fromLatin1(
                                 QCryptographicHash::hash(
                                     QFile::encodeName(canonical.isEmpty() ? folder : canonical),
                                     QCryptographicHash::Sha256)
                                     .toHex()
                                     .left(24)));
    // The runtime folder is the user's alone (mode 0700); the settings folder is as well.
    const QString runtime = qEnvironmentVariable("XDG_RUNTIME_DIR");
    const QString base =
        !runtime.isEmpty() && QDir::isAbsolutePath(runtime) && QFileInfo(runtime).isDir() ? runtime
                                                                                          : folder;
    const QString full = QDir(base).filePath(name);
    // A socket's path has a short limit; a deep settings folder falls back to the runtime one.
    if (QFile::encodeName(full).size() < qsizetype(sizeof(sockaddr_un::sun_path)))
        return full;
    return QDir(runtime.isEmpty() ? QDir::tempPath() : runtime).filePath(name);
}

TSingleInstance::TSingleInstance(const QString& folder, Raise raise) : raise_(std::move(raise)) {
    std::optional<TFolderLock> lock(std::in_place, folder);
    const QString name = ServerName(folder);
    QLocalSocket running;
    running.connectToServer(name);
    if (running.waitForConnected(kConnectMs)) {
        // The running one may need the lock for its own start-up before it can answer.
        lock.reset();
        running.write(kRaise);
        running.waitForBytesWritten(kConnectMs);
        while (running.bytesAvailable() < kRaised.size() && running.waitForReadyRead(kAnswerMs)) {
        }
        outcome_ = running.readAll().startsWith(kRaised) ? Outcome::Raised : Outcome::NoAnswer;
        return;
    }
    // Nobody answers at that name: what is there was left by a program that ended.
    QLocalServer::removeServer(name);
    auto server = std::make_unique<QLocalServer>();
    server->setSocketOptions(QLocalServer::UserAccessOption);
    if (!server->listen(name)) {
        std::fprintf(stderr, "tarvesk: %s: %s; a second start will not find this one\n",
                     qPrintable(name), qPrintable(server->errorString()));
        return;
    }
    QObject::connect(server.get(), &QLocalServer::newConnection, server.get(),
                     [this] { Answer(); });
    server_ = std::move(server);
}

TSingleInstance::~TSingleInstance() = default;

void TSingleInstance::Answer() {
    while (QLocalSocket* start = server_->nextPendingConnection()) {
        QObject::connect(start, &QLocalSocket::disconnected, start, &QObject::deleteLater);
        const auto request = [this, start] {
            if (!start->canReadLine())
                return;
            if (start->readLine() == kRaise) {
                if (raise_)
                    raise_();
                start->write(kRaised);
                start->flush();
            }
            start->disconnectFromServer();
        };
        QObject::connect(start, &QLocalSocket::readyRead, start, request);
        // The request may have come with the connection, before readyRead was connected.
        request();
    }
}

} // namespace tarvesk
