// Routes the key events of the main window's lookup fields: it settles each key's lookup before
// the next key changes the field (TFieldKeys), lets a letter typed over the selected completion
// move the selection on, and hands a key that arrives after the focus moved to where the focus
// now is.
#pragma once

#include "gui/Keys.h"
#include "lookup/FieldKeys.h"

#include <QLineEdit>
#include <QObject>
#include <QPointer>
#include <cstdint>
#include <functional>
#include <initializer_list>
#include <map>

class QKeyEvent;

namespace tarvesk {

class TFieldKeyRouter final : public QObject {
    Q_OBJECT
public:
    // The lookup of a key released in `field`: runs on the key's release, or on the next press
    // when the key is still down.
    using KeyUp = std::function<void(QLineEdit& field, std::uint16_t key, TShiftState shift)>;
    // A key pressed in a field: typing goes on. `writes`: the key writes or deletes text, as
    // against one that moves the caret, holds a modifier or gives a command.
    using KeyDown = std::function<void(bool writes)>;

    // Watches the fields of `form`, which must outlive the router.
    TFieldKeyRouter(QWidget& form, std::initializer_list<QLineEdit*> fields, KeyUp keyUp,
                    KeyDown keyDown);

    // Whether the last key in `field` was a letter typed over its completion; asking forgets it.
    bool TakeTypedOver(const QLineEdit& field);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    // A letter typed that the field's selected completion begins with: the selection moves on
    // past it, and nothing is deleted and typed again. True when the key was taken so.
    bool TypeOver(QLineEdit& edit, const QKeyEvent& key);

    QWidget& form_;
    KeyUp keyUp_;
    KeyDown keyDown_;
    // The keys down in each field.
    std::map<QObject*, TFieldKeys> fieldKeys_;
    // The field whose last key was typed over its completion.
    QPointer<QLineEdit> typedOver_;
};

} // namespace tarvesk
