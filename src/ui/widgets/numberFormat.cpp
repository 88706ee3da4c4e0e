/*
 * Turns numbers into edit-box text, passing float formatting to settings::floatText and optionally
 * rounding to a step first.
 */
#include "ui/widgets/numberFormat.h"

#include "settings/valueRules.h"

#include <cmath>

std::string floatToString(float value) {
    return settings::floatText(value);
}

std::string floatToStringRounded(float value, float step) {
    // Example: 0.37 with step 0.25 gives 1.48, rounded to 1, shown as 0.25.
    const float r = std::round(value / step);
    return floatToString(step * r);
}

std::string intToString(int value) {
    return std::to_string(value);
}

float roundFloat(float value, float step) {
    return step * std::round(value / step);
}
