/*
 * Builds the label and edit box shared by every settings edit and holds the rules for reading them
 * back. setText records the text it writes as shown, and edited compares the box against it, so
 * each subclass's validate acts only on text the user changed. Parsing reads at most
 * editReadLength characters by stream extraction. checkFloat and checkInt then clamp the result,
 * rewrite the box and put up a range note when a value was moved to an end of its range.
 */
#include "ui/widgets/settingsEdit.h"

#include "ui/app/defaultFont.h"
#include "ui/widgets/numberFormat.h"
#include "ui/widgets/rangeNote.h"
#include "ui/widgets/settingsLineEdit.h"
#include "ui/widgets/toolTips.h"
#include "ui/widgets/uniqueID.h"

#include <QLabel>
#include <cmath>
#include <limits>
#include <sstream>

void settingsEdit::createWindows(QWidget* parent, const QString& labelText, int labelX,
                                 int labelWidth, int x, int y, bool allocateId, int fixedId,
                                 const QString& text, const QString& tooltip) {
    if (!labelText.isEmpty()) {
        label.create(parent, labelText, labelX, y + 3, labelWidth);
        // A caption wider than its place in this font grows to the left, so it still
        // ends where the box begins.
        const int extra = label.window->width() - labelWidth;
        // For example, labelWidth 100 and a caption 120 wide give extra 20: the label moves to
        // labelX - 20 and still ends at labelX + 100.
        if (extra > 0)
            label.window->move(labelX - extra, y + 3);
    }
    id = allocateId ? uniqueID::getNew() : fixedId;
    window = new settingsLineEdit(parent);
    setControlId(window, id);
    applyDefaultFont(window);
    window->setGeometry(x, y, 40, 21);
    // setText needs the box made just above, and it records this text as shown, so a freshly made
    // box counts as unedited.
    setText(text.toStdString());
    if (!tooltip.isEmpty())
        CreateToolTipForRect(window, tooltip);
}

QString settingsEdit::text() const {
    return window ? window->text() : QString();
}

void settingsEdit::setText(const std::string& text) {
    if (!window)
        return;
    shown = QString::fromStdString(text);
    window->setText(shown);
    // Show the start of a text longer than the box, as a fresh edit box does.
    window->setCursorPosition(0);
}

bool settingsEdit::edited() const {
    return window && window->text() != shown;
}

float parseEditFloat(const QString& text) {
    // Characters past the ninth are dropped before parsing, so "1234567890" reads as 123456789;
    // text after a number, as in "2.5x", is ignored.
    std::istringstream in(text.left(editReadLength).toStdString());
    float value = 0.0f;
    in >> value;
    // Text with no leading number, an empty box included, fails the extraction.
    if (in.fail())
        return std::numeric_limits<float>::quiet_NaN();
    return value;
}

std::int32_t parseEditInt(const QString& text) {
    std::istringstream in(text.left(editReadLength).toStdString());
    std::int32_t value = 0;
    in >> value;
    if (in.fail())
        return 0;
    return value;
}

std::uint32_t clampEditInt(std::int32_t value, std::uint32_t minimum, std::uint32_t maximum) {
    // A negative number wraps to a large unsigned value, so it lands at the maximum, not the
    // minimum: -5 in the range 0 to 255 becomes 255.
    const auto u = static_cast<std::uint32_t>(value);
    if (u < minimum)
        return minimum;
    if (u > maximum)
        return maximum;
    return u;
}

namespace {

// The float edits' common check: NaN keeps the last good value, the range clamps.
float checkFloat(settingsEdit& edit, float& current, float minimum, float maximum) {
    const float value = parseEditFloat(edit.text());
    // Unparsable text puts the last good value back in the box and leaves current as it was.
    if (std::isnan(value)) {
        edit.setText(floatToString(current));
    } else if (value < minimum || value > maximum) {
        // Out of range: with 0.1 to 10, typing 25 sets current to 10, and the note reports 10 and
        // the range.
        current = value < minimum ? minimum : maximum;
        edit.setText(floatToString(current));
        showRangeNote(edit.window, QString::fromStdString(floatToString(current)),
                      QString::fromStdString(floatToString(minimum)),
                      QString::fromStdString(floatToString(maximum)));
    } else {
        edit.setText(floatToString(value));
        current = value;
    }
    return current;
}

std::uint32_t checkInt(settingsEdit& edit, std::uint32_t minimum, std::uint32_t maximum) {
    const std::int32_t typed = parseEditInt(edit.text());
    const std::uint32_t value = clampEditInt(typed, minimum, maximum);
    edit.setText(intToString(static_cast<int>(value)));
    // Only a changed value gets the note. In the range 1 to 100, empty text parses as 0 and is set
    // to 1 with a note; in 0 to 255 it silently becomes 0.
    if (static_cast<std::uint32_t>(typed) != value)
        showRangeNote(edit.window, QString::number(value), QString::number(minimum),
                      QString::number(maximum));
    return value;
}

} // namespace

void settingsFloatEdit::create(QWidget* parent, const QString& labelText, int x, int y,
                               int labelWidth, float initial, float minimumValue,
                               float maximumValue, bool allocateId, int fixedId,
                               const QString& tooltip) {
    // The label sits labelWidth left of the box, so it ends where the box begins.
    createWindows(parent, labelText, x - labelWidth, labelWidth, x, y, allocateId, fixedId,
                  QString::fromStdString(floatToString(initial)), tooltip);
    current = initial;
    minimum = minimumValue;
    maximum = maximumValue;
}

void settingsFloatEdit::getValueFromReferences() {
    if (!reference)
        return;
    // The box shows "knob" and is disabled. Because setText records that text as shown, validate
    // then stores nothing, and current keeps its earlier value.
    if (reference->knobControlled) {
        setText("knob");
        window->setEnabled(false);
        return;
    }
    setText(floatToString(reference->value));
    current = reference->value;
}

void settingsFloatEdit::validate() {
    // An untouched box (also one showing "knob") keeps the setting as it is.
    if (!reference || !edited())
        return;
    // checkFloat updates current itself, so the next unparsable entry falls back to the value
    // stored here.
    reference->set(checkFloat(*this, current, minimum, maximum));
}

void settingsSimpleFloatEdit::create(QWidget* parent, const QString& labelText, int x, int y,
                                     int labelOffset, float initial, float minimumValue,
                                     float maximumValue, bool allocateId, int fixedId,
                                     const QString& tooltip) {
    createWindows(parent, labelText, x - labelOffset, 150, x, y, allocateId, fixedId,
                  QString::fromStdString(floatToString(initial)), tooltip);
    current = initial;
    minimum = minimumValue;
    maximum = maximumValue;
}

void settingsSimpleFloatEdit::getValueFromReferences() {
    if (!reference)
        return;
    setText(floatToString(*reference));
    current = *reference;
}

void settingsSimpleFloatEdit::validate() {
    if (!reference || !edited())
        return;
    *reference = checkFloat(*this, current, minimum, maximum);
}

void settingsUint8Edit::getValueFromReferences() {
    if (!reference)
        return;
    setText(intToString(*reference));
    current = *reference;
}

void settingsUint8Edit::validate() {
    if (!edited())
        return;
    // The result never exceeds maximum, itself an 8-bit value, so the narrowing cast loses
    // nothing. current is kept even when there is no reference to store into.
    current = static_cast<std::uint8_t>(checkInt(*this, minimum, maximum));
    if (reference)
        *reference = current;
}

void settingsUint16Edit::create(QWidget* parent, const QString& labelText, int x, int y,
                                int labelWidth, std::uint16_t initial, std::uint16_t minimumValue,
                                std::uint16_t maximumValue, bool allocateId, int fixedId) {
    createWindows(parent, labelText, x - labelWidth, labelWidth, x, y, allocateId, fixedId,
                  QString::fromStdString(floatToString(static_cast<float>(initial))), QString());
    current = initial;
    minimum = minimumValue;
    maximum = maximumValue;
}

void settingsUint16Edit::getValueFromReferences() {
    if (!reference)
        return;
    setText(intToString(*reference));
    current = *reference;
}

void settingsUint16Edit::validate() {
    if (!edited())
        return;
    current = static_cast<std::uint16_t>(checkInt(*this, minimum, maximum));
    if (reference)
        *reference = current;
}
