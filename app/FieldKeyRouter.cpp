/*
 * Filters the key and focus events of the watched fields: each press first reports whether it
 * writes, then lets the field's TFieldKeys settle earlier keys, running the key-up lookup for
 * each, before the edit sees the new key. A letter matching the selected completion is taken here,
 * and a key arriving after a settled lookup moved the focus is resent to the new focus.
 */
#include "FieldKeyRouter.h"

#include <QApplication>
#include <QKeyEvent>
#include <memory>

namespace tarvesk {

namespace {

bool Writes(const QKeyEvent& key) {
    if (key.key() == Qt::Key_Backspace || key.key() == Qt::Key_Delete)
        return true;
    const QString typed = key.text();
    const auto held = key.modifiers() & (Qt::ControlModifier | Qt::AltModifier);
    // Ctrl or Alt alone make a command; both together are AltGr, which types.
    const bool command = held == Qt::ControlModifier || held == Qt::AltModifier;
    // AltGr sends Ctrl and Alt together, so a character typed with it still writes; Ctrl alone
    // makes a command.
    return !command && !typed.isEmpty() && typed.at(0).isPrint();
}

} // namespace

TFieldKeyRouter::TFieldKeyRouter(QWidget& form, std::initializer_list<QLineEdit*> fields,
                                 KeyUp keyUp, KeyDown keyDown)
    : QObject(&form), form_(form), keyUp_(std::move(keyUp)), keyDown_(std::move(keyDown)) {
    for (QLineEdit* field : fields) {
        // Creates the field's empty key state; eventFilter ignores any object without an entry.
        fieldKeys_[field];
        field->installEventFilter(this);
    }
}

bool TFieldKeyRouter::TakeTypedOver(const QLineEdit& field) {
    const bool typedOver = typedOver_ == &field;
    typedOver_ = nullptr;
    return typedOver;
}

bool TFieldKeyRouter::eventFilter(QObject* watched, QEvent* event) {
    const auto type = event->type();
    const auto field = fieldKeys_.find(watched);
    if (field == fieldKeys_.end())
        return false;
    if (type == QEvent::FocusOut) {
        field->second.Forget();
        return false;
    }
    if (type != QEvent::KeyPress && type != QEvent::KeyRelease)
        return false;
    auto& edit = *static_cast<QLineEdit*>(watched);
    auto* key = static_cast<QKeyEvent*>(event);
    // A key is known by its native scan code, or by its Qt key code where the platform gives none.
    const TFieldKeys::Key pressed{key->nativeScanCode() ? key->nativeScanCode()
                                                        : static_cast<std::uint32_t>(key->key()),
                                  VirtualKey(*key), IsModifierKey(key->key())};
    const auto shift = ShiftStateOf(*key);
    if (type == QEvent::KeyRelease) {
        if (const auto code = field->second.Released(pressed, key->isAutoRepeat()))
            keyUp_(edit, *code, shift);
        return false;
    }
    keyDown_(Writes(*key));
    const auto settled = field->second.Pressed(pressed, key->isAutoRepeat());
    for (const std::uint16_t code : settled)
        keyUp_(edit, code, shift);
    // Typing over is tried only when no earlier key settled on this press.
    if (settled.empty() && TypeOver(edit, *key))
        return true;
    // A settled Up or Down moved on: the new key belongs where the focus now is, as it would
    // have had the keys come one at a time.
    QWidget* focus = QApplication::focusWidget();
    if (!settled.empty() && !edit.hasFocus() && focus && focus->window() == &form_) {
        const std::unique_ptr<QKeyEvent> moved(key->clone());
        QCoreApplication::sendEvent(focus, moved.get());
        return true;
    }
    return false;
}

bool TFieldKeyRouter::TypeOver(QLineEdit& edit, const QKeyEvent& key) {
    const QString typed = key.text();
    if (edit.isReadOnly() || typed.isEmpty() || !typed.at(0).isPrint() || !edit.hasSelectedText())
        return false;
    const int start = edit.selectionStart();
    const int end = start + static_cast<int>(edit.selectedText().size());
    // Example: text "Haus" with "aus" selected from 1; typing "a" selects "us" from 2, while
    // typing "s" is left to the edit.
    if (end != edit.text().size() || !edit.selectedText().startsWith(typed))
        return false;
    // What typing it would have left, with the rest of the completion still selected behind it.
    const int typedEnd = start + static_cast<int>(typed.size());
    if (typedEnd < end)
        edit.setSelection(typedEnd, end - typedEnd);
    else
        edit.setCursorPosition(typedEnd);
    typedOver_ = &edit;
    // Returning true keeps the key from the edit, which would otherwise replace the selection with
    // it.
    return true;
}

} // namespace tarvesk
