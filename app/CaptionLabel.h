// A row's caption in the main window.
#pragma once

#include <QLabel>
#include <QString>

namespace tarvesk {

// A label whose caption marks its access letter with "&"; the letter shows underlined. It is
// bound to no control: the window's key handler makes the jump.
class TCaptionLabel final : public QLabel {
    Q_OBJECT
public:
    TCaptionLabel(const QString& caption, QWidget* parent);
    const QString& Caption() const { return caption_; }
    // The caption as shown, without the marker.
    QString ShownText() const;

private:
    QString caption_;
};

} // namespace tarvesk
