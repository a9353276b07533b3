// The program's own entry, watched from inside: each time a looked-up word stands in the field
// that holds the window's focus, with its answer in the row's list, it prints
//   shown word=WORD t_ns=T
// and once that window is also the active one, with the keyboard focus in that field,
//   answered word=WORD t_ns=T
// and each time an answer is handed to the screen reader
//   announced word=WORD t_ns=T
// (T: the wall clock in nanoseconds, to compare with the moment the bench ran the later start).
// With TARVESK_BENCH_ONCE=1 it then closes the window once the answer is announced, which ends
// the run as a user's closing does. It takes the program's own arguments; outside-bench.sh runs it
// from a copy in the installation's folder.
#include "app/ApplicationEntry.h"
#include "app/U_Main.h"

#include <QAbstractEventDispatcher>
#include <QApplication>
#include <QMetaObject>
#include <chrono>
#include <cstdio>

namespace {

void Print(const char* what, const QString& word) {
    const auto now = std::chrono::system_clock::now().time_since_epoch();
    std::printf(
        "%s word=%s t_ns=%lld\n", what, qPrintable(word),
        static_cast<long long>(std::chrono::duration_cast<std::chrono::nanoseconds>(now).count()));
    std::fflush(stdout);
}

} // namespace

int main(int argc, char** argv) {
    const bool once = qEnvironmentVariable("TARVESK_BENCH_ONCE") == u"1";
    QString lastShown;
    QString lastAnswered;
    return tarvesk::RunApplication(argc, argv, [&] {
        tarvesk::TfrmWort* form = tarvesk::frmWort;
        // The answer begins with the word it answers.
        QObject::connect(form->Announcement, &tarvesk::TAnnouncement::Announced, form,
                         [once, form](const QString& text) {
                             Print("announced", text.section(QStringLiteral(": "), 0, 0));
                             if (once)
                                 QMetaObject::invokeMethod(form, &QWidget::close,
                                                           Qt::QueuedConnection);
                         });
        QObject::connect(QAbstractEventDispatcher::instance(),
                         &QAbstractEventDispatcher::aboutToBlock, form, [&, form] {
                             const QWidget* focus = form->focusWidget();
                             const tarvesk::TMemo* memo = focus == form->edtEng   ? form->mmoEng
                                                          : focus == form->edtDeu ? form->mmoDeu
                                                                                  : nullptr;
                             if (!memo || memo->Lines().isEmpty())
                                 return;
                             const QString word = static_cast<const QLineEdit*>(focus)->text();
                             const QString shown = word + u'|' + memo->Lines().first();
                             if (word.isEmpty())
                                 return;
                             if (shown != lastShown) {
                                 lastShown = shown;
                                 Print("shown", word);
                             }
                             if (shown != lastAnswered && form->isActiveWindow() &&
                                 QApplication::focusWidget() == focus) {
                                 lastAnswered = shown;
                                 Print("answered", word);
                             }
                         });
    });
}
