#pragma once

#include <QColor>
#include <QImage>

class QPalette;

// The picture behind the handle-centre dialog's sliders: a line drawing of the handle,
// from the front on the left and from the side on the right, 584 x 355 pixels, on a
// transparent ground so the dialog's background shows through.
inline constexpr int handlePictureWidth = 584;
inline constexpr int handlePictureHeight = 355;

// Drawn in `lines` for a screen of `devicePixelRatio` (the image has that many pixels
// per dialog pixel, and says so).
QImage handlePicture(const QColor& lines, qreal devicePixelRatio = 1.0);

// The lines' colour on `palette`: halfway between its text and its background, a grey
// on a light theme and a light grey on a dark one.
QColor handleLineColour(const QPalette& palette);
