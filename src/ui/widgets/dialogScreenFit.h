#pragma once

#include <QSize>

class QDialog;
class QString;
class QWidget;

// A fixed-size dialog larger than the room on its screen (a small screen, a large
// scale) would leave its buttons and its close box out of reach. Then its controls
// move into a scroll area and the dialog takes the room there is; the controls keep
// their places relative to each other. Nothing changes where the dialog fits; a dialog
// with a layout is only kept within the room. Called as the dialog is shown.
// A dialog narrower than its title (plus the title bar's buttons) widens first, so a
// window manager need not shorten the title.
void fitDialogToScreen(QDialog& dialog);

// The same for a room of the given size (the screen's less the window's frame).
void fitDialogToRoom(QDialog& dialog, QSize room);

// The width a window needs for its title `title` in the title bar.
int titleBarWidth(const QWidget& window, const QString& title);
