#pragma once

#include <QPalette>

// A dark palette of the kind desktop themes use (light text on dark grey), for the
// screenshots and the tests that check the pictures stay legible on one.
QPalette darkPalette();
