/*
 * Shows the caption as rich text through CaptionHtml and keeps the raw caption for measuring its
 * shown text.
 */
#include "CaptionLabel.h"

#include "gui/Windows.h"

namespace tarvesk {

TCaptionLabel::TCaptionLabel(const QString& caption, QWidget* parent)
    : QLabel(parent), caption_(caption) {
    setTextFormat(Qt::RichText);
    setText(CaptionHtml(caption));
}

QString TCaptionLabel::ShownText() const {
    return ShownCaption(caption_);
}

} // namespace tarvesk
