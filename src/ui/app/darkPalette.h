#pragma once

#include <QPalette>

// A dark palette of the kind desktop themes use (light text on dark grey): View >
// Theme > Dark, and the screenshots and tests that check the pictures stay legible.
QPalette darkPalette();
