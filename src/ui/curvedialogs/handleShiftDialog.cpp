/*
 * Edits the handle's X/Roll and Y/Pitch balance point over a line drawing of the handle. Two
 * vertical slider/edit pairs are bound to modifySetting::tempShiftX and tempShiftY, which the
 * opener fills. Undo reloads them from the active mode and Set/Close writes them back, copies
 * held-constant groups and ends with result 1. The picture is a separate child widget that asks
 * the dialog for an image each time it paints, and the dialog rebuilds its cached image only when
 * the palette colour or pixel ratio changes.
 */
#include "ui/curvedialogs/handleShiftDialog.h"

#include "platform/dialogs.h"
#include "settings/modifySetting.h"
#include "settings/settings.h"
#include "ui/curvedialogs/handlePicture.h"
#include "ui/widgets/dialogUnits.h"
#include "ui/widgets/settingsLineEdit.h"

#include <QLabel>
#include <QPainter>
#include <QPushButton>
#include <QSlider>
#include <functional>

namespace {

namespace ms = modifySetting;

constexpr int undoChangesId = 1801;
constexpr int setCloseId = 1802;
// Matches the 20-pixel offset that handlePicture's drawing assumes for the sliders' positions.
constexpr QPoint pictureCorner{20, 0};

// A push button of the template, placed in dialog units.
void templateButton(button& b, QWidget* parent, const QString& caption, int id, QRect units) {
    // Converts the template's dialog units into pixels.
    const QRect r = dialogUnits::rect(units.x(), units.y(), units.width(), units.height());
    b.create(parent, caption, r.x(), r.y(), r.width(), false, id);
    // create sets x, y and width only; this keeps the x and width it chose and applies the
    // template's y and height.
    b.window->setGeometry(b.window->x(), r.y(), b.window->width(), r.height());
}

// The picture under the sliders: a child of its own, so it moves with them when the
// dialog's controls scroll on a small screen.
class pictureView : public QWidget {
public:
    // Holds a callback rather than an image, so each paint gets a picture for the current screen
    // and palette.
    pictureView(QWidget* parent, std::function<const QImage&(qreal)> picture)
        : QWidget(parent), pictureFor(std::move(picture)) {
        setObjectName(QStringLiteral("handlePicture"));
        // The picture never takes clicks meant for the controls drawn over it.
        setAttribute(Qt::WA_TransparentForMouseEvents);
        // The same 584 x 355 size as handlePictureWidth and handlePictureHeight.
        setGeometry(QRect(pictureCorner, QSize(584, 355)));
    }

protected:
    void paintEvent(QPaintEvent*) override {
        QPainter painter(this);
        // Drawn for the device painted on, so the lines stay sharp on a scaled screen,
        // in the palette's colours, so they stay visible on a dark theme.
        const QImage& drawn = pictureFor(painter.device()->devicePixelRatioF());
        if (!drawn.isNull())
            painter.drawImage(QPoint(0, 0), drawn);
    }

private:
    std::function<const QImage&(qreal)> pictureFor;
};

} // namespace

handleShiftDialog::handleShiftDialog(QWidget* owner)
    : detailDialog(owner, 320, 240, QStringLiteral("Handle Center Balance Settings")) {
    // First, so every control lies above it.
    new pictureView(this, [this](qreal ratio) -> const QImage& { return pictureFor(ratio); });
    templateButton(undoChanges, this, QStringLiteral("Undo Changes"), undoChangesId,
                   QRect(184, 215, 65, 14));
    templateButton(setClose, this, QStringLiteral("Set/Close"), setCloseId,
                   QRect(50, 215, 120, 14));

    // Draws the picture once at the dialog's own ratio only to check that it can be made.
    if (pictureFor(devicePixelRatioF()).isNull())
        platform::dialogs::messageBox("Load bitmap failed", "Bitmap");

    setUpPair(YPitchSlider, QStringLiteral("Y/Pitch"), 142, &ms::tempShiftY);
    YPitchSlider.sliderWindow->setObjectName(QStringLiteral("YPitchSlider"));
    YPitchSlider.editWindow->setObjectName(QStringLiteral("YPitchSliderEdit"));
    setUpPair(XRollSlider, QStringLiteral("X/Roll"), 351, &ms::tempShiftX);
    XRollSlider.sliderWindow->setObjectName(QStringLiteral("XRollSlider"));
    XRollSlider.editWindow->setObjectName(QStringLiteral("XRollSliderEdit"));

    YPitchText.create(this, QStringLiteral("Y/Pitch"), 102, 183, 40);
    YPitchText.window->setObjectName(QStringLiteral("YPitchText"));
    XRollText.create(this, QStringLiteral("X/Roll"), 315, 183, 40);
    XRollText.window->setObjectName(QStringLiteral("XRollText"));

    connect(undoChanges.window, &QPushButton::clicked, this, [this] { undo(); });
    connect(setClose.window, &QPushButton::clicked, this, [this] { store(); });
}

void handleShiftDialog::setUpPair(settingsFloatSliderEditPair& pair, const QString& caption, int x,
                                  analogSetting* reference) {
    pair.create(this, caption, x, 100, 200, 300, false, true, true, 0, 0);
    // The top end is +1.5.
    pair.reversed = true;
    pair.setBuddyText(this, QStringLiteral("1.5"), 22, QStringLiteral("-1.5"), 30);
    pair.reference = reference;
    pair.minimum = -1.5f;
    pair.maximum = 1.5f;
    pair.logarithmic = false;
    pair.sliderPart.changeMinMax(sliderSteps);
    showPair(pair);
    // The pair is a member of the dialog, and the connection is tied to the dialog, so the
    // captured reference lives as long as the connection.
    connect(pair.sliderWindow, &QSlider::valueChanged, this, [&pair] {
        pair.setReferenceFromSlider();
        pair.setEditFromReference();
    });
    connect(pair.editWindow, &settingsLineEdit::focusLost, this, [&pair] { pairEditDone(pair); });
}

// Rebuilds only when there is no image yet or the colour or ratio changed; moving to a 2.0-ratio
// screen, for example, draws a 1168 x 710 image.
const QImage& handleShiftDialog::pictureFor(qreal devicePixelRatio) {
    const QColor colour = handleLineColour(palette());
    if (hBMP.isNull() || colour != pictureColour || devicePixelRatio != pictureRatio) {
        hBMP = handlePicture(colour, devicePixelRatio);
        pictureColour = colour;
        pictureRatio = devicePixelRatio;
    }
    return hBMP;
}

const QImage& handleShiftDialog::picture() {
    return pictureFor(devicePixelRatioF());
}

void handleShiftDialog::undo() {
    // Undo goes back to what the active mode stores, not to what the dialog opened with.
    const settings::mode& active = settings::modes[activeModeIndex()];
    ms::tempShiftX = active.shiftX;
    ms::tempShiftY = active.shiftY;
    // showPair leaves knob-controlled settings under knob control.
    showPair(XRollSlider);
    showPair(YPitchSlider);
}

void handleShiftDialog::store() {
    settings::mode& active = settings::modes[activeModeIndex()];
    active.shiftX = ms::tempShiftX;
    active.shiftY = ms::tempShiftY;
    // The mode is written before the copy, so held-constant modes follow the value just stored.
    modeConstantCopy(ms::handleCenterGroup);
    finish(1);
}
