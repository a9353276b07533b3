// The boxes Qt lays out itself, the message box and the password prompt, on the screen they are
// on. Qt stops a message box's lines at 500 pixels whatever the text's size, and lets a box grow
// past the screen; here the text runs in lines of about 60 characters at every zoom, wraps at
// word boundaries where the screen's usable area is narrower, and scrolls in a view of its own
// where even the whole width leaves it taller than the screen. The box is never larger than that
// area, and fits again once the window manager has framed it and when its screen changes.
#pragma once

#include <QInputDialog>
#include <QMessageBox>
#include <memory>

namespace tarvesk {

std::unique_ptr<QMessageBox> FittedMessageBox(QMessageBox::Icon icon, const QString& title,
                                              const QString& text);
std::unique_ptr<QInputDialog> FittedInputDialog();

} // namespace tarvesk
