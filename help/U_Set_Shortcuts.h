// The list of the settings window's keys.
#pragma once

#include <QPlainTextEdit>
#include <QStringList>
#include <QWidget>

namespace tarvesk {

class TfrmSetShort final : public QWidget {
    Q_OBJECT
public:
    explicit TfrmSetShort(QWidget* parent = nullptr);

    QPlainTextEdit* Memo1;

    // The fixed list, one entry a line.
    static QStringList ListLines();

private:
    void FormCreate();
};

extern TfrmSetShort* frmSetShort;

} // namespace tarvesk
