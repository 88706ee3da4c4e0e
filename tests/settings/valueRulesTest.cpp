/*
 * Checks the value rules and settings::normalise. applyRule rounds a float to what its control
 * shows and clamps it into the rule's range, setting broughtIn only when the clamp changed it;
 * normalise applies the rules to every shown value of all modes and returns a record for each
 * value it brought in, leaving knob-controlled and dialog-only values as set.
 */
#include "settingsTestSupport.h"

#include "settings/valueRules.h"

#include <bit>
#include <cmath>
#include <limits>

namespace {

using settings::applyRule;
namespace rules = settings::rules;

constexpr float inf = std::numeric_limits<float>::infinity();

TEST(valueRules, eachValueIsHeldAsItsControlShowsItAndWithinItsRange) {
    struct {
        const char* what;
        const settings::valueRule& rule;
        float in;
        float out;
        bool broughtIn;
    } cases[] = {
        {"in range", rules::sensitivity, 2.5f, 2.5f, false},
        {"six digits", rules::sensitivity, 1.2345678f, 1.23457f, false},
        {"exponent form kept", rules::baseDeadzone, 1.23456e-05f, 1.23456e-05f, false},
        {"seven-digit exponent", rules::baseDeadzone, 1.2345678e-05f, 1.23457e-05f, false},
        {"past nine characters", rules::baseDeadzone, 0.00123457f, 0.00123457f, false},
        {"above", rules::sensitivity, 99.0f, 10.0f, true},
        {"above after rounding only", rules::sensitivity, 10.000001f, 10.0f, false},
        {"below", rules::curvature, 0.5f, 1.0f, true},
        {"+inf", rules::curvature, inf, 4.0f, true},
        {"-inf", rules::asymmetry, -inf, 0.2f, true},
        {"nan", rules::variableDeadzone, std::nanf(""), 0.0f, true},
        {"huge", rules::curvature, 7.5e30f, 4.0f, true},
        {"negative zero stays", rules::baseDeadzone, -0.0f, -0.0f, false},
        {"grid", rules::baseSensitivity, 1.001f, 1.002f, false},
        {"grid to zero", rules::smoothing, 0.0005f, 0.0f, false},
        {"grid below", rules::baseSensitivity, 0.0005f, 0.1f, true},
        {"grid above", rules::smoothing, 12.0f, 10.0f, true},
        {"knob in range", rules::knobCenter, 1980.0f, 1980.0f, false},
        {"knob above", rules::knobMinimum, 4095.0f, 4092.0f, true},
        {"knob below", rules::knobDeadzoneEnd, 0.0f, 2.0f, true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        // Rounding comes before the range check: 10.000001 becomes 10 at six significant digits,
        // which is in range, so it is not counted as brought in, while 99 is clamped to 10 and is.
        const settings::ruleResult r = applyRule(c.in, c.rule);
        // Compared bit for bit, so -0.0 must stay negative zero, which a float comparison would
        // take as equal to 0.0.
        EXPECT_EQ(std::bit_cast<std::uint32_t>(r.value), std::bit_cast<std::uint32_t>(c.out))
            << r.value;
        EXPECT_EQ(r.broughtIn, c.broughtIn);
        // Held values are held: a second pass changes nothing.
        const settings::ruleResult again = applyRule(r.value, c.rule);
        EXPECT_EQ(std::bit_cast<std::uint32_t>(again.value), std::bit_cast<std::uint32_t>(r.value));
        EXPECT_FALSE(again.broughtIn);
    }
}

TEST_F(settingsTest, NormaliseCoversEveryShownValueOfAllModesAndNamesWhatItBroughtIn) {
    // init sets defaults, which already satisfy every rule.
    settings::init();
    // Already held: nothing to say, nothing changes.
    EXPECT_TRUE(settings::normalise().empty());

    settings::modes[0].axes[0].sensitivity.set(99.0f);
    settings::modes[1].axes[4].curvature.set(1.2345678f); // precision only: not reported
    settings::modes[2].smoothing.set(-inf);
    // Knob positions are whole numbers with their own range: 2 is below the lowest allowed, 3.
    settings::modes[2].knobRange[1].maximum = 2;
    // Knob-controlled values and the dialog-only values travel on as they are.
    settings::modes[0].axes[1].asymmetry = {};
    settings::modes[0].axes[1].asymmetry.knobControlled = true;
    settings::modes[0].axes[1].asymmetry.value = 77.0f;
    settings::modes[0].axes[1].asymmetry.knobValue = -3.0f;
    settings::modes[0].shiftX.set(inf);
    settings::modes[0].motorConstant.activationPoint = 65.0f;

    const auto adjusted = settings::normalise();
    // Only the three clamped values are reported, in mode order; the rounded curvature, the
    // knob-controlled asymmetry, shiftX and the activation point are not.
    ASSERT_EQ(adjusted.size(), 3u);
    // Each description gives the mode letter, the place, the old and new value and the allowed
    // range.
    EXPECT_EQ(describe(adjusted[0]), "mode A, X axis, sensitivity 99 \u2192 10 (range 0.1 to 10)");
    EXPECT_EQ(describe(adjusted[1]), "mode C, smoothing -inf \u2192 0 (range 0 to 10)");
    EXPECT_EQ(describe(adjusted[2]),
              "mode C, right knob, maximum position 2 \u2192 3 (range 3 to 4095)");

    EXPECT_EQ(settings::modes[0].axes[0].sensitivity.value, 10.0f);
    // Stored at six significant digits, though not reported.
    EXPECT_EQ(settings::modes[1].axes[4].curvature.value, 1.23457f);
    EXPECT_EQ(settings::modes[2].smoothing.value, 0.0f);
    EXPECT_EQ(settings::modes[2].knobRange[1].maximum, 3);
    // Kept as set, with its flag, because the knob controls it.
    EXPECT_EQ(settings::modes[0].axes[1].asymmetry.value, 77.0f);
    EXPECT_TRUE(settings::modes[0].axes[1].asymmetry.knobControlled);
    // Infinity survives: shiftX is not among the values normalise covers.
    EXPECT_EQ(settings::modes[0].shiftX.value, inf);
    EXPECT_EQ(settings::modes[0].motorConstant.activationPoint, 65.0f);
}

} // namespace
