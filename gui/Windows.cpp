/*
 * Shows windows and turns captions that carry "&" access markers into rich text or plain text.
 */
#include "Windows.h"

#include <QWidget>

namespace tarvesk {

void ShowWindow(QWidget* window) {
    if (!window)
        return;
    if (window->isMinimized())
        window->showNormal();
    else
        window->show();
    window->raise();
    window->activateWindow();
}

QString CaptionHtml(const QString& caption) {
    QString html;
    for (qsizetype i = 0; i < caption.size(); ++i) {
        QChar c = caption.at(i);
        // A lone "&" at the end is kept and escaped. For example, "Save && &Close" gives "Save
        // &amp; <u>C</u>lose".
        if (c == u'&' && i + 1 < caption.size()) {
            c = caption.at(++i);
            if (c != u'&') {
                html += QStringLiteral("<u>") + QString(c).toHtmlEscaped() + QStringLiteral("</u>");
                continue;
            }
        }
        html += QString(c).toHtmlEscaped();
    }
    return html;
}

QString ShownCaption(const QString& caption) {
    QString shown;
    for (qsizetype i = 0; i < caption.size(); ++i) {
        // The marker is skipped and the next character is kept, so "&&" gives one "&" and "&File"
        // gives "File".
        if (caption.at(i) == u'&' && i + 1 < caption.size())
            ++i;
        shown += caption.at(i);
    }
    return shown;
}

} // namespace tarvesk
