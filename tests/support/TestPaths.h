// Where the tests find their data.
#pragma once

#include <QString>

namespace tarvesk::testing {

// The project's tests/data folder, with a trailing separator.
inline QString TestDataDir() {
    return QStringLiteral(TARVESK_TEST_DATA_DIR "/");
}

} // namespace tarvesk::testing
