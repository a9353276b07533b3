// What the windows share beyond the boxes: showing a window, and the captions whose access letter
// is marked with "&".
#pragma once

#include <QString>

class QWidget;

namespace tarvesk {

// Shows a window without making it modal; a visible one is brought to the front, a minimised one
// restored. Nothing for a null window.
void ShowWindow(QWidget* window);

// The caption as rich text: the letter after each "&" underlined, "&&" a plain "&".
QString CaptionHtml(const QString& caption);
// The caption as shown, without its markers.
QString ShownCaption(const QString& caption);

} // namespace tarvesk
