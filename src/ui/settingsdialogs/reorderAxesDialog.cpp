/*
 * Builds "Reorder Axes": eight rows, each a drop-down choosing where one axis or knob value is
 * output, shown from and stored into the edited mode's reorderAxes.order. After each user choice
 * keepPermutation moves any other row that now holds the same target to a free one, so the rows
 * stay a permutation. Reset restores the order row i to entry i, and Set/Close stores through
 * store() with the reordered-axes group.
 */
#include "ui/settingsdialogs/reorderAxesDialog.h"

#include "settings/modifySetting.h"

#include <QComboBox>

reorderAxesDialog::reorderAxesDialog(QWidget* owner)
    : featureDialogBase(owner, templateId, QStringLiteral("Reorder Axes"), 160, 162) {
    static const char* const labels[rows] = {
        "Output X axis value to",     "Output Y axis value to",    "Output Z axis value to",
        "Output pitch axis value to", "Output roll axis value to", "Output yaw axis value to",
        "Output left knob value to",  "Output right knob value to"};
    const QStringList entries = {QStringLiteral("X (1)"),         QStringLiteral("Y (2)"),
                                 QStringLiteral("Z (3)"),         QStringLiteral("Pitch (4)"),
                                 QStringLiteral("Roll (5)"),      QStringLiteral("Yaw (6)"),
                                 QStringLiteral("Left Knob (7)"), QStringLiteral("Right Knob (8)")};
    const settings::reorderAxesSettings& reorder = editedMode().reorderAxes;
    for (int i = 0; i < rows; ++i) {
        // Row 7 sits at y 122; ids run 901 + 2i for labels and 902 + 2i for drop-downs, up to 916,
        // so 917 and 918 continue the unbroken id run applyTemplateFont walks.
        const int y = 10 + 16 * i;
        addLabel(901 + 2 * i, QString::fromLatin1(labels[i]), 10, y + 2, 92);
        outputs[i] = addDropDown(902 + 2 * i, entries, 102, y, 50);
        // A stored value with no entry leaves the row without a selection.
        showIndex(outputs[i], reorder.order[i]);
        connect(outputs[i], &QComboBox::activated, this, [this, i] { keepPermutation(i); });
    }
    addButton(917, QStringLiteral("Reset"), 20, 142, 50, [this] { resetOrder(); });
    addSetClose(918, 90, 142, 50);
    applyTemplateFont();
}

// Example: order 0..7, the user sets row 0 to 2. Row 2 also holds 2; values 3 to 7 and 2 are held
// by other rows, and stepping (2 + step) % 8 reaches 0 at step 6, so row 2 becomes 0.
void reorderAxesDialog::keepPermutation(int d) {
    int v[rows];
    for (int i = 0; i < rows; ++i)
        v[i] = outputs[i]->currentIndex();
    // A row without a selection has nothing to reconcile.
    if (v[d] < 0)
        return;
    // Other rows are scanned from the one after d, wrapping round; the value count equals the row
    // count, so % rows also wraps values.
    for (int k = 1; k < rows; ++k) {
        const int o = (d + k) % rows;
        if (v[o] != v[d])
            continue;
        // The first value after the new choice that no other row holds; seven rows hold
        // at most seven values, so one of the eight is always free.
        for (int step = 1; step <= rows; ++step) {
            const int w = (v[d] + step) % rows;
            bool held = false;
            for (int j = 0; j < rows; ++j)
                held = held || (j != o && v[j] == w);
            if (!held) {
                // v is updated too, so later checks see the moved row's new value.
                v[o] = w;
                // setCurrentIndex does not emit activated, so this does not call keepPermutation
                // again.
                outputs[o]->setCurrentIndex(w);
                break;
            }
        }
    }
}

// The identity order is already a permutation, so nothing needs reconciling.
void reorderAxesDialog::resetOrder() {
    for (int i = 0; i < rows; ++i)
        outputs[i]->setCurrentIndex(i);
}

// Rows without a selection keep their stored value.
void reorderAxesDialog::store() {
    settings::reorderAxesSettings& reorder = editedMode().reorderAxes;
    for (int i = 0; i < rows; ++i)
        storeIndex(outputs[i], reorder.order[i]);
}

int reorderAxesDialog::group() const {
    return modifySetting::reorderedAxesGroup;
}
