#include "PasswordStore.h"

#include "core/Errors.h"
#include "core/SafeFile.h"
#include "xtea.h"

#include <QFile>
#include <QFileInfo>
#include <array>
#include <cerrno>
#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <system_error>
#include <unistd.h>

namespace tarvesk {

namespace {

constexpr qsizetype kRecordSize = 256;
constexpr qsizetype kMaxStored = kRecordSize - 1;

using detail::SystemReason;
using detail::UniqueFd;

QString FullPath(const QString& fileName) {
    return QFileInfo(fileName).absoluteFilePath();
}

int ErrorOf(const std::system_error& error) {
    return error.code().value();
}

using detail::CreateError;
using detail::OpenError;
using detail::ReadError;
using detail::WriteError;

// What a save found at the name of its new content.
struct StaleNewFile {
    bool blocks = false; // something stays there
    int error = 0;       // why, or why the name could not be checked
};

// Removes the new content of a save that was cut short: a plain file of this user with one name
// that no running save holds.
StaleNewFile RemoveStaleNewFile(const QByteArray& path) {
    struct stat named {};
    if (::lstat(path.constData(), &named) != 0)
        return {false, errno == ENOENT ? 0 : errno};
    if (!S_ISREG(named.st_mode) || named.st_uid != ::geteuid() || named.st_nlink != 1)
        return {true, EEXIST};
    const UniqueFd stale(
        ::open(path.constData(), O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_NOCTTY | O_CLOEXEC));
    if (!stale || ::flock(stale.Get(), LOCK_EX | LOCK_NB) != 0 ||
        (::unlink(path.constData()) != 0 && errno != ENOENT))
        return {true, errno};
    return {};
}

EInOutError NotOpen(const char* how) {
    return EInOutError(
        QStringLiteral("Die Passwortdatei ist nicht %1 geöffnet").arg(QString::fromUtf8(how)));
}

} // namespace

QByteArray CipherKey(const QString& KeyFile) {
    const QString fullPath = FullPath(KeyFile);
    QByteArray key;
    try {
        key = detail::ReadWholeFile(QFile::encodeName(fullPath));
    } catch (const std::system_error& error) {
        if (ErrorOf(error) == ENOENT)
            throw EFOpenError(QStringLiteral("Datei nicht gefunden: ") + fullPath);
        throw OpenError(fullPath, ErrorOf(error));
    }
    // Editors and "echo" end the file with a line end that was never meant as key text.
    if (key.endsWith("\r\n"))
        key.chop(2);
    else if (key.endsWith('\n') || key.endsWith('\r'))
        key.chop(1);
    return key;
}

QByteArray EncodePassword(const QByteArray& Password, const QString& KeyFile) {
    QByteArray stored = EncryptText(Password.left(kMaxStored), CipherKey(KeyFile));
    stored.truncate(kMaxStored);
    return stored;
}

QByteArray DecodePassword(const QByteArray& Stored, const QString& KeyFile) {
    QByteArray password = DecryptText(Stored, CipherKey(KeyFile));
    const qsizetype zero = password.indexOf('\0');
    if (zero >= 0)
        password.truncate(zero);
    return password;
}

struct TPasswordStore::Impl {
    QString fullPath;
    QByteArray path;
    // The file read from, or the new content of a created store.
    UniqueFd file;
    // Created stores only: the new content's name, and the old file, held so that no one opens
    // it while the new content is written.
    QByteArray newPath;
    UniqueFd old;
    bool writing = false;
    // A record write failed: the new content is torn and must never replace the old file.
    bool failed = false;

    void Discard() noexcept {
        if (writing && file)
            ::unlink(newPath.constData());
        writing = false;
        file.Reset();
        old.Reset();
    }

    ~Impl() { Discard(); }
};

TPasswordStore::TPasswordStore(std::unique_ptr<Impl> impl) : impl_(std::move(impl)) {}
TPasswordStore::TPasswordStore(TPasswordStore&& other) noexcept = default;
TPasswordStore& TPasswordStore::operator=(TPasswordStore&& other) noexcept = default;
TPasswordStore::~TPasswordStore() = default;

TPasswordStore TPasswordStore::Create(const QString& fileName) {
    auto impl = std::make_unique<Impl>();
    impl->fullPath = FullPath(fileName);
    impl->path = QFile::encodeName(impl->fullPath);
    impl->newPath = detail::TempNameFor(impl->path, QByteArrayLiteral("new"));

    // The old file must be one we may replace, and no one else may hold it.
    try {
        impl->old = detail::OpenLocked(impl->path, O_WRONLY | O_NOCTTY);
    } catch (const std::system_error& error) {
        if (ErrorOf(error) != ENOENT)
            throw CreateError(impl->fullPath, ErrorOf(error));
    }
    // A fixed name beside the store, locked like the store itself, so that two saves never
    // write into one another. One that a save cut short left behind is removed first; anything
    // else at that name stops the save and is named.
    const QString newFullPath = QFile::decodeName(impl->newPath);
    const auto blocked = [&](int error) {
        return EFCreateError(QStringLiteral("Datei \"%1\" kann nicht erstellt werden. Die Datei "
                                            "\"%2\" steht im Weg: %3")
                                 .arg(impl->fullPath, newFullPath, SystemReason(error)));
    };
    if (const StaleNewFile stale = RemoveStaleNewFile(impl->newPath); stale.error != 0)
        throw stale.blocks ? blocked(stale.error) : CreateError(impl->fullPath, stale.error);
    impl->file =
        UniqueFd(::open(impl->newPath.constData(),
                        O_RDWR | O_CREAT | O_EXCL | O_NOFOLLOW | O_NOCTTY | O_CLOEXEC, 0600));
    if (!impl->file)
        throw errno == EEXIST ? blocked(errno) : CreateError(impl->fullPath, errno);
    impl->writing = true;
    // Until the lock is ours, another save may have taken the name for a leftover of its own.
    struct stat opened {};
    struct stat named {};
    if (::flock(impl->file.Get(), LOCK_EX | LOCK_NB) != 0 ||
        ::fstat(impl->file.Get(), &opened) != 0 ||
        ::lstat(impl->newPath.constData(), &named) != 0 || opened.st_ino != named.st_ino ||
        opened.st_dev != named.st_dev) {
        impl->writing = false;
        impl->Discard();
        throw blocked(EWOULDBLOCK);
    }
    return TPasswordStore(std::move(impl));
}

TPasswordStore TPasswordStore::OpenRead(const QString& fileName) {
    auto impl = std::make_unique<Impl>();
    impl->fullPath = FullPath(fileName);
    impl->path = QFile::encodeName(impl->fullPath);
    try {
        impl->file = detail::OpenLocked(impl->path, O_RDONLY | O_NOCTTY);
    } catch (const std::system_error& error) {
        throw OpenError(impl->fullPath, ErrorOf(error));
    }
    return TPasswordStore(std::move(impl));
}

void TPasswordStore::Close() {
    if (!IsOpen())
        return;
    Impl& store = *impl_;
    if (store.writing && !store.failed) {
        try {
            detail::SyncAndRename(store.file.Get(), store.newPath, store.path);
        } catch (const std::system_error& error) {
            store.Discard();
            throw WriteError(store.fullPath, ErrorOf(error));
        }
        store.writing = false;
        store.Discard();
        try {
            detail::SyncFolderOf(store.path);
        } catch (const std::system_error& error) {
            throw WriteError(store.fullPath, ErrorOf(error));
        }
        return;
    }
    store.Discard();
}

bool TPasswordStore::IsOpen() const {
    return impl_ && impl_->file;
}

void WritePasswordRecord(TPasswordStore& Store, const QByteArray& Stored) {
    if (!Store.IsOpen() || !Store.impl_->writing)
        throw NotOpen("zum Schreiben");
    TPasswordStore::Impl& store = *Store.impl_;
    if (Stored.size() > kMaxStored)
        throw EInOutError(
            QStringLiteral("Ein gespeicherter Text hat höchstens %1 Bytes").arg(kMaxStored));
    std::array<char, kRecordSize> record{};
    record[0] = static_cast<char>(Stored.size());
    std::copy(Stored.begin(), Stored.end(), record.begin() + 1);
    try {
        detail::WriteAll(store.file.Get(), record.data(), record.size());
    } catch (const std::system_error& error) {
        store.failed = true;
        throw WriteError(store.fullPath, ErrorOf(error));
    }
}

QByteArray ReadStoredPassword(TPasswordStore& Store, TBackend Backend, const QString& KeyFile) {
    if (!Store.IsOpen())
        throw NotOpen("zum Lesen");
    const TPasswordStore::Impl& store = *Store.impl_;
    std::array<char, kRecordSize> record{};
    const off_t start = Backend == TBackend::Access ? 0 : kRecordSize;
    std::size_t have = 0;
    // Whatever the file does not hold stays zero.
    while (have < record.size()) {
        const ssize_t got = ::pread(store.file.Get(), record.data() + have, record.size() - have,
                                    start + static_cast<off_t>(have));
        if (got < 0 && errno == EINTR)
            continue;
        if (got < 0)
            throw ReadError(store.fullPath, errno);
        if (got == 0)
            break;
        have += static_cast<std::size_t>(got);
    }
    const auto length = static_cast<unsigned char>(record[0]);
    return DecodePassword(QByteArray(record.data() + 1, length), KeyFile);
}

} // namespace tarvesk
