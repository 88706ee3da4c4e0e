#pragma once

#include "ui/curvedialogs/detailDialog.h"
#include "ui/widgets/controls.h"
#include "ui/widgets/sliderEditPairs.h"

#include <QColor>
#include <QImage>

// The handle's balance point of the active mode over a picture of the handle: edits
// modifySetting::tempShiftX and tempShiftY, which the opener fills, and stores them with
// "Set/Close".
class handleShiftDialog : public detailDialog {
public:
    explicit handleShiftDialog(QWidget* owner);

    settingsFloatSliderEditPair YPitchSlider;
    settingsFloatSliderEditPair XRollSlider;
    textLabel YPitchText;
    textLabel XRollText;
    button undoChanges; // 1801
    button setClose;    // 1802

    // The picture drawn at (20, 0) for the dialog's palette and screen; null when it
    // could not be made.
    const QImage& picture();

private:
    void setUpPair(settingsFloatSliderEditPair& pair, const QString& caption, int x,
                   analogSetting* reference);
    void undo();
    void store();

    // Made for the palette and pixel ratio it was last painted with.
    QImage hBMP;
    QColor pictureColour;
    qreal pictureRatio = 0;
    const QImage& pictureFor(qreal devicePixelRatio);
};
