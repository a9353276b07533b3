// intern.data: the two database passwords, enciphered with the installation's CipherKey.
#pragma once

#include <QByteArray>
#include <QString>

namespace tarvesk {

enum class TBackend { Access, MySQL };

// The installation's key text, read from cipher.key beside settings.ini at each use. Raises
// an error when the file is missing or unreadable.
QByteArray CipherKey();
QString CipherKeyFileName();

// Passwords here are their Windows-1252 bytes.
QByteArray EncodePassword(const QByteArray& Password);
QByteArray DecodePassword(const QByteArray& Stored);

// The store, open for reading or writing with no sharing: while one holds it, no other opening
// succeeds. Closed by Close() or at destruction.
class TPasswordStore {
public:
    // Creates the file anew (EFCreateError "Datei "%s" kann nicht erstellt werden. %s").
    static TPasswordStore Create(const QString& fileName);
    // Opens it for reading (EFOpenError with the system's reason).
    static TPasswordStore OpenRead(const QString& fileName);

    TPasswordStore(TPasswordStore&& other) noexcept;
    TPasswordStore& operator=(TPasswordStore&& other) noexcept;
    ~TPasswordStore();

    void Close();
    bool IsOpen() const;

private:
    friend void WritePasswordRecord(TPasswordStore& Store, const QByteArray& Stored);
    friend QByteArray ReadStoredPassword(TPasswordStore& Store, TBackend Backend);
    struct Impl;
    explicit TPasswordStore(Impl* impl);
    Impl* impl_;
};

// Appends one 256-byte record; raises EInOutError when the write fails.
void WritePasswordRecord(TPasswordStore& Store, const QByteArray& Stored);
// The deciphered password of that back end; bytes beyond the file's end count as zero.
QByteArray ReadStoredPassword(TPasswordStore& Store, TBackend Backend);

// The store's name: "intern.data" in the current working directory.
QString PasswordStoreFileName();

} // namespace tarvesk
