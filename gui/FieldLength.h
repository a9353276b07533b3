// Keeps text fields to a length: a text pasted or dropped into one goes in as far as it fits, and
// how much of it was dropped is kept for the field's next key release to say, or, when no key
// release follows (the mouse's middle button, a drop), said at once.
#pragma once

#include <QHash>
#include <QObject>
#include <functional>
#include <initializer_list>

class QLineEdit;

namespace tarvesk {

class TFieldLength final : public QObject {
    Q_OBJECT
public:
    // Says at once how many characters an insertion by the mouse dropped.
    using Tell = std::function<void(qsizetype dropped)>;

    // Gives each field the length and watches it; the fields must live as long as `parent`.
    TFieldLength(QObject& parent, std::initializer_list<QLineEdit*> fields, int maxLength,
                 Tell tell);

    // The characters the field had no room for at its last insertion by a key; asking forgets
    // them.
    qsizetype TakeDropped(const QLineEdit& field);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    // `text` is about to be inserted into the field as it is now: by a key over its selection,
    // by the mouse at the caret.
    void Inserting(QLineEdit& field, const QString& text, bool byKey);

    Tell tell_;
    QHash<const QObject*, qsizetype> dropped_;
};

} // namespace tarvesk
