// The info window: credits, release, the dictionary data's origin and the licence.
#pragma once

#include <QLabel>
#include <QPlainTextEdit>
#include <QStringList>
#include <QWidget>

namespace tarvesk {

class TfrmInfo final : public QWidget {
    Q_OBJECT
public:
    explicit TfrmInfo(QWidget* parent = nullptr);

    QLabel* Label1;
    QPlainTextEdit* Memo1;

    // The info text, one entry a line.
    static QStringList InfoLines();

private:
    void FormCreate();
};

extern TfrmInfo* frmInfo;

} // namespace tarvesk
