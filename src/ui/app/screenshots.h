#pragma once

#include <QString>
#include <QStringList>

class mainWindow;

// Renders the window with each of the six tabs in front to PNG files in `directory`
// ("1-mode-a-axes.png" ... "6-mode-c-other.png"), all three modes switched on, the
// first tab again with View > Theme > Dark chosen ("7-mode-a-axes-dark.png", and the
// menu itself, "7-view-theme-menu-dark.png") and at twice the pixels
// ("8-mode-a-axes-2x.png"), the axis dialog fitted to a 1366 x 768 screen at twice the
// scale ("9-axis-dialog-2x-1366x768.png"), the unsaved-changes question
// ("dialog-unsaved-changes.png"), Help > Troubleshooting ("dialog-troubleshooting.png"),
// then every dialog that has a preview
// ("dialog-1000-single-axis.png"). Returns the files written, empty when the folder
// could not be made.
inline constexpr int screenshotsBesidesDialogs = 12;
QStringList saveScreenshots(mainWindow& window, const QString& directory);
