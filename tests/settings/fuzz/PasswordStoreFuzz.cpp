// Reading a password store of arbitrary bytes: each back end's password comes out without a
// zero byte and no longer than a record allows, and storing what was read gives it back.
#include "settings/PasswordStore.h"
#include "tests/support/FuzzCheck.h"

#include <QByteArray>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>
#include <cstdint>
#include <memory>

namespace {

std::unique_ptr<QTemporaryDir> g_dir;

QString KeyName() {
    return g_dir->filePath(QStringLiteral("cipher.key"));
}

QString StoreName() {
    return g_dir->filePath(QStringLiteral("intern.data"));
}

void PutFile(const QString& path, const QByteArray& bytes) {
    QFile file(path);
    FUZZ_CHECK(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
    FUZZ_CHECK(file.write(bytes) == bytes.size());
}

QByteArray ReadBack(tarvesk::TBackend backend) {
    tarvesk::TPasswordStore store = tarvesk::TPasswordStore::OpenRead(StoreName());
    return tarvesk::ReadStoredPassword(store, backend, KeyName());
}

} // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    // Memory-backed where there is such a folder: every save syncs its file.
    const QString base =
        QDir(QStringLiteral("/dev/shm")).exists() ? QStringLiteral("/dev/shm") : QDir::tempPath();
    g_dir = std::make_unique<QTemporaryDir>(base + QStringLiteral("/tarvesk-fuzz-XXXXXX"));
    FUZZ_CHECK(g_dir->isValid());
    PutFile(g_dir->filePath(QStringLiteral("cipher.key")), "Q7#pL2!vR9@tX4$wZ6&yB1\n");
    std::atexit([] { g_dir.reset(); });
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    if (!g_dir)
        LLVMFuzzerInitialize(nullptr, nullptr);
    const QByteArray bytes(reinterpret_cast<const char*>(data), static_cast<qsizetype>(size));
    PutFile(StoreName(), bytes);

    QByteArray passwords[2];
    for (const auto backend : {tarvesk::TBackend::Access, tarvesk::TBackend::MySQL}) {
        const qsizetype start = backend == tarvesk::TBackend::Access ? 0 : 256;
        QByteArray& password = passwords[backend == tarvesk::TBackend::Access ? 0 : 1];
        password = ReadBack(backend);
        FUZZ_CHECK(!password.contains('\0'));
        const int length = start < bytes.size() ? static_cast<unsigned char>(bytes[start]) : 0;
        FUZZ_CHECK(password.size() <= (length + 7) / 8 * 8);
        // Passwords longer than 248 bytes do not fit a record.
        if (password.size() > 248)
            password.truncate(248);
    }

    {
        tarvesk::TPasswordStore store = tarvesk::TPasswordStore::Create(StoreName());
        tarvesk::WritePasswordRecord(store, tarvesk::EncodePassword(passwords[0], KeyName()));
        tarvesk::WritePasswordRecord(store, tarvesk::EncodePassword(passwords[1], KeyName()));
        store.Close();
    }
    FUZZ_CHECK(QFileInfo(StoreName()).size() == 512);
    FUZZ_CHECK(ReadBack(tarvesk::TBackend::Access) == passwords[0]);
    FUZZ_CHECK(ReadBack(tarvesk::TBackend::MySQL) == passwords[1]);
    return 0;
}
