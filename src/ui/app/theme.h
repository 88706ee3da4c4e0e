#pragma once

#include "files/configFile.h"

// Gives the application the chosen look: the desktop's own palette (as it was when the
// program started, so a GTK or KDE dark theme carries through), the style's standard
// light palette, or the project's dark palette. The graphs and lamps draw in palette
// colours, so they follow.
void applyTheme(configFile::theme look);
