#pragma once

#include <cstdint>
#include <string>
#include <vector>

// Every editable value's rule: its range, the precision it is shown with, and how a
// value from outside is brought in. The window's controls and the command line both
// use these, so a file gives the same bytes on the wire whichever program sends it.
namespace settings {

// How a value is shown, and so held: what a control shows is what is stored.
enum class shownAs : std::uint8_t {
    sixDigits, // six significant digits, as an edit box shows a float
    grid,      // a multiple of 0.002, as a slider's edit box shows it
    whole,     // a whole number
};

struct valueRule {
    const char* name; // as the messages name it: "sensitivity"
    float minimum;
    float maximum;
    shownAs shown;
};

namespace rules {
inline constexpr valueRule sensitivity{"sensitivity", 0.1f, 10.0f, shownAs::sixDigits};
inline constexpr valueRule asymmetry{"asymmetry", 0.2f, 5.0f, shownAs::sixDigits};
inline constexpr valueRule baseDeadzone{"base deadzone", 0.0f, 1.0f, shownAs::sixDigits};
inline constexpr valueRule variableDeadzone{"variable deadzone", 0.0f, 0.75f, shownAs::sixDigits};
inline constexpr valueRule curvature{"curvature", 1.0f, 4.0f, shownAs::sixDigits};
inline constexpr valueRule baseSensitivity{"base sensitivity", 0.1f, 10.0f, shownAs::grid};
inline constexpr valueRule smoothing{"smoothing", 0.0f, 10.0f, shownAs::grid};
inline constexpr valueRule knobMinimum{"minimum position", 0.0f, 4092.0f, shownAs::whole};
inline constexpr valueRule knobMaximum{"maximum position", 3.0f, 4095.0f, shownAs::whole};
inline constexpr valueRule knobCenter{"center position", 1.0f, 4093.0f, shownAs::whole};
inline constexpr valueRule knobDeadzoneEnd{"deadzone end position", 2.0f, 4094.0f, shownAs::whole};
// Edited only in their dialogs; a value arriving from outside is kept as it is.
inline constexpr valueRule shiftX{"balance point X/roll", -1.5f, 1.5f, shownAs::grid};
inline constexpr valueRule shiftY{"balance point Y/pitch", -1.5f, 1.5f, shownAs::grid};
inline constexpr valueRule scalingFactor{"scaling factor", 0.1f, 10.0f, shownAs::sixDigits};
inline constexpr valueRule activationPoint{"activation point", 0.5f, 5.0f, shownAs::sixDigits};
inline constexpr valueRule autofirePeriod{"autofire period", 1.0f, 1200.0f, shownAs::whole};
} // namespace rules

// The step of the slider grid.
inline constexpr float gridStep = 0.002f;

// The text a control shows: six significant digits in the stream's general notation
// (0.1, 10, 1.25, 1e-05, 1.23457e+06), the grid value so written, or the whole number.
std::string floatText(float value);
std::string shownText(float value, shownAs shown);
// The value a control shows, read back from its text. Infinities and NaN pass through.
float shownValue(float value, shownAs shown);

// The value as shown, then held to the range: below the minimum (or -inf) gives the
// minimum, above the maximum (or +inf) the maximum; NaN, which no packet carries,
// the minimum. `broughtIn` tells whether the range (not the precision) changed it.
struct ruleResult {
    float value;
    bool broughtIn;
};
ruleResult applyRule(float value, const valueRule& rule);

// A value that was brought into its range.
struct adjustment {
    std::string place; // "mode A, X axis"
    const valueRule* rule = nullptr;
    float from = 0.0f;
    float to = 0.0f;
};
// "mode A, X axis, sensitivity 99 → 10 (range 0.1 to 10)"
std::string describe(const adjustment& a);

// Brings every value that a page of the main window shows (the axis values, base
// sensitivity and smoothing, the knob positions) to its rule, in all three modes.
// Knob-controlled values travel on unchanged. Used wherever a model arrives from
// outside: a file opened, settings received, JSON encoded, the defaults.
std::vector<adjustment> normalise();

} // namespace settings
