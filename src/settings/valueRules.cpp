/*
 * Holds editable values to the rules declared in the header. A value is first rounded to the
 * precision its control shows, by writing it as text and reading it back; only then is it compared
 * with the rule's range. normalise() walks all three modes of the global model, applying each
 * value's rule and collecting an adjustment for each value the range moved. describe() turns one
 * of those adjustments into its message.
 */
#include "settings/valueRules.h"

#include "settings/settings.h"

#include <charconv>
#include <cmath>
#include <locale>
#include <sstream>

namespace settings {

std::string floatText(float value) {
    // The classic locale: the program's texts and files never take the user's comma.
    std::ostringstream out;
    out.imbue(std::locale::classic());
    // Widening to double keeps the float's own value; the stream's default precision of six
    // significant digits gives the "0.1" and "1e-05" forms.
    out << static_cast<double>(value);
    return out.str();
}

std::string shownText(float value, shownAs shown) {
    switch (shown) {
    case shownAs::grid: {
        // Snaps to the nearest multiple of the grid: 0.1234 / 0.002 = 61.7, which rounds to 62 and
        // shows as 0.124.
        const float r = std::round(value / gridStep);
        return floatText(gridStep * r);
    }
    case shownAs::whole:
        return floatText(std::round(value));
    case shownAs::sixDigits:
    default:
        return floatText(value);
    }
}

float shownValue(float value, shownAs shown) {
    if (!std::isfinite(value))
        return value;
    const std::string text = shownText(value, shown);
    float read = value;
    // The whole text: an exponent ("1.23456e-05") is part of the value.
    const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), read);
    if (error != std::errc())
        return value;
    return read;
}

ruleResult applyRule(float value, const valueRule& rule) {
    if (std::isnan(value))
        return {rule.minimum, true};
    const float shown = shownValue(value, rule.shown);
    if (shown < rule.minimum)
        return {rule.minimum, true};
    if (shown > rule.maximum)
        return {rule.maximum, true};
    return {shown, false};
}

// Requires a.rule to be non-null; normalise fills it with the address of a constant in rules,
// which stays valid for the whole run.
std::string describe(const adjustment& a) {
    return a.place + ", " + a.rule->name + " " + floatText(a.from) + " \u2192 " + floatText(a.to) +
           " (range " + floatText(a.rule->minimum) + " to " + floatText(a.rule->maximum) + ")";
}

namespace {

constexpr const char* axisNames[axisCount] = {"X axis",     "Y axis",    "Z axis",
                                              "pitch axis", "roll axis", "yaw axis"};
constexpr const char* knobNames[knobCount] = {"left knob", "right knob"};

std::string modePlace(int mode) {
    // Modes 0, 1 and 2 are named A, B and C.
    return std::string("mode ") + static_cast<char>('A' + mode);
}

void apply(analogSetting& setting, const valueRule& rule, const std::string& place,
           std::vector<adjustment>& adjusted) {
    // A knob value is the firmware's business; it travels on as it came.
    if (setting.knobControlled)
        return;
    const ruleResult r = applyRule(setting.value, rule);
    if (r.broughtIn)
        adjusted.push_back({place, &rule, setting.value, r.value});
    setting.value = r.value;
}

// Knob positions pass through float for the rule and back. For example, a maximum of 5000 becomes
// 4095, and a minimum of 0 stays 0.
void apply(std::uint16_t& setting, const valueRule& rule, const std::string& place,
           std::vector<adjustment>& adjusted) {
    const ruleResult r = applyRule(static_cast<float>(setting), rule);
    if (r.broughtIn)
        adjusted.push_back({place, &rule, static_cast<float>(setting), r.value});
    setting = static_cast<std::uint16_t>(r.value);
}

} // namespace

// The model is changed in place; the returned list is empty when nothing was outside its range.
std::vector<adjustment> normalise() {
    std::vector<adjustment> adjusted;
    for (int m = 0; m < modeCount; ++m) {
        mode& md = modes[m];
        const std::string place = modePlace(m);
        for (int a = 0; a < axisCount; ++a) {
            axisSettings& axis = md.axes[a];
            const std::string at = place + ", " + axisNames[a];
            apply(axis.sensitivity, rules::sensitivity, at, adjusted);
            apply(axis.asymmetry, rules::asymmetry, at, adjusted);
            apply(axis.baseDeadzone, rules::baseDeadzone, at, adjusted);
            apply(axis.variableDeadzone, rules::variableDeadzone, at, adjusted);
            apply(axis.curvature, rules::curvature, at, adjusted);
        }
        apply(md.baseSensitivity, rules::baseSensitivity, place, adjusted);
        apply(md.smoothing, rules::smoothing, place, adjusted);
        for (int k = 0; k < knobCount; ++k) {
            const std::string at = place + ", " + knobNames[k];
            apply(md.knobRange[k].minimum, rules::knobMinimum, at, adjusted);
            apply(md.knobRange[k].maximum, rules::knobMaximum, at, adjusted);
            apply(md.knobCenter[k].center, rules::knobCenter, at, adjusted);
            apply(md.knobCenter[k].deadzoneEnd, rules::knobDeadzoneEnd, at, adjusted);
        }
    }
    return adjusted;
}

} // namespace settings
