// The voice list read from the service's reply to LIST SYNTHESIS_VOICES, on lines as
// speech-dispatcher sends them for espeak-ng's voices, and the module list of LIST OUTPUT_MODULES.
#include "speech/SpeechDispatcherEngine.h"

#include <gtest/gtest.h>

#include <string_view>

namespace tarvesk {
namespace {

using namespace std::string_view_literals;

// The reply is a run of "249-" lines, each a name, a language and a variant split by tabs, closed
// by a "249 " status line. Each voice line gives one entry in both lists, in the reply's order,
// and a repeated voice is kept twice.
TEST(SpeechDispatcherVoiceList, EachLineGivesTheNameAndItsDescriptionInTheServicesOrder) {
    const auto list = SpeechDispatcherEngine::ParseVoiceList(
        "249-Afrikaans\taf\tnone\r\n"
        "249-M\xc4\x81ori+Adam\tmi\tAdam\r\n"
        "249-Chinese (Cantonese, latin as Jyutping)+male8\tyue\tmale8\r\n"
        "249-Afrikaans\taf\tnone\r\n"
        "249- Spaced \t de \tnone\r\n"
        "249-Blank\t \tnone\r\n"
        "249-Bare\r\n"
        "249 OK VOICE LIST SENT\r\n"sv);

    // Only the language is trimmed. " Spaced " with " de " becomes " Spaced  (de)", with the
    // name's own spaces kept. A blank language, or a line with no tab at all, gives the name alone
    // with no parentheses.
    const QStringList descriptions{
        QStringLiteral("Afrikaans (af)"),
        QString::fromUtf8("M\xc4\x81ori+Adam (mi)"),
        QStringLiteral("Chinese (Cantonese, latin as Jyutping)+male8 (yue)"),
        QStringLiteral("Afrikaans (af)"),
        QStringLiteral(" Spaced  (de)"),
        QStringLiteral("Blank"),
        QStringLiteral("Bare")};
    // The descriptions are decoded from UTF-8, so the multi-byte name compares equal to its
    // QString form.
    EXPECT_EQ(list.descriptions, descriptions);
    // The names go back to the service byte for byte.
    const std::vector<QByteArray> names{
        "Afrikaans", "M\xc4\x81ori+Adam", "Chinese (Cantonese, latin as Jyutping)+male8",
        "Afrikaans", " Spaced ",          "Blank",
        "Bare"};
    // The names stay raw and untrimmed, so that a later selection sends exactly what the service
    // listed.
    EXPECT_EQ(list.names, names);
}

TEST(SpeechDispatcherVoiceList, AServiceWithoutVoicesGivesAnEmptyList) {
    // A reply holding only the closing status line is a valid empty list, not an error.
    const auto list = SpeechDispatcherEngine::ParseVoiceList("249 OK VOICE LIST SENT\r\n"sv);
    EXPECT_TRUE(list.descriptions.isEmpty());
    EXPECT_TRUE(list.names.empty());
}

// Three ways to fail: a status other than 249, a line that is neither "249-" nor "249 ", and a
// reply without its closing line. Each raises ESpeechError with "Speech Dispatcher: " before the
// service's line or the parser's own text.
TEST(SpeechDispatcherVoiceList, AnErrorOrABrokenReplyRaisesWithTheServicesText) {
    const struct {
        std::string_view reply;
        QString message;
    } cases[] = {
        {"409 ERR CANT REPORT VOICES\r\n"sv,
         QStringLiteral("Speech Dispatcher: 409 ERR CANT REPORT VOICES")},
        {"249-Anna\tde\tnone\r\n249garbled\r\n249 OK VOICE LIST SENT\r\n"sv,
         QStringLiteral(
             "Speech Dispatcher: unerwartete Zeile in der Liste der Stimmen: 249garbled")},
        {"249-Anna\tde\tnone\r\n"sv,
         QStringLiteral("Speech Dispatcher: die Liste der Stimmen endet unvollständig.")},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.reply));
        try {
            SpeechDispatcherEngine::ParseVoiceList(c.reply);
            // Reached only if parsing returned, which counts as a failure of the case.
            ADD_FAILURE() << "no error raised";
        } catch (const ESpeechError& error) {
            EXPECT_EQ(error.Message(), c.message);
        }
    }
}

// Module lists follow the same pattern with code 250 and one name per line, and a missing closing
// line raises too.
TEST(SpeechDispatcherModuleList, TheModulesAreReadAndABrokenListRaises) {
    EXPECT_EQ(SpeechDispatcherEngine::ParseModuleList(
                  "250-espeak-ng\r\n250-dummy\r\n250 OK MODULE LIST SENT\r\n"sv),
              (QStringList{QStringLiteral("espeak-ng"), QStringLiteral("dummy")}));
    EXPECT_TRUE(SpeechDispatcherEngine::ParseModuleList("250 OK MODULE LIST SENT\r\n"sv).isEmpty());
    try {
        SpeechDispatcherEngine::ParseModuleList("250-dummy\r\n"sv);
        ADD_FAILURE() << "no error raised";
    } catch (const ESpeechError& error) {
        EXPECT_EQ(error.Message(),
                  QStringLiteral("Speech Dispatcher: die Liste der Ausgabemodule endet "
                                 "unvollständig."));
    }
}

} // namespace
} // namespace tarvesk
