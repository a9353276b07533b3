// The system's reason for a failed call, in German: the user's messages are German sentences,
// and the C library's texts are English wherever no German locale is installed.
#pragma once

#include <QString>

namespace tarvesk::detail {

// The reason for an error number (errno), worded after the German C library; an error number
// without a German text is named by its number.
QString SystemReason(int error);

} // namespace tarvesk::detail
