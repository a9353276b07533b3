// intern.data: the two database passwords, enciphered with the installation's CipherKey.
#pragma once

#include <QByteArray>
#include <QString>
#include <memory>

namespace tarvesk {

enum class TBackend { Access, MySQL };

// The installation's key text, read from its file (cipher.key beside settings.ini) at each use;
// one line end at its end is not part of it. Raises EFOpenError when the file is missing ("Datei
// nicht gefunden: " and the full path) or unreadable.
QByteArray CipherKey(const QString& KeyFile);

// Passwords here are their Windows-1252 bytes, enciphered with the key in KeyFile.
QByteArray EncodePassword(const QByteArray& Password, const QString& KeyFile);
QByteArray DecodePassword(const QByteArray& Stored, const QString& KeyFile);

// The store, open for reading or writing with no sharing: while one holds it, no other opening
// succeeds. Closed by Close() or at destruction.
//
// A store made by Create collects its records beside the old file, which stays in place until
// Close() renames the new one over it: a crash, a full disk or an error in the middle of a save
// leaves the old file whole. Destroying such a store without Close() discards its records.
class TPasswordStore {
public:
    // Creates the file anew (EFCreateError "Datei "%s" kann nicht erstellt werden. %s", the
    // full path and the system's reason); mode 0600.
    static TPasswordStore Create(const QString& fileName);
    // Opens it for reading (EFOpenError with the full path and the system's reason).
    static TPasswordStore OpenRead(const QString& fileName);

    TPasswordStore(TPasswordStore&& other) noexcept;
    TPasswordStore& operator=(TPasswordStore&& other) noexcept;
    ~TPasswordStore();

    // Puts a created store's records in place (EInOutError when that fails) and closes it.
    void Close();
    bool IsOpen() const;

private:
    friend void WritePasswordRecord(TPasswordStore& Store, const QByteArray& Stored);
    friend QByteArray ReadStoredPassword(TPasswordStore& Store, TBackend Backend,
                                         const QString& KeyFile);
    struct Impl;
    explicit TPasswordStore(std::unique_ptr<Impl> impl);
    std::unique_ptr<Impl> impl_;
};

// Appends one 256-byte record; raises EInOutError when the write fails.
void WritePasswordRecord(TPasswordStore& Store, const QByteArray& Stored);
// The deciphered password of that back end; bytes beyond the file's end count as zero.
QByteArray ReadStoredPassword(TPasswordStore& Store, TBackend Backend, const QString& KeyFile);

} // namespace tarvesk
