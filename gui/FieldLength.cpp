#include "FieldLength.h"

#include <QClipboard>
#include <QDropEvent>
#include <QGuiApplication>
#include <QKeyEvent>
#include <QLineEdit>
#include <QMimeData>
#include <QMouseEvent>

namespace tarvesk {

TFieldLength::TFieldLength(QObject& parent, std::initializer_list<QLineEdit*> fields, int maxLength,
                           Tell tell)
    : QObject(&parent), tell_(std::move(tell)) {
    for (QLineEdit* field : fields) {
        // The field itself cuts whatever comes in, before it lays out or reports the text: a
        // pasted book would keep it and a screen reader busy for minutes.
        field->setMaxLength(maxLength);
        field->installEventFilter(this);
        dropped_.insert(field, 0);
    }
}

qsizetype TFieldLength::TakeDropped(const QLineEdit& field) {
    const auto found = dropped_.find(&field);
    return found == dropped_.end() ? 0 : std::exchange(*found, 0);
}

void TFieldLength::Inserting(QLineEdit& field, const QString& text, bool byKey) {
    // A paste takes out the selection first, a drop only moves the caret; then the field takes
    // as much as its length leaves room for.
    const qsizetype replaced = byKey ? field.selectedText().size() : 0;
    const qsizetype room = field.maxLength() - (field.text().size() - replaced);
    const qsizetype dropped = std::max<qsizetype>(0, text.size() - room);
    if (byKey) {
        dropped_[&field] = dropped;
        return;
    }
    if (dropped > 0 && tell_)
        tell_(dropped);
}

bool TFieldLength::eventFilter(QObject* watched, QEvent* event) {
    auto* field = qobject_cast<QLineEdit*>(watched);
    if (!field || !dropped_.contains(field) || field->isReadOnly() || !field->isEnabled())
        return false;
    QClipboard* clipboard = QGuiApplication::clipboard();
    switch (event->type()) {
    case QEvent::KeyPress:
        if (static_cast<QKeyEvent*>(event)->matches(QKeySequence::Paste))
            Inserting(*field, clipboard->text(QClipboard::Clipboard), true);
        break;
    case QEvent::MouseButtonRelease:
        // The X11 way: the middle button pastes the selection of any program.
        if (static_cast<QMouseEvent*>(event)->button() == Qt::MiddleButton &&
            clipboard->supportsSelection())
            Inserting(*field, clipboard->text(QClipboard::Selection), false);
        break;
    case QEvent::Drop: {
        const auto* drop = static_cast<QDropEvent*>(event);
        // Text moved within the field takes no more room than it did.
        if (drop->source() != field && drop->mimeData() && drop->mimeData()->hasText())
            Inserting(*field, drop->mimeData()->text(), false);
        break;
    }
    default:
        break;
    }
    return false;
}

} // namespace tarvesk
