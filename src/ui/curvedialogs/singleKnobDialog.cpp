/*
 * Edits one knob's range and centre for the active mode through four slider/edit pairs and two
 * flags, which write straight into the shared modifySetting temporaries; the values reach
 * settings::modes only when "Set/Close" is pressed. Every slider or edit change goes through
 * sliderMoved, which clamps the value, lets applyOrdering keep minimum < center < deadzone end <
 * maximum, and then redraws the graph. Positions whose group is locked are disabled and are never
 * pushed by the ordering rule; the moved value stops short of them instead. A poll of the stick's
 * reports drives a marker on the graph and a readout that also shows whether the edited values
 * differ from what the stick last sent.
 */
#include "ui/curvedialogs/singleKnobDialog.h"

#include "curves/curveGraphs.h"
#include "device/lastExchange.h"
#include "settings/modifySetting.h"
#include "settings/settings.h"
#include "ui/widgets/pixelBmpView.h"
#include "ui/widgets/settingsLineEdit.h"

#include <QCheckBox>
#include <QGroupBox>
#include <QPushButton>
#include <QSignalBlocker>
#include <QSlider>
#include <algorithm>
#include <cmath>
#include <cstdint>

namespace {

namespace ms = modifySetting;

// How one position's control is built: object name stem, caption, vertical place, allowed range
// and the setting group that can lock it.
struct pairPlace {
    const char* name;
    const char* caption;
    int y;
    std::uint16_t minimum, maximum;
    int group;
};

// Indexed by the position enum. Each range leaves one step per neighbour on either side, so the
// four can always be ordered inside 0..4095: minimum tops out at 4092, center spans 1..4093,
// deadzone end 2..4094 and maximum 3..4095.
const pairPlace places[singleKnobDialog::pairCount] = {
    {"minimumValueSlider", "Minimum Position", 81, 0, 4092, ms::knobMinimumGroup},
    {"maximumValueSlider", "Maximum Position", 151, 3, 4095, ms::knobMaximumGroup},
    {"centerValueSlider", "Center Position", 221, 1, 4093, ms::knobCenterGroup},
    {"endDeadzoneValueSlider", "Center Deadzone End Position", 291, 2, 4094,
     ms::knobDeadzoneEndGroup},
};

// The minimum slider's range; its tick spacing is used for all four.
constexpr int minimumSliderRange = 4092;

// Maps a position index to the temporary it edits; any index past centerPosition lands on
// deadzoneEnd.
std::uint16_t* positionReference(int i) {
    switch (i) {
    case singleKnobDialog::minimumPosition:
        return &ms::tempKnobRange.minimum;
    case singleKnobDialog::maximumPosition:
        return &ms::tempKnobRange.maximum;
    case singleKnobDialog::centerPosition:
        return &ms::tempKnobCenter.center;
    default:
        return &ms::tempKnobCenter.deadzoneEnd;
    }
}

// A whichTempKnob past the last knob is capped at the last knob, so it never indexes past the
// per-knob arrays.
int editedKnob() {
    return std::min<int>(ms::whichTempKnob, settings::knobCount - 1);
}

// Under the graph.
constexpr int liveTextY = 352;

// True when nothing has been exchanged with the stick yet, or when any of the six edited fields
// differs from the same knob in lastExchange's copy of the active mode.
bool differsFromStick() {
    if (!lastExchange::known())
        return true;
    const settings::mode& sent = lastExchange::mode(activeModeIndex());
    const auto& range = sent.knobRange[editedKnob()];
    const auto& centre = sent.knobCenter[editedKnob()];
    return ms::tempKnobRange.inverted != range.inverted ||
           ms::tempKnobRange.useCenterDeadzone != range.useCenterDeadzone ||
           ms::tempKnobRange.minimum != range.minimum ||
           ms::tempKnobRange.maximum != range.maximum ||
           ms::tempKnobCenter.center != centre.center ||
           ms::tempKnobCenter.deadzoneEnd != centre.deadzoneEnd;
}

} // namespace

// Built once, on the first call, by setUpKnobGraph, and shared by every dialog opened afterwards.
pixelBmp& singleKnobDialog::graphBitmap() {
    static pixelBmp bmp = [] {
        pixelBmp made;
        curveGraphs::setUpKnobGraph(made);
        return made;
    }();
    return bmp;
}

singleKnobDialog::singleKnobDialog(QWidget* owner)
    : detailDialog(owner, 500, 212, QStringLiteral("Knob Settings")) {
    knobGraph = new pixelBmpView(this, graphBitmap());
    knobGraph->setObjectName(QStringLiteral("knobGraph"));

    checkBoxGroup.create(this, QString(), 18, 7, 276, 44);
    checkBoxGroup.window->setObjectName(QStringLiteral("checkBoxGroup"));
    createFlagBox(invertedCheckbox, QStringLiteral("Inverted"), 40, 25, 75,
                  &ms::tempKnobRange.inverted);
    invertedCheckbox.window->setObjectName(QStringLiteral("invertedCheckbox"));
    invertedCheckbox.window->setEnabled(!lockedByGroup(ms::knobInvertedGroup));
    createFlagBox(useCenterDeadzoneCheckbox, QStringLiteral("Use Center Deadzone"), 128, 25, 140,
                  &ms::tempKnobRange.useCenterDeadzone);
    useCenterDeadzoneCheckbox.window->setObjectName(QStringLiteral("useCenterDeadzoneCheckbox"));
    useCenterDeadzoneCheckbox.window->setEnabled(!lockedByGroup(ms::knobUseDeadzoneGroup));

    for (int i = 0; i < pairCount; ++i) {
        const pairPlace& place = places[i];
        settingsUint16SliderEditPair& pair = pairs[i];
        const QString name = QString::fromLatin1(place.name);
        pair.create(this, QString::fromLatin1(place.caption), 48, place.y, 200, 400, true, true, 0,
                    0);
        pair.setBuddyText(this, QStringLiteral("0"), 16, QStringLiteral("4095"), 30);
        pair.reference = positionReference(i);
        pair.minimum = place.minimum;
        pair.maximum = place.maximum;
        // A slider position is the value itself.
        if (i == minimumPosition) {
            pair.sliderPart.changeMinMax(minimumSliderRange);
        } else {
            pair.sliderWindow->setRange(place.minimum, place.maximum);
            // 4092 / 20 puts a tick every 204 values on these three sliders, matching the
            // minimum's.
            pair.sliderWindow->setTickInterval(minimumSliderRange / 20);
        }
        pair.setBothFromReference();
        pair.sliderWindow->setObjectName(name);
        pair.editWindow->setObjectName(name + QStringLiteral("Edit"));
        pair.group.window->setObjectName(name + QStringLiteral("Group"));
        // The deadzone end's enabled state also depends on the Use Center Deadzone flag, so
        // updateDeadzoneEndEnabled sets it below instead.
        if (i != deadzoneEndPosition && lockedByGroup(place.group))
            pair.disable();

        connect(pair.sliderWindow, &QSlider::valueChanged, this, [this, i] { sliderMoved(i); });
        connect(pair.editWindow, &settingsLineEdit::focusLost, this, [this, i] { editDone(i); });
    }
    updateDeadzoneEndEnabled();

    setWindowTitle(editedKnob() == 0 ? QStringLiteral("Left Knob Settings")
                                     : QStringLiteral("Right Knob Settings"));

    setClose.create(this, QStringLiteral("Set/Close"), 142, 349, 177, true, 0);
    setClose.window->setObjectName(QStringLiteral("setClose"));
    liveText.create(this, graphBitmap().x, liveTextY, graphBitmap().width);
    live = new liveOutputPoll(this, [this] { liveChanged(); });

    connect(invertedCheckbox.window, &QCheckBox::clicked, this, [this] {
        invertedCheckbox.updateValue();
        redraw();
    });
    connect(useCenterDeadzoneCheckbox.window, &QCheckBox::clicked, this, [this] {
        useCenterDeadzoneCheckbox.updateValue();
        updateDeadzoneEndEnabled();
        redraw();
    });
    connect(setClose.window, &QPushButton::clicked, this, [this] { store(); });

    redraw();
}

// Full refresh after an edit: the graph with the current marker, then the readout, whose "differs"
// state may have changed with the edit.
void singleKnobDialog::redraw() {
    curveGraphs::singleKnobDialogUpdateGraph(*knobGraph, graphBitmap(), shownMarker);
    showLiveText();
}

// Rebuilds the marker from the latest report and redraws only when its kind or value changed, so
// repeated identical polls draw nothing. The knob value sits at report position 6 plus the knob
// index and is clamped to 0..1022, the scale showLiveText divides by.
void singleKnobDialog::liveChanged() {
    curveGraphs::liveMarker now;
    int reported = 0;
    // Only a report that carries the knobs has a position to show.
    if (live->live() &&
        liveOutputPoll::reportedValue(liveOutputPoll::reportPosition(6 + editedKnob()), reported)) {
        now.what = curveGraphs::liveMarker::kind::knobOutput;
        now.value = std::clamp(reported, 0, 1022);
    }
    if (now.what == shownMarker.what && now.value == shownMarker.value)
        return;
    shownMarker = now;
    curveGraphs::singleKnobDialogUpdateGraph(*knobGraph, graphBitmap(), shownMarker);
    showLiveText();
}

void singleKnobDialog::showLiveText() {
    std::optional<int> percent;
    if (shownMarker.what != curveGraphs::liveMarker::kind::none)
        percent = static_cast<int>(std::lround(shownMarker.value * 100 / 1022));
    liveText.show(percent, differsFromStick());
}

void singleKnobDialog::sliderMoved(int i) {
    settingsUint16SliderEditPair& pair = pairs[i];
    // The minimum's slider reaches past its range; the value stays inside it.
    *pair.reference = static_cast<std::uint16_t>(
        std::clamp<int>(pair.sliderWindow->value(), pair.minimum, pair.maximum));
    pair.setEditFromReference();
    // Runs after the edit box is updated because applyOrdering may move this position again when a
    // locked neighbour bounds it, rewriting both of its controls.
    applyOrdering(i);
    redraw();
}

void singleKnobDialog::editDone(int i) {
    settingsUint16SliderEditPair& pair = pairs[i];
    pair.validate();
    {
        // Blocking stops setValue from reaching sliderMoved through valueChanged; the explicit
        // call below then runs it once.
        const QSignalBlocker blocker(pair.sliderWindow);
        pair.sliderWindow->setValue(*pair.reference);
    }
    sliderMoved(i);
}

// Pulls value clear of every locked position, keeping one step per rank between them, then clamps
// it to the moved position's range. Example: moving minimum (rank 0) with center locked at 500
// caps it at 499; with maximum locked at 600 instead, the cap is 597, leaving room for center and
// deadzone end.
int singleKnobDialog::lockedBound(int moved, int value) {
    // The four positions in their order on the knob, each at least one apart.
    auto rank = [](int i) {
        switch (i) {
        case minimumPosition:
            return 0;
        case centerPosition:
            return 1;
        case deadzoneEndPosition:
            return 2;
        default:
            return 3;
        }
    };
    for (int j = 0; j < pairCount; ++j) {
        if (j == moved || !lockedByGroup(places[j].group))
            continue;
        const int gap = rank(j) - rank(moved);
        const int other = *positionReference(j);
        // A positive gap means the locked one sits above, so the value stays at least gap below
        // it; otherwise it stays at least -gap above it.
        value = gap > 0 ? std::min(value, other - gap) : std::max(value, other - gap);
    }
    return std::clamp<int>(value, places[moved].minimum, places[moved].maximum);
}

void singleKnobDialog::applyOrdering(int moved) {
    // In mode B or C a position held equal to mode A's is never pushed: the moved one
    // stops short of it instead.
    if (const int bounded = lockedBound(moved, *positionReference(moved));
        bounded != *positionReference(moved)) {
        *positionReference(moved) = static_cast<std::uint16_t>(bounded);
        pairs[moved].setBothFromReference();
    }
    std::uint16_t& minimum = ms::tempKnobRange.minimum;
    std::uint16_t& maximum = ms::tempKnobRange.maximum;
    std::uint16_t& center = ms::tempKnobCenter.center;
    std::uint16_t& deadzoneEnd = ms::tempKnobCenter.deadzoneEnd;
    // Every value the rule sets lies inside its own pair's range, because the moved
    // value lies inside its own.
    auto setTo = [this](int which, int value) {
        if (lockedByGroup(places[which].group))
            return;
        *positionReference(which) = static_cast<std::uint16_t>(value);
        pairs[which].setBothFromReference();
    };
    // Each check sees the values left by the checks before it, and the others are pushed away from
    // the moved one in knob order. Example: minimum moved to 1000 with center 900, deadzone end
    // 950 and maximum 2000 sets center to 1001 and deadzone end to 1002, and leaves maximum alone.
    switch (moved) {
    case minimumPosition: {
        const int m = minimum;
        if (center <= m)
            setTo(centerPosition, m + 1);
        if (deadzoneEnd <= m + 1)
            setTo(deadzoneEndPosition, m + 2);
        if (maximum <= m + 2)
            setTo(maximumPosition, m + 3);
        break;
    }
    case deadzoneEndPosition: {
        const int d = deadzoneEnd;
        if (minimum >= d - 1)
            setTo(minimumPosition, d - 2);
        if (center >= d)
            setTo(centerPosition, d - 1);
        if (maximum <= d)
            setTo(maximumPosition, d + 1);
        break;
    }
    case maximumPosition: {
        const int big = maximum;
        if (minimum >= big - 2)
            setTo(minimumPosition, big - 3);
        if (center >= big - 1)
            setTo(centerPosition, big - 2);
        if (deadzoneEnd >= big)
            setTo(deadzoneEndPosition, big - 1);
        break;
    }
    case centerPosition: {
        const int c = center;
        if (minimum >= c)
            setTo(minimumPosition, c - 1);
        if (deadzoneEnd <= c)
            setTo(deadzoneEndPosition, c + 1);
        if (maximum <= c + 1)
            setTo(maximumPosition, c + 2);
        break;
    }
    default:
        break;
    }
}

void singleKnobDialog::updateDeadzoneEndEnabled() {
    settingsUint16SliderEditPair& pair = pairs[deadzoneEndPosition];
    // Editable only while its group is not locked and the center deadzone is in use.
    const bool enabled =
        !lockedByGroup(ms::knobDeadzoneEndGroup) && ms::tempKnobRange.useCenterDeadzone;
    pair.sliderWindow->setEnabled(enabled);
    pair.editWindow->setEnabled(enabled);
}

// Writes the six temporaries into the active mode's entry for this knob, then calls
// modeConstantCopy for each group numbered from knobInvertedGroup through knobDeadzoneEndGroup,
// before finish(1).
void singleKnobDialog::store() {
    const int k = editedKnob();
    settings::mode& active = settings::modes[activeModeIndex()];
    active.knobRange[k].inverted = ms::tempKnobRange.inverted;
    active.knobRange[k].useCenterDeadzone = ms::tempKnobRange.useCenterDeadzone;
    active.knobRange[k].minimum = ms::tempKnobRange.minimum;
    active.knobRange[k].maximum = ms::tempKnobRange.maximum;
    active.knobCenter[k].center = ms::tempKnobCenter.center;
    active.knobCenter[k].deadzoneEnd = ms::tempKnobCenter.deadzoneEnd;
    for (int g = ms::knobInvertedGroup; g <= ms::knobDeadzoneEndGroup; ++g)
        modeConstantCopy(g);
    finish(1);
}
