// The full-size dictionaries of the shared fixtures, unpacked once into a benchmark's scratch
// folder.
#pragma once

#include "core/Errors.h"

#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QString>
#include <cstdio>

namespace tarvesk::bench {

// Unpacks gz into target unless target is there; a half-written file never takes its name.
inline void Unpack(const QString& gz, const QString& target) {
    if (QFileInfo::exists(target))
        return;
    QProcess gzip;
    gzip.setStandardOutputFile(target + QStringLiteral(".part"));
    gzip.start(QStringLiteral("gzip"), {QStringLiteral("-dc"), gz});
    if (!gzip.waitForFinished(-1) || gzip.exitStatus() != QProcess::NormalExit ||
        gzip.exitCode() != 0)
        throw Exception(QStringLiteral("cannot unpack %1").arg(gz));
    if (!QFile::rename(target + QStringLiteral(".part"), target))
        throw Exception(QStringLiteral("cannot rename the unpacked %1").arg(target));
}

// Runs a benchmark's work; an error ends it with "NAME: Class: message" and exit status 1.
template <typename Work> int Run(const char* name, Work work) {
    try {
        return work();
    } catch (const Exception& error) {
        std::fprintf(stderr, "%s: %s: %s\n", name, qPrintable(error.ClassName()),
                     qPrintable(error.Message()));
        return 1;
    }
}

} // namespace tarvesk::bench
