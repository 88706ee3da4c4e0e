/*
 * Builds the 32 button boxes and four group title boxes as a picture of the handle at fixed
 * offsets from (x, y), and keeps them consistent with each other. Each box gets a new unique id;
 * create wires clicks to updateFromClick by that id, and a caller can pass ids from elsewhere to
 * the same method. Each group covers a contiguous range of button indices, so a title box's state
 * is recomputed from a slice of the buttons array. setFromButtonValue and buttonValue move a
 * 32-bit mask in and out, with bit i standing for box i. create must run before any other method.
 */
#include "ui/widgets/joystickButtonsCheckBoxSelector.h"

#include "ui/app/defaultFont.h"
#include "ui/widgets/controls.h"
#include "ui/widgets/joystickButtonLabels.h"
#include "ui/widgets/uniqueID.h"

#include <QCheckBox>
#include <QGroupBox>
#include <cmath>
#include <numbers>

namespace {

// A group's title box: a click checks it, or clears it when it was checked; the
// partial state is only ever set from the members.
class groupCheckBox : public QCheckBox {
public:
    using QCheckBox::QCheckBox;

protected:
    // A click goes from partial to checked, from checked to unchecked and from unchecked to
    // checked; only setCheckState can make it partial.
    void nextCheckState() override {
        setCheckState(checkState() == Qt::Checked ? Qt::Unchecked : Qt::Checked);
    }
};

struct groupLayout {
    const char* caption;
    int x, y, width, height;
};

// In the order of joystickButtonsCheckBoxSelector::group.
constexpr groupLayout groupLayouts[4] = {
    {" Index Levers (Pulled)", 30, 166, 148, 95},
    {" Left Hat", 187, 10, 120, 110},
    {" Right Hat", 324, 10, 120, 110},
    {" Center Hat", 243, 132, 145, 147},
};

QCheckBox* makeBox(QWidget* parent, int id, const QString& caption, int x, int y, int width) {
    auto* box = new QCheckBox(caption, parent);
    setControlId(box, id);
    applyDefaultFont(box);
    // Height 15; the width only grows to fit the caption.
    box->setGeometry(x, y, widthForCaption(box, width), 15);
    return box;
}

} // namespace

int joystickButtonsCheckBoxSelector::groupFirst(int g) {
    // Index ranges: levers 7–12, left hat 22–26, right hat 27–31, centre hat 13–21.
    static constexpr int first[groupCount] = {7, 22, 27, 13};
    return first[g];
}

int joystickButtonsCheckBoxSelector::groupLast(int g) {
    static constexpr int last[groupCount] = {12, 26, 31, 21};
    return last[g];
}

void joystickButtonsCheckBoxSelector::create(QWidget* parent, int x, int y) {
    for (int i = 0; i < 32; ++i) {
        buttonIds[i] = uniqueID::getNew();
        int bx = 0;
        int by = 0;
        int width = 31;
        QString caption = QString::number(i + 1);
        // Buttons 0–6 form a column 19 pixels apart with names from joystickButtonLabels instead
        // of numbers.
        if (i < 7) {
            bx = x + 18;
            by = y + 11 + 19 * i;
            width = 155;
            caption = QString::fromLatin1(joystickButtonLabels[i]);
        } else if (i < 13) {
            // Buttons 7–9 stand at x + 127 and 10–12 at x + 53, three rows each.
            const int row = (i - 7) % 3;
            bx = x + (i < 10 ? 127 : 53);
            by = y + 195 + 19 * row;
        } else if (i < 21) {
            // Buttons 13–20 sit on a circle of radius 45 around (302, 207), 45° apart clockwise
            // from the top: 13 lands at (302, 162) and 15 at (347, 207).
            const double a = (i - 13) * std::numbers::pi / 4.0;
            bx = x + 302 + static_cast<int>(std::lround(45.0 * std::sin(a)));
            by = y + 207 - static_cast<int>(std::lround(45.0 * std::cos(a)));
        } else if (i == 21) {
            bx = x + 302;
            by = y + 207;
        } else {
            // Two plus shapes (up, right, down, left, centre): buttons 22–26 around x + 235 and
            // 27–31 around x + 372.
            static constexpr int dx[5] = {0, 34, 0, -34, 0};
            static constexpr int dy[5] = {-26, 0, 26, 0, 0};
            const int k = (i - 22) % 5;
            bx = (i < 27 ? x + 235 : x + 372) + dx[k];
            by = y + 65 + dy[k];
        }
        buttons[i] = makeBox(parent, buttonIds[i], caption, bx, by, width);
    }
    for (int g = 0; g < groupCount; ++g) {
        const groupLayout& l = groupLayouts[g];
        groupBoxes[g] = new QGroupBox(parent);
        applyDefaultFont(groupBoxes[g]);
        groupBoxes[g]->setGeometry(x + l.x, y + l.y, l.width, l.height);
        // The group frame goes behind the boxes inside it, which are its siblings.
        groupBoxes[g]->lower();
        groupIds[g] = uniqueID::getNew();
        auto* title = new groupCheckBox(QString::fromLatin1(l.caption), parent);
        // Tristate so the partial state can be shown when only some members are checked.
        title->setTristate(true);
        setControlId(title, groupIds[g]);
        applyDefaultFont(title);
        // The title sits one pixel above the frame's top edge with its background filled, so the
        // frame line does not run through the text.
        title->setGeometry(x + l.x + 8, y + l.y - 1, title->sizeHint().width(), 15);
        title->setAutoFillBackground(true);
        groupChecks[g] = title;
    }
    for (int i = 0; i < 32; ++i) {
        const int id = buttonIds[i];
        // clicked fires only on user action, not on setChecked, so changes made in code here never
        // call back into updateFromClick.
        QObject::connect(buttons[i], &QCheckBox::clicked, buttons[i],
                         [this, id] { updateFromClick(id); });
    }
    for (int g = 0; g < groupCount; ++g) {
        const int id = groupIds[g];
        QObject::connect(groupChecks[g], &QCheckBox::clicked, groupChecks[g],
                         [this, id] { updateFromClick(id); });
    }
}

void joystickButtonsCheckBoxSelector::setFromButtonValue(std::uint32_t mask) {
    for (int i = 0; i < 32; ++i)
        buttons[i]->setChecked((mask >> i) & 1u);
    // Title boxes are recomputed from the new states.
    for (int g = 0; g < groupCount; ++g)
        updateGroup(g);
}

std::uint32_t joystickButtonsCheckBoxSelector::buttonValue() const {
    std::uint32_t mask = 0;
    for (int i = 0; i < 32; ++i)
        if (buttons[i]->isChecked())
            mask |= 1u << i;
    return mask;
}

void joystickButtonsCheckBoxSelector::updateGroup(int g) {
    check3Box box{groupChecks[g]};
    // The count runs from first to last inclusive, for example 21 − 13 + 1 = 9 for the centre hat.
    box.setFromCheckBoxArray(&buttons[groupFirst(g)], groupLast(g) - groupFirst(g) + 1);
}

bool joystickButtonsCheckBoxSelector::updateFromClick(int controlId) {
    // Title ids are looked up before button ids.
    for (int g = 0; g < groupCount; ++g) {
        if (controlId != groupIds[g])
            continue;
        // The box has already moved on: checked now means it was not before.
        const bool check = groupChecks[g]->checkState() == Qt::Checked;
        for (int i = groupFirst(g); i <= groupLast(g); ++i)
            buttons[i]->setChecked(check);
        groupChecks[g]->setCheckState(check ? Qt::Checked : Qt::Unchecked);
        return true;
    }
    for (int i = 0; i < 32; ++i) {
        if (controlId != buttonIds[i])
            continue;
        // Buttons 0–6 belong to no group, so a click on one of them returns false.
        for (int g = 0; g < groupCount; ++g)
            if (i >= groupFirst(g) && i <= groupLast(g)) {
                updateGroup(g);
                return true;
            }
        return false;
    }
    return false;
}

void joystickButtonsCheckBoxSelector::checkUncheckAll() {
    // If every button is already checked, all are cleared; otherwise all are checked, and every
    // title box takes the matching full state.
    bool all = true;
    for (auto* box : buttons)
        all = all && box->isChecked();
    for (auto* box : buttons)
        box->setChecked(!all);
    for (auto* box : groupChecks)
        box->setCheckState(all ? Qt::Unchecked : Qt::Checked);
}
