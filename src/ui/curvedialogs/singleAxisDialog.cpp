/*
 * Edits one axis's curve settings, held in modifySetting::tempAxis, with five slider/edit pairs,
 * two flag boxes and Copy > All buttons beside a curve graph. Every change runs through redraw,
 * which refreshes the live marker state, the graph, the legend, both force labels and the live
 * text. A liveOutputPoll supplies the stick's current output. The marker follows the curve held by
 * the stick whenever lastExchange knows it and it differs from the edited one. The graph bitmap is
 * a single static shared by every instance, and Set/Close writes tempAxis into the active mode.
 */
#include "ui/curvedialogs/singleAxisDialog.h"

#include "curves/curveGraphs.h"
#include "curves/responseCurves.h"
#include "device/joystickOutputParser.h"
#include "device/lastExchange.h"
#include "platform/dialogs.h"
#include "settings/modifySetting.h"
#include "settings/settings.h"
#include "ui/mainwindow/mainWindowLayout.h"
#include "ui/widgets/numberFormat.h"
#include "ui/widgets/pixelBmpView.h"
#include "ui/widgets/settingsLineEdit.h"

#include <QCheckBox>
#include <QGroupBox>
#include <QLabel>
#include <QPushButton>
#include <QSlider>
#include <algorithm>
#include <cmath>

namespace {

namespace ms = modifySetting;

// Indexed by editedAxis to give the window title.
const char* const axisStrings[settings::axisCount] = {
    "X Axis Settings",     "Y Axis Settings",    "Z Axis Settings",
    "Pitch Axis Settings", "Roll Axis Settings", "Yaw Axis Settings",
};

// One row per slider pair. The member pointer picks the pair's field in axisSettings and serves
// both to bind the pair to tempAxis and to copy the value to other axes; group drives the lock
// check and modeConstantCopy.
struct pairPlace {
    const char* name;
    const char* caption;
    int y;
    float minimum, maximum;
    bool logarithmic;
    const char* lowText;
    int lowWidth;
    const char* highText;
    int highWidth;
    analogSetting axisSettings::*member;
    int group;
    const char* copyName;
    const char* question;
};

// The row index is also the index into pairs and copyButtons. Sensitivity and asymmetry use
// logarithmic sliders, the others linear ones, and the rows are spaced 70 units apart from y 81.
const pairPlace places[singleAxisDialog::pairCount] = {
    {"sensitivitySlider", "Sensitivity", 81, 0.1f, 10.0f, true, "0.1", 16, "10.0", 25,
     &axisSettings::sensitivity, ms::axisSensitivityGroup, "copySensitivity",
     "Copy sensitivity value to all other axes?"},
    {"asymmetrySlider", "Asymmetry Scaling", 151, 0.2f, 5.0f, true, "0.2", 16, "5.0", 16,
     &axisSettings::asymmetry, ms::axisAsymmetryGroup, "copyAsymmetry",
     "Copy asymmetry scaling value to all other axes?"},
    {"baseDeadzoneSlider", "Base Deadzone", 221, 0.0f, 1.0f, false, "0.0", 16, "1.0", 16,
     &axisSettings::baseDeadzone, ms::axisBaseDeadzoneGroup, "copyBaseDeadzone",
     "Copy base deadzone value to all other axes?"},
    {"varDeadzoneSlider", "Variable Deadzone", 291, 0.0f, 0.75f, false, "0.0", 16, "0.75", 24,
     &axisSettings::variableDeadzone, ms::axisVariableDeadzoneGroup, "copyVarDeadzone",
     "Copy variable deadzone value to all other axes?"},
    {"curvatureSlider", "Curvature", 361, 1.0f, 4.0f, false, "1.0", 16, "4.0", 16,
     &axisSettings::curvature, ms::axisCurvatureGroup, "copyCurvature",
     "Copy curvature value to all other axes?"},
};

constexpr int forceLabelWidth = 95;
// Room below the template's height for the caption under the graph.
constexpr int captionRoom = 18;
// Under the graph, the lower force label and the graph's caption.
constexpr int inputCaptionY = 430;
// The live readout starts below the graph's caption strip: 430 + 18 = 448.
constexpr int liveTextY = inputCaptionY + captionRoom;
constexpr int forceLabelMargin = 4;

// A whichTempAxis past the last axis edits the last axis.
int editedAxis() {
    return std::min<int>(ms::whichTempAxis, settings::axisCount - 1);
}

axisSettings& storedAxis() {
    return settings::modes[activeModeIndex()].axes[editedAxis()];
}

// Two axes count as the same curve only when every one of these seven fields matches, flags
// included.
bool sameCurve(const axisSettings& a, const axisSettings& b) {
    return a.sensitivity == b.sensitivity && a.asymmetry == b.asymmetry &&
           a.baseDeadzone == b.baseDeadzone && a.variableDeadzone == b.variableDeadzone &&
           a.curvature == b.curvature && a.disabled == b.disabled && a.inverted == b.inverted;
}

// The curve shown may not be the stick's: nothing known to be on the stick, or the
// edited axis (or the mode's base sensitivity, which scales it) differs from it.
bool differsFromStick() {
    if (!lastExchange::known())
        return true;
    const settings::mode& sent = lastExchange::mode(activeModeIndex());
    return !sameCurve(ms::tempAxis, sent.axes[editedAxis()]) ||
           !(settings::modes[activeModeIndex()].baseSensitivity == sent.baseSensitivity);
}

// "Max: " and the force, moved to the end of the curve's side.
void updateForceDisplay(textLabel& label, bool negativeSide) {
    const ms::forceDisplay shown = ms::getTempAxisForceDisplay(negativeSide);
    label.window->setText(QStringLiteral("Max: ") +
                          QString::fromStdString(floatToString(shown.maximum) + shown.unit));
    // A longer text ("Max: 12.3 in-lb") grows to the right, away from the curve's end,
    // as far as the dialog's edge and to the left from there.
    const int width = widthForCaption(label.window, forceLabelWidth);
    // shown.x and shown.y place the label at the end of the curve on that side.
    int x = shown.x;
    if (const QWidget* dialog = label.window->parentWidget())
        x = std::max(0, std::min(x, dialog->width() - forceLabelMargin - width));
    label.window->setGeometry(x, shown.y, width, label.window->height());
}

// The active window owns the box: the dialog, while it runs.
bool askToCopy(const char* question) {
    // Only OK counts as consent; Cancel and closing the box both return false.
    return platform::dialogs::messageBox(question, "Copy to Other Axes",
                                         platform::dialogs::buttons::okCancel) ==
           platform::dialogs::button::ok;
}

} // namespace

pixelBmp& singleAxisDialog::graphBitmap() {
    // Built on the first call and shared by every dialog, so setUpAxisGraph runs once per program.
    static pixelBmp bmp = [] {
        pixelBmp made;
        curveGraphs::setUpAxisGraph(made);
        return made;
    }();
    return bmp;
}

singleAxisDialog::singleAxisDialog(QWidget* owner)
    : detailDialog(owner, 500, 250, QStringLiteral("Single Axis")) {
    // Keeps the template's width and adds captionRoom below it for the caption under the graph.
    setFixedSize(width(), height() + captionRoom);
    axisGraph = new pixelBmpView(this, graphBitmap());
    axisGraph->setObjectName(QStringLiteral("axisGraph"));
    const pixelBmp& bmp = graphBitmap();
    legend.create(this, bmp.x, 2, bmp.width);
    addAxisCaptions(this, QRect(bmp.x, bmp.y, bmp.width, bmp.height), inputCaptionY);

    checkBoxGroup.create(this, QString(), 18, 7, 276, 44);
    checkBoxGroup.window->setObjectName(QStringLiteral("checkBoxGroup"));
    forceDisplayTop.create(this, QStringLiteral("lbs"), 500, 22, forceLabelWidth);
    forceDisplayTop.window->setObjectName(QStringLiteral("forceDisplayTop"));
    forceDisplayBottom.create(this, QStringLiteral("lbs"), 500, 413, forceLabelWidth);
    forceDisplayBottom.window->setObjectName(QStringLiteral("forceDisplayBottom"));

    createFlagBox(disabledCheckbox, QStringLiteral("Disabled"), 40, 25, 75, &ms::tempAxis.disabled);
    disabledCheckbox.window->setObjectName(QStringLiteral("disabledCheckbox"));
    // The Disabled box is greyed out while its group is held equal to mode A.
    disabledCheckbox.window->setEnabled(!lockedByGroup(ms::axisDisabledGroup));
    createFlagBox(invertedCheckbox, QStringLiteral("Inverted"), 128, 25, 75,
                  &ms::tempAxis.inverted);
    invertedCheckbox.window->setObjectName(QStringLiteral("invertedCheckbox"));
    invertedCheckbox.window->setEnabled(!lockedByGroup(ms::axisInvertedGroup));

    copyCheckboxes.create(this, QStringLiteral("Copy > All"), 215, 19, 67, true, 0);
    copyCheckboxes.window->setObjectName(QStringLiteral("copyCheckboxes"));
    // This button copies both flags, so it needs both groups unlocked.
    copyCheckboxes.window->setEnabled(!lockedByGroup(ms::axisDisabledGroup) &&
                                      !lockedByGroup(ms::axisInvertedGroup));
    undoChanges.create(this, QStringLiteral("Undo Changes"), 323, 19, 92, true, 0);
    undoChanges.window->setObjectName(QStringLiteral("undoChanges"));

    for (int i = 0; i < pairCount; ++i) {
        const pairPlace& place = places[i];
        settingsFloatSliderEditPair& pair = pairs[i];
        const QString name = QString::fromLatin1(place.name);
        pair.create(this, QString::fromLatin1(place.caption), 48, place.y, 200, 400, true, false,
                    true, 0, 0);
        pair.setBuddyText(this, QString::fromLatin1(place.lowText), place.lowWidth,
                          QString::fromLatin1(place.highText), place.highWidth);
        // Each pair reads and writes its field of tempAxis directly.
        pair.reference = &(ms::tempAxis.*place.member);
        pair.minimum = place.minimum;
        pair.maximum = place.maximum;
        pair.logarithmic = place.logarithmic;
        pair.sliderPart.changeMinMax(sliderSteps);
        showPair(pair);
        pair.sliderWindow->setObjectName(name);
        pair.editWindow->setObjectName(name + QStringLiteral("Edit"));
        pair.group.window->setObjectName(name + QStringLiteral("Group"));

        copyButtons[i].create(this, QStringLiteral("Copy > All"), 338, place.y + 2, 67, true, 0);
        copyButtons[i].window->setObjectName(QString::fromLatin1(place.copyName));
        // A locked group disables both the pair and its copy button.
        if (lockedByGroup(place.group)) {
            pair.setEnabled(false);
            copyButtons[i].window->setEnabled(false);
        }

        // The index is captured by value, so each connection keeps its own row.
        connect(pair.sliderWindow, &QSlider::valueChanged, this, [this, i] { sliderMoved(i); });
        connect(pair.editWindow, &settingsLineEdit::focusLost, this, [this, i] { editDone(i); });
        connect(copyButtons[i].window, &QPushButton::clicked, this, [this, i] { copyValue(i); });
    }

    // Replaces the constructor's "Single Axis" title with the edited axis's name.
    setWindowTitle(QString::fromLatin1(axisStrings[editedAxis()]));

    setClose.create(this, QStringLiteral("Set/Close"), 142, 419, 177, true, 0);
    setClose.window->setObjectName(QStringLiteral("setClose"));
    liveText.create(this, graphBitmap().x, liveTextY, graphBitmap().width);
    // The callback passes false, so a report that changes the marker redraws the graph and text on
    // its own.
    live = new liveOutputPoll(this, [this] { liveChanged(false); });

    connect(disabledCheckbox.window, &QCheckBox::clicked, this,
            [this] { flagClicked(disabledCheckbox); });
    connect(invertedCheckbox.window, &QCheckBox::clicked, this,
            [this] { flagClicked(invertedCheckbox); });
    connect(copyCheckboxes.window, &QPushButton::clicked, this, [this] { copyFlags(); });
    connect(undoChanges.window, &QPushButton::clicked, this, [this] { undo(); });
    connect(setClose.window, &QPushButton::clicked, this, [this] { store(); });

    // `live` is not yet live here, so the first drawing has no marker.
    redraw();
}

std::optional<curveGraphs::stickAxis> singleAxisDialog::stickCurve() const {
    // Without a known exchange, or with an identical curve, no separate stick curve is drawn.
    if (!lastExchange::known() || !differsFromStick())
        return std::nullopt;
    const settings::mode& sent = lastExchange::mode(activeModeIndex());
    return curveGraphs::stickAxis{sent.axes[editedAxis()], sent.baseSensitivity};
}

void singleAxisDialog::drawGraph() {
    const std::optional<curveGraphs::stickAxis> stick = stickCurve();
    // A null pointer tells the graph that there is no stick curve.
    curveGraphs::singleAxisDialogUpdateGraph(*axisGraph, graphBitmap(), shownMarker,
                                             stick ? &*stick : nullptr);
    legend.show(lastExchange::known(), differsFromStick());
}

void singleAxisDialog::redraw() {
    // The marker follows the curve the stick uses, which an edit may have changed.
    liveChanged(true);
    drawGraph();
    updateForceDisplay(forceDisplayTop, false);
    updateForceDisplay(forceDisplayBottom, true);
    showLiveText();
}

void singleAxisDialog::liveChanged(bool redrawing) {
    curveGraphs::liveMarker now;
    bool disabledNow = false;
    int reported = 0;
    // A marker needs a live poll and a reading at the axis's reordered position; otherwise the
    // marker stays at kind none.
    if (live && live->live() &&
        liveOutputPoll::reportedValue(liveOutputPoll::reportPosition(editedAxis()), reported)) {
        // The stick's own axis while it differs from the edited one, else the edited.
        const std::optional<curveGraphs::stickAxis> stick = stickCurve();
        // A disabled axis shows the word "Disabled" instead of a marker.
        disabledNow = stick ? stick->axis.disabled : ms::tempAxis.disabled;
        if (!disabledNow) {
            // Readings 0-1022 span full output down to full output up, 511 the centre.
            now.what = curveGraphs::liveMarker::kind::axisOutput;
            // A reading of 1022 gives 1.0, 0 gives -1.0 and 511 gives 0; anything outside that
            // range is clamped.
            now.value = std::clamp((reported - 511) / 511.0, -1.0, 1.0);
        }
    }
    // An unchanged marker skips the redraw, so a steady stick does not repaint every 30 ms.
    const bool same = now.what == shownMarker.what && now.value == shownMarker.value &&
                      disabledNow == liveButDisabled;
    shownMarker = now;
    liveButDisabled = disabledNow;
    if (same || redrawing)
        return;
    drawGraph();
    showLiveText();
}

void singleAxisDialog::showLiveText() {
    if (liveButDisabled) {
        liveText.showText(QStringLiteral("Disabled"), differsFromStick());
        return;
    }
    std::optional<int> percent;
    if (shownMarker.what != curveGraphs::liveMarker::kind::none)
        percent = static_cast<int>(std::lround(shownMarker.value * 100));
    liveText.show(percent, differsFromStick());
}

void singleAxisDialog::sliderMoved(int i) {
    pairs[i].setReferenceFromSlider();
    pairs[i].setEditFromReference();
    redraw();
}

void singleAxisDialog::editDone(int i) {
    pairEditDone(pairs[i]);
    redraw();
}

void singleAxisDialog::flagClicked(settingsBoolCheckbox& box) {
    // Reads the box's state into the bound flag in tempAxis before redrawing.
    box.updateValue();
    redraw();
}

void singleAxisDialog::undo() {
    // The whole axis, flags and all five values, goes back to what the active mode stores.
    ms::tempAxis = storedAxis();
    disabledCheckbox.showReference();
    invertedCheckbox.showReference();
    for (settingsFloatSliderEditPair& pair : pairs)
        showPair(pair);
    redraw();
}

void singleAxisDialog::copyFlags() {
    if (!askToCopy("Copy disabled and inverted settings to all other axes?"))
        return;
    // The other axes are written in the active mode at once, without Set/Close; the edited axis is
    // skipped and keeps its change pending in tempAxis.
    settings::mode& active = settings::modes[activeModeIndex()];
    for (int a = 0; a < settings::axisCount; ++a) {
        if (a == editedAxis())
            continue;
        active.axes[a].disabled = ms::tempAxis.disabled;
        active.axes[a].inverted = ms::tempAxis.inverted;
    }
    modeConstantCopy(ms::axisDisabledGroup);
    modeConstantCopy(ms::axisInvertedGroup);
    // The main window shows the copied values straight away.
    if (winLayout)
        winLayout->setAllValuesFromSettings();
}

void singleAxisDialog::copyValue(int i) {
    const pairPlace& place = places[i];
    if (!askToCopy(place.question))
        return;
    settings::mode& active = settings::modes[activeModeIndex()];
    const float value = (ms::tempAxis.*place.member).value;
    for (int a = 0; a < settings::axisCount; ++a) {
        if (a == editedAxis())
            continue;
        analogSetting& target = active.axes[a].*place.member;
        target.value = value;
        // Copied values are plain numbers, so each target loses knob control.
        target.knobControlled = false;
    }
    modeConstantCopy(place.group);
    if (winLayout)
        winLayout->setAllValuesFromSettings();
}

void singleAxisDialog::store() {
    storedAxis() = ms::tempAxis;
    // Runs once for each group number from axisDisabledGroup to axisCurvatureGroup, in order.
    for (int g = ms::axisDisabledGroup; g <= ms::axisCurvatureGroup; ++g)
        modeConstantCopy(g);
    // Returns the dialog's ids and ends exec with 1.
    finish(1);
}
