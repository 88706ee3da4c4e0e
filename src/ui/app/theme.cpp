/*
 * Sets the application palette for the look chosen in the configuration.
 */
#include "ui/app/theme.h"

#include "ui/app/darkPalette.h"

#include <QApplication>
#include <QPalette>
#include <QStyle>
#include <optional>

void applyTheme(configFile::theme look) {
    // Taken before the program sets any palette of its own.
    static std::optional<QPalette> desktop;
    // Only the first call takes a copy, so a later switch back to system restores this palette and
    // not the light or dark one that is in force then.
    if (!desktop)
        desktop = QApplication::palette();
    switch (look) {
    case configFile::theme::system:
        QApplication::setPalette(*desktop);
        break;
    case configFile::theme::light:
        QApplication::setPalette(QApplication::style()->standardPalette());
        break;
    case configFile::theme::dark:
        QApplication::setPalette(darkPalette());
        break;
    }
}
