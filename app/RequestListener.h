// The running program's door for later starts: a local socket at one place, where each
// connection brings one request message and gets one answer. Whatever a connection does, the door
// stays open: a peer of another user is turned away, a connection that sends nothing in time is
// closed (and the oldest such when too many are open), a message that is not as the format says is
// refused and logged and never carried out, and when the process has no descriptor left for a
// connection, the door waits a moment and takes the next one then.
#pragma once

#include "core/SafeFile.h"
#include "lookup/OutsideRequest.h"

#include <QObject>
#include <QSocketNotifier>
#include <QTimer>
#include <functional>
#include <memory>
#include <vector>

namespace tarvesk {

class TRequestListener final : public QObject {
    Q_OBJECT
public:
    // Carries out a request on the GUI thread; returns why it was refused, or the empty text.
    using Handle = std::function<QString(const TOutsideRequest&)>;

    // Open connections at most: a new one beyond closes the oldest.
    static constexpr int kMaxConnections = 32;
    // How long a connection may take to send its message.
    static constexpr int kRequestMs = 2000;

    // Listens at `path`, removing a socket left there by a program that ended (never a file of
    // another kind); raises EFCreateError when it cannot.
    TRequestListener(const QByteArray& path, Handle handle, QObject* parent = nullptr);
    ~TRequestListener() override;

    int OpenConnections() const { return static_cast<int>(connections_.size()); }

private:
    class Connection;
    void Accept();
    void Close(Connection* connection);
    void Log(const QString& text) const;

    QByteArray path_;
    Handle handle_;
    detail::UniqueFd socket_;
    std::unique_ptr<QSocketNotifier> incoming_;
    // Waits while the process has no descriptor to spare.
    QTimer pause_;
    std::vector<std::unique_ptr<Connection>> connections_;
    std::vector<std::unique_ptr<Connection>> closed_;
    int evicted_ = 0;
};

} // namespace tarvesk
