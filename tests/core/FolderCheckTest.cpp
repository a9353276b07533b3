// The check of the user's settings folder beyond what the first start's tests show: the folders
// above it, each kind of entry in it, a link to it, and the portable files one by one. Files of
// another user need root to be made; those cases skip without it.
#include "core/FolderCheck.h"
#include "tests/support/FileTestSupport.h"

#include <QDir>
#include <QFileInfo>
#include <QTemporaryDir>
#include <cctype>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

namespace tarvesk {
namespace {

using testing::kNobody;
using testing::ModeOf;
using testing::PutFileBytes;

// What the check says of the folder; empty when it takes it.
QString Refusal(const QString& folder) {
    try {
        SecureUserFolder(folder);
    } catch (const EFolderRefused& error) {
        return error.Message();
    }
    return {};
}

QString Refusal(const QStringList& files) {
    try {
        CheckOwnFiles(files);
    } catch (const EFolderRefused& error) {
        return error.Message();
    }
    return {};
}

bool GiveToNobody(const QString& path) {
    return ::lchown(QFile::encodeName(path).constData(), kNobody, kNobody) == 0;
}

bool SetMode(const QString& path, mode_t mode) {
    return ::chmod(QFile::encodeName(path).constData(), mode) == 0;
}

// An entry of the user's folder: how it is made, and the start of what the refusal says after
// its path (empty: taken).
struct EntryCase {
    const char* name;
    bool needsRoot;
    const char* reason;
};

class FolderEntry : public ::testing::TestWithParam<EntryCase> {};

TEST_P(FolderEntry, IsTakenOnlyWhenNoOneElseControlsIt) {
    const EntryCase& c = GetParam();
    if (c.needsRoot && ::geteuid() != 0)
        GTEST_SKIP() << "making a file of another user needs root";
    QTemporaryDir dir;
    QTemporaryDir elsewhere;
    const QString folder = dir.filePath(QStringLiteral("tarvesk"));
    ASSERT_TRUE(QDir().mkdir(folder));
    const QString entry = folder + QStringLiteral("/entry");
    const QString target = elsewhere.filePath(QStringLiteral("target"));
    const QString kind = QString::fromLatin1(c.name);
    if (kind == u"own file 0644") {
        PutFileBytes(entry, "x");
        ASSERT_TRUE(SetMode(entry, 0644));
    } else if (kind == u"file the group may write") {
        PutFileBytes(entry, "x");
        ASSERT_TRUE(SetMode(entry, 0664));
    } else if (kind == u"folder anyone may write") {
        ASSERT_TRUE(QDir().mkdir(entry));
        ASSERT_TRUE(SetMode(entry, 0777));
    } else if (kind == u"file of another user") {
        PutFileBytes(entry, "x");
        ASSERT_TRUE(GiveToNobody(entry));
    } else if (kind == u"link to an own file") {
        PutFileBytes(target, "x");
        ASSERT_TRUE(SetMode(target, 0600));
        ASSERT_TRUE(QFile::link(target, entry));
    } else if (kind == u"link to another user's file") {
        PutFileBytes(target, "x");
        ASSERT_TRUE(GiveToNobody(target));
        ASSERT_TRUE(QFile::link(target, entry));
    } else if (kind == u"dangling link") {
        // Whoever makes its target decides what it holds.
        ASSERT_TRUE(QFile::link(target, entry));
    }
    const QString refusal = Refusal(folder);
    if (*c.reason == '\0')
        EXPECT_EQ(refusal, QString());
    else
        EXPECT_TRUE(refusal.startsWith(entry + u' ' + QString::fromUtf8(c.reason)))
            << refusal.toStdString();
}

INSTANTIATE_TEST_SUITE_P(
    Entries, FolderEntry,
    ::testing::Values(EntryCase{"own file 0644", false, ""},
                      EntryCase{"file the group may write", false,
                                "kann auch von anderen Benutzern geändert werden (Modus 0664)"},
                      EntryCase{"folder anyone may write", false,
                                "kann auch von anderen Benutzern geändert werden (Modus 0777)"},
                      EntryCase{"file of another user", true, "gehört dem Benutzer nobody"},
                      EntryCase{"link to an own file", false, ""},
                      EntryCase{"link to another user's file", true, "gehört dem Benutzer nobody"},
                      EntryCase{"dangling link", false,
                                "kann auch von anderen Benutzern geändert werden (Modus 0777)"}),
    [](const ::testing::TestParamInfo<EntryCase>& info) {
        std::string name;
        for (const char* c = info.param.name; *c; ++c)
            if (std::isalnum(static_cast<unsigned char>(*c)))
                name += *c;
        return name;
    });

// Whoever may rename a folder above can put another in its place; the sticky bit, as on /tmp,
// keeps others from the names that are not theirs.
TEST(FolderCheck, TheFoldersAboveMustBeTheUsersOrRootsAlone) {
    QTemporaryDir dir;
    const QString parent = dir.filePath(QStringLiteral("oben"));
    const QString folder = parent + QStringLiteral("/tarvesk");
    ASSERT_TRUE(QDir().mkpath(folder));

    ASSERT_TRUE(SetMode(parent, 0777));
    EXPECT_TRUE(Refusal(folder).startsWith(
        parent + QStringLiteral(" kann auch von anderen Benutzern geändert werden (Modus 0777)")))
        << Refusal(folder).toStdString();
    ASSERT_TRUE(SetMode(parent, 01777));
    EXPECT_EQ(Refusal(folder), QString());

    if (::geteuid() != 0)
        GTEST_SKIP() << "a folder of another user needs root";
    ASSERT_TRUE(SetMode(parent, 0755));
    ASSERT_TRUE(GiveToNobody(parent));
    EXPECT_TRUE(Refusal(folder).startsWith(parent + QStringLiteral(" gehört dem Benutzer nobody")))
        << Refusal(folder).toStdString();
}

// A link to the user's own folder is followed: the folder it names is closed to others.
TEST(FolderCheck, ALinkToTheUsersOwnFolderIsFollowed) {
    QTemporaryDir dir;
    const QString real = dir.filePath(QStringLiteral("echt"));
    const QString link = dir.filePath(QStringLiteral("tarvesk"));
    ASSERT_TRUE(QDir().mkdir(real));
    ASSERT_TRUE(SetMode(real, 0755));
    ASSERT_TRUE(QFile::link(real, link));
    EXPECT_EQ(Refusal(link), QString());
    EXPECT_EQ(ModeOf(real), mode_t(0700));
    EXPECT_TRUE(QFileInfo(link).isSymLink());
}

TEST(FolderCheck, AFolderThatCannotBeOpenedIsNamed) {
    QTemporaryDir dir;
    const QString missing = dir.filePath(QStringLiteral("fehlt"));
    EXPECT_TRUE(
        Refusal(missing).startsWith(missing + QStringLiteral(" kann nicht geprüft werden: ")))
        << Refusal(missing).toStdString();
}

// The portable files: a missing one is no one's, the others each on their own.
TEST(FolderCheck, ThePortableFilesOneByOne) {
    QTemporaryDir dir;
    const QString settings = dir.filePath(QStringLiteral("settings.ini"));
    const QString key = dir.filePath(QStringLiteral("cipher.key"));
    const QString store = dir.filePath(QStringLiteral("intern.data"));
    PutFileBytes(settings, "[Database]\r\n");
    PutFileBytes(key, "schluessel");
    EXPECT_EQ(Refusal(QStringList{settings, key, store}), QString());

    ASSERT_TRUE(SetMode(key, 0620));
    EXPECT_TRUE(Refusal(QStringList{settings, key, store})
                    .startsWith(key + QStringLiteral(" kann auch von anderen Benutzern geändert "
                                                     "werden (Modus 0620)")));
    ASSERT_TRUE(SetMode(key, 0600));
    if (::geteuid() != 0)
        GTEST_SKIP() << "a file of another user needs root";
    PutFileBytes(store, "");
    ASSERT_TRUE(GiveToNobody(store));
    EXPECT_TRUE(Refusal(QStringList{settings, key, store})
                    .startsWith(store + QStringLiteral(" gehört dem Benutzer nobody")));
}

} // namespace
} // namespace tarvesk
