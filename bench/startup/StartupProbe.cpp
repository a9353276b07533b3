// The program's own start, watched from inside: once the main window is exposed and the event
// loop first waits for input, the window is ready for the first key. Then it prints
//   ready main_ms=X loop_ms=Y
// (from main() to the loop's start, and to the ready moment) and closes the main window, which
// ends the run as a user's closing does. It takes no arguments; startup_bench runs it from a copy
// in each installation's folder.
#include "app/ApplicationEntry.h"
#include "app/U_Main.h"

#include <QAbstractEventDispatcher>
#include <QElapsedTimer>
#include <QMetaObject>
#include <QWindow>
#include <cstdio>

int main(int argc, char** argv) {
    QElapsedTimer sinceMain;
    sinceMain.start();
    qint64 loopMs = -1;
    bool ready = false;
    return tarvesk::RunApplication(argc, argv, [&] {
        loopMs = sinceMain.elapsed();
        tarvesk::TfrmWort* form = tarvesk::frmWort;
        QObject::connect(
            QAbstractEventDispatcher::instance(), &QAbstractEventDispatcher::aboutToBlock, form,
            [&, form] {
                if (ready || !form->windowHandle() || !form->windowHandle()->isExposed())
                    return;
                ready = true;
                std::printf("ready main_ms=%lld loop_ms=%lld\n", static_cast<long long>(loopMs),
                            static_cast<long long>(sinceMain.elapsed()));
                std::fflush(stdout);
                QMetaObject::invokeMethod(form, &QWidget::close, Qt::QueuedConnection);
            });
    });
}
