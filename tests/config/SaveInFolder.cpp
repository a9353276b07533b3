// One save of the settings window in the folder given, which is both the executable's folder and
// the working directory: the fields as shown, with the two passwords given. The settings tests
// run it under strace to cut the save short at each rename.
//   config_save_in_folder FOLDER ACCESS-PASSWORD MYSQL-PASSWORD
#include "config/U_Set.h"
#include "speech/Speech.h"
#include "tests/support/ScriptedDialogs.h"

#include <QApplication>
#include <QDir>
#include <cstdio>

namespace {

class SilentEngine final : public tarvesk::ISpeechEngine {
public:
    void Speak(const QString&) override {}
    void SetRate(std::int32_t) override {}
    QStringList VoiceDescriptions() override { return {QStringLiteral("German")}; }
    void SelectVoice(int) override {}
};

} // namespace

int main(int argc, char** argv) {
    QApplication application(argc, argv);
    if (argc != 4) {
        std::fputs("usage: config_save_in_folder FOLDER ACCESS-PASSWORD MYSQL-PASSWORD\n", stderr);
        return 2;
    }
    const QString folder = QString::fromLocal8Bit(argv[1]);
    QDir::setCurrent(folder);
    tarvesk::testing::ScriptedDialogs dialogs;
    const tarvesk::TEnvironment environment = dialogs.Environment(folder);
    tarvesk::TSpeechVoice voice = dialogs.Voice();
    voice.Assign(std::make_unique<SilentEngine>());
    try {
        tarvesk::TfrmSet form(environment, voice);
        form.FormShow();
        form.edtPWACCESS->setText(QString::fromLocal8Bit(argv[2]));
        form.edtPWSQL->setText(QString::fromLocal8Bit(argv[3]));
        form.Button1Click();
    } catch (const tarvesk::Exception& error) {
        std::fprintf(stderr, "%s: %s\n", qPrintable(error.ClassName()),
                     qPrintable(error.Message()));
        return 1;
    }
    return 0;
}
