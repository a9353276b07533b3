// The list of the main window's keys.
#pragma once

#include <QPlainTextEdit>
#include <QStringList>
#include <QWidget>

namespace tarvesk {

class TfrmShort final : public QWidget {
    Q_OBJECT
public:
    explicit TfrmShort(QWidget* parent = nullptr);

    QPlainTextEdit* Memo1;

    // The fixed list, one entry a line.
    static QStringList ListLines();

private:
    void FormCreate();
};

extern TfrmShort* frmShort;

} // namespace tarvesk
