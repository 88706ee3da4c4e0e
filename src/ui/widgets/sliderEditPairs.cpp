/*
 * Builds slider and edit box pairs for a float analog setting and for a 16-bit setting, using
 * shared makers for the slider, the edit box and the end labels. The float pair maps positions 0
 * to sliderSteps onto a linear or logarithmic scale, optionally mirrored, and converts back for
 * showing. Its edit side keeps shown and current, so validate acts only on changed text and falls
 * back to the last good value. Slider positions taken from the reference are set under a
 * QSignalBlocker.
 */
#include "ui/widgets/sliderEditPairs.h"

#include "settings/valueRules.h"
#include "ui/app/defaultFont.h"
#include "ui/widgets/numberFormat.h"
#include "ui/widgets/rangeNote.h"
#include "ui/widgets/settingsEdit.h"
#include "ui/widgets/settingsLineEdit.h"
#include "ui/widgets/toolTips.h"
#include "ui/widgets/uniqueID.h"

#include <QSlider>
#include <algorithm>
#include <cmath>

namespace {

QSlider* makeSlider(QWidget* parent, int id, int x, int y, int length, bool vertical) {
    auto* s = new QSlider(vertical ? Qt::Vertical : Qt::Horizontal, parent);
    setControlId(s, id);
    applyDefaultFont(s);
    if (vertical) {
        s->setGeometry(x, y, 30, length);
        // The low end is at the top, as on the original trackbar.
        s->setInvertedAppearance(true);
        s->setInvertedControls(true);
    } else {
        s->setGeometry(x, y, length, 30);
    }
    // Ticks every 50 steps give 20 intervals; the thumb starts at the middle, 500, which on a
    // logarithmic scale is 1.0.
    s->setRange(0, sliderSteps);
    s->setTickPosition(QSlider::TicksBelow);
    s->setTickInterval(50);
    s->setValue(500);
    return s;
}

settingsLineEdit* makeEdit(QWidget* parent, int id, int x, int y, const QString& text) {
    auto* e = new settingsLineEdit(parent);
    setControlId(e, id);
    applyDefaultFont(e);
    e->setGeometry(x, y, 38, 21);
    e->setText(text);
    return e;
}

void setEditText(settingsLineEdit* edit, const std::string& text) {
    edit->setText(QString::fromStdString(text));
    edit->setCursorPosition(0);
}

void makeBuddies(QWidget* parent, QSlider* s, textLabel& low, const QString& lowText, int lowWidth,
                 textLabel& high, const QString& highText, int highWidth) {
    const QRect r = s->geometry();
    if (s->orientation() == Qt::Horizontal) {
        // The low label ends at the slider's left edge, and the high one starts just past right(),
        // the last pixel inside. A vertical slider gets them 16 above its top and just below its
        // bottom.
        low.create(parent, lowText, r.left() - lowWidth, r.top() + 7, lowWidth);
        high.create(parent, highText, r.right() + 1, r.top() + 7, highWidth);
    } else {
        low.create(parent, lowText, r.left() + 2, r.top() - 16, lowWidth);
        high.create(parent, highText, r.left() + 2, r.bottom() + 1, highWidth);
    }
}

} // namespace

void settingsFloatSliderEditPair::create(QWidget* parent, const QString& caption, int x, int y,
                                         int length, int groupWidth, bool makeGroupBox,
                                         bool isVertical, bool allocateIds, int givenSliderId,
                                         int givenEditId, const QString& tooltip) {
    if (allocateIds) {
        sliderId = uniqueID::getNew();
        editId = uniqueID::getNew();
    } else {
        sliderId = givenSliderId;
        editId = givenEditId;
    }
    vertical = isVertical;
    sliderWindow = makeSlider(parent, sliderId, x, y, length, vertical);
    sliderPart.window = sliderWindow;
    // The box goes 38 left of a vertical slider at half its length, or 38 past the end of a
    // horizontal one and 5 down.
    if (vertical)
        editWindow = makeEdit(parent, editId, x - 38, y + length / 2, QStringLiteral("0.0"));
    else
        editWindow = makeEdit(parent, editId, x + length + 38, y + 5, QStringLiteral("0.0"));
    if (!tooltip.isEmpty()) {
        CreateToolTipForRect(sliderWindow, tooltip);
        CreateToolTipForRect(editWindow, tooltip);
    }
    if (makeGroupBox)
        group.create(parent, caption, x - 30, y - 18, groupWidth, 58);
    // minimum, maximum and logarithmic are not set here and keep whatever they held.
    current = 0.0f;
    reversed = false;
}

void settingsFloatSliderEditPair::setBuddyText(QWidget* parent, const QString& lowText,
                                               int lowWidth, const QString& highText,
                                               int highWidth) {
    makeBuddies(parent, sliderWindow, lowLabel, lowText, lowWidth, highLabel, highText, highWidth);
}

float settingsFloatSliderEditPair::valueAtPosition(int position) const {
    // Reversed mirrors the position: 200 reads as 800.
    const float p = static_cast<float>(reversed ? sliderSteps - position : position);
    // Logarithmic: position 0 gives 1/maximum, 500 gives 1 and 1000 gives maximum. With maximum 4,
    // position 750 gives 4^0.5 = 2. minimum plays no part.
    if (logarithmic)
        return std::pow(maximum, (p - 500.0f) / 500.0f);
    // Linear: minimum 0, maximum 10 and position 250 give 2.5.
    return minimum + (maximum - minimum) * p / static_cast<float>(sliderSteps);
}

int settingsFloatSliderEditPair::positionOfValue(float value) const {
    double p = 0.0;
    // The inverse of the log scale: value 2 with maximum 4 gives log 2 * 500 / log 4 + 500 = 750.
    if (logarithmic)
        p = std::log(static_cast<double>(value)) * 500.0 / std::log(static_cast<double>(maximum)) +
            500.0;
    else
        // In float, as the value was made: widening 3.33f first would give 332.99...
        // and move a slider just set to 333 back by one.
        p = (value - minimum) * static_cast<float>(sliderSteps) / (maximum - minimum);
    // Values outside the slider's reach (a bad file, a knob value) sit at its ends.
    if (std::isnan(p))
        p = 0.0;
    // Clamping before the cast keeps the conversion to int within range; the cast then truncates,
    // so 332.9 gives 332.
    p = std::clamp(p, 0.0, static_cast<double>(sliderSteps));
    const int position = static_cast<int>(p);
    return reversed ? sliderSteps - position : position;
}

void settingsFloatSliderEditPair::setReferenceFromSlider() {
    if (!reference || !sliderWindow)
        return;
    const float value =
        settings::shownValue(valueAtPosition(sliderWindow->value()), settings::shownAs::grid);
    // The clamp holds the stored value to minimum..maximum, which the log scale can leave. For
    // example, minimum 0.5 with maximum 4 gives 0.25 at position 0.
    current = std::clamp(value, minimum, maximum);
    reference->set(current);
}

void settingsFloatSliderEditPair::setEditFromReference() {
    if (!reference)
        return;
    showText(reference->value);
    current = reference->value;
}

void settingsFloatSliderEditPair::setSliderFromReference() {
    if (!reference || !sliderWindow)
        return;
    // Without the blocker, setting the position to show a value would emit valueChanged to
    // whatever is connected.
    const QSignalBlocker blocker(sliderWindow);
    sliderWindow->setValue(positionOfValue(reference->value));
}

void settingsFloatSliderEditPair::showReference() {
    setEditFromReference();
    setSliderFromReference();
}

void settingsFloatSliderEditPair::showText(float value) {
    // The text is recorded as shown, so validate treats a box this pair filled itself as
    // untouched.
    shown = QString::fromStdString(floatToStringRounded(value, sliderRoundingStep));
    editWindow->setText(shown);
    editWindow->setCursorPosition(0);
}

void settingsFloatSliderEditPair::validate() {
    if (!editWindow || editWindow->text() == shown)
        return;
    const float value = parseEditFloat(editWindow->text());
    if (std::isnan(value)) {
        // Unparsable text puts current back in the box. Every branch, this one too, ends by
        // storing current into the reference.
        showText(current);
    } else if (value < minimum || value > maximum) {
        current = value < minimum ? minimum : maximum;
        showText(current);
        // The note's set-to text is shown, the rounded text just put in the box.
        showRangeNote(editWindow, shown, QString::fromStdString(floatToString(minimum)),
                      QString::fromStdString(floatToString(maximum)));
    } else {
        // Text in range stays as typed and shown is not updated, so a later validate with the same
        // text parses and stores it again.
        current = value;
    }
    if (reference)
        reference->set(current);
}

void settingsFloatSliderEditPair::setEnabled(bool enabled) {
    if (sliderWindow)
        sliderWindow->setEnabled(enabled);
    if (editWindow)
        editWindow->setEnabled(enabled);
}

void settingsUint16SliderEditPair::create(QWidget* parent, const QString& caption, int x, int y,
                                          int length, int groupWidth, bool makeGroupBox,
                                          bool allocateIds, int givenSliderId, int givenEditId) {
    if (allocateIds) {
        sliderId = uniqueID::getNew();
        editId = uniqueID::getNew();
    } else {
        sliderId = givenSliderId;
        editId = givenEditId;
    }
    sliderWindow = makeSlider(parent, sliderId, x, y, length, false);
    sliderPart.window = sliderWindow;
    // This pair is always horizontal, places its box as a horizontal float pair does, and has no
    // tooltip.
    editWindow = makeEdit(parent, editId, x + length + 38, y + 5, QStringLiteral("0"));
    if (makeGroupBox)
        group.create(parent, caption, x - 30, y - 18, groupWidth, 58);
    current = 0;
}

void settingsUint16SliderEditPair::setBuddyText(QWidget* parent, const QString& lowText,
                                                int lowWidth, const QString& highText,
                                                int highWidth) {
    makeBuddies(parent, sliderWindow, lowLabel, lowText, lowWidth, highLabel, highText, highWidth);
}

void settingsUint16SliderEditPair::setEditFromReference() {
    if (!reference)
        return;
    shown = QString::fromStdString(intToString(*reference));
    setEditText(editWindow, shown.toStdString());
    current = *reference;
}

void settingsUint16SliderEditPair::setBothFromReference() {
    setEditFromReference();
    if (reference && sliderWindow) {
        const QSignalBlocker blocker(sliderWindow);
        // The position is the value itself, unscaled; QSlider holds it within the 0 to sliderSteps
        // range.
        sliderWindow->setValue(*reference);
    }
}

void settingsUint16SliderEditPair::validate() {
    if (!editWindow || editWindow->text() == shown)
        return;
    // With a range of 10 to 500, "600" becomes 500, and "-3" wraps to a large unsigned value and
    // also becomes 500, both with a note. "200" is stored and its text kept.
    const std::uint32_t value = clampEditInt(parseEditInt(editWindow->text()), minimum, maximum);
    const std::int32_t typed = parseEditInt(editWindow->text());
    current = static_cast<std::uint16_t>(value);
    // A value inside the range keeps the text as typed.
    if (static_cast<std::uint32_t>(typed) != value) {
        setEditText(editWindow, intToString(current));
        showRangeNote(editWindow, QString::number(current), QString::number(minimum),
                      QString::number(maximum));
    }
    if (reference)
        *reference = current;
}

void settingsUint16SliderEditPair::disable() {
    if (sliderWindow)
        sliderWindow->setEnabled(false);
    if (editWindow)
        editWindow->setEnabled(false);
}
