// What a start of the program asks for: a word to look up, the selection or the clipboard, or
// only the window. As the command line gives it, and as it travels from a later start to the
// program that runs for the settings folder: a small versioned message of bounded length, read
// field by field, that is refused whole when anything in it is not as written here.
#pragma once

#include "lookup/OutsideText.h"

#include <QByteArray>
#include <QString>
#include <QStringList>
#include <variant>
#include <vector>

namespace tarvesk {

enum class TOutsideSource {
    Window,    // no word: the window comes to the front
    Words,     // the words of the command line
    Selection, // the primary selection, else the clipboard
    Clipboard  // the clipboard alone
};

struct TOutsideRequest {
    TOutsideSource Source = TOutsideSource::Window;
    TOutsideLanguage Language = TOutsideLanguage::Choose;
    // Words: the text as cleaned (CleanOutsideText), or why there is none.
    TOutsideText Text = TOutsideRefusal::Empty;
    // The launcher's activation token (X11 startup notification, Wayland xdg-activation): with it
    // the desktop lets the window take the focus.
    QByteArray ActivationToken;
    bool operator==(const TOutsideRequest&) const = default;
};

// What the command line asks for.
struct TShowHelp {};
struct TShowVersion {};
struct TBadCommandLine {
    QString Message;
};
using TCommandLine = std::variant<TOutsideRequest, TShowHelp, TShowVersion, TBadCommandLine>;

// The arguments after the program's name, as the bytes the shell passed. Words are joined by
// blanks; "--" ends the options. The activation token is not read here.
TCommandLine ParseCommandLine(const std::vector<QByteArray>& arguments);

// The text of --help.
QString UsageText();

// The message a later start sends, and the running program's answer.
QByteArray EncodeRequest(const TOutsideRequest& request);

// A message that is not whole yet.
struct TIncomplete {};
// A message that can never be read: the reason, for the log.
struct TMalformed {
    QString Reason;
};
using TDecoded = std::variant<TOutsideRequest, TIncomplete, TMalformed>;

// Reads the message at the start of `received`: incomplete while it may still grow into a
// message, malformed as soon as it cannot.
TDecoded DecodeRequest(const QByteArray& received);

// The longest message, header included.
inline constexpr qsizetype kRequestMaxBytes = 4096;

// The answers: the request was carried out, or refused.
QByteArray AcceptedAnswer();
QByteArray RefusedAnswer(const QString& reason);
// Whether the answer at the start of `received` is whole; then whether it accepts.
bool AnswerComplete(const QByteArray& received);
bool AnswerAccepts(const QByteArray& received);

} // namespace tarvesk
