/*
 * Builds a dialog that shows the joystick's parsed output report as eight axis bars with numbers,
 * 64 button lamps and nine hat lamps. The constructor resets the parser's values, lays out the
 * widgets, shows the first report and, if asked, starts a timer whose ticks call poll. Each tick
 * reads and parses a report when the link is free, refreshes lamps and numbers through showReport
 * and redraws the bars; a lost connection closes the dialog. Control ids taken after setStackPoint
 * are handed back once through releaseIds, either in done or at destruction.
 */
#include "ui/devicedialogs/outputDisplayDialog.h"

#include "device/hidConnection.h"
#include "device/joystickOutputParser.h"
#include "device/linkOwnership.h"
#include "platform/dialogs.h"
#include "ui/app/defaultFont.h"
#include "ui/widgets/controls.h"
#include "ui/widgets/dialogScreenFit.h"
#include "ui/widgets/dialogUnits.h"
#include "ui/widgets/outputLamp.h"
#include "ui/widgets/pixelBmpView.h"
#include "ui/widgets/uniqueID.h"

#include <QGroupBox>
#include <QLabel>
#include <QPushButton>
#include <QTimer>

namespace {

// Indexed by axis slot 0 to 7; the same index picks barY, axisGraphs, the parser's axisValues and
// the labels, so reordering one table alone pairs names with the wrong values.
constexpr const char* axisLabelTest[8] = {"X Axis",    "Y Axis",   "Z Axis",    "Pitch Axis",
                                          "Roll Axis", "Yaw Axis", "Left Knob", "Right Knob"};
// Y of each bar, passed to setUp; its caption sits 2 pixels above this and its number
// valueBelowBar below it.
constexpr int barY[8] = {30, 60, 90, 140, 170, 200, 250, 280};
// Slots 6 and 7 are the knob bars that poll greys when a report carries no knob output.
constexpr int leftKnobBar = 6;
constexpr int rightKnobBar = 7;
// The hat's compass, clockwise from straight up, and its centre last.
struct hatPlace {
    int x, y;
    const char* spoken;
};
// Index j is compared with the parser's hatVal, so entry 8 lights for a value of 8, and any value
// outside 0 to 8 lights no lamp.
constexpr hatPlace hatPlaces[9] = {
    {465, 308, "Hat up"},         {479, 314, "Hat up right"}, {485, 328, "Hat right"},
    {479, 342, "Hat down right"}, {465, 348, "Hat down"},     {451, 342, "Hat down left"},
    {445, 328, "Hat left"},       {451, 314, "Hat up left"},  {465, 328, "Hat centre"},
};
// Bars start at x 93; with barWidth 200 the number's box spans x 233 to 293, ending flush with the
// bar's right end.
constexpr int barX = 93;
constexpr int barWidth = 200;
// Each bar's number sits under its right end, inside the axis group.
constexpr int valueWidth = 60;
constexpr int valueHeight = 15;
// For the first bar at y 30, its number is placed at y 43.
constexpr int valueBelowBar = 13;

// For example indexed("axisGraphs", 3) gives "axisGraphs3", the object name used for each indexed
// widget.
QString indexed(const char* name, int i) {
    return QString::fromLatin1(name) + QString::number(i);
}

// Creates a lamp and gives it its object name, geometry and the default font in one place, so all
// 73 lamps are set up alike.
outputLamp* lamp(QWidget* parent, const QString& text, const QString& spoken,
                 outputLamp::shape form, const QString& name, int x, int y, int width, int height) {
    auto* box = new outputLamp(parent, text, spoken, form);
    uniqueID::getNew();
    box->setObjectName(name);
    box->setGeometry(x, y, width, height);
    applyDefaultFont(box);
    return box;
}

// Only the created window is kept; the groupBox wrapper itself ends with this call.
QGroupBox* group(QWidget* parent, const QString& caption, const QString& name, int x, int y,
                 int width, int height) {
    groupBox box;
    box.create(parent, caption, x, y, width, height, uniqueID::getNew());
    box.window->setObjectName(name);
    return box.window;
}

} // namespace

outputDisplayDialog::outputDisplayDialog(QWidget* owner, bool poll) : QDialog(owner) {
    setWindowTitle(QStringLiteral("Joystick Output Display"));
    setFixedSize(dialogUnits::x(375), dialogUnits::y(210));
    // Must come before every getNew in this constructor so releaseIds can return the id stack to
    // this point.
    uniqueID::setStackPoint();
    // Runs before the graphs are set up, since each graph reads axisValues and showReport reads
    // the parser's values right away.
    joystickOutputParser::setDefaults();

    axisGroup = group(this, QString(), QStringLiteral("axisGroup"), 13, 6, 300, 305);
    buttonGroups[0] =
        group(this, QStringLiteral("Buttons"), indexed("buttonGroups", 0), 338, 10, 300, 118);
    buttonGroups[1] = group(this, QStringLiteral("Modified Buttons"), indexed("buttonGroups", 1),
                            338, 146, 300, 118);
    hatGroup =
        group(this, QStringLiteral("Hat Switch"), QStringLiteral("hatGroup"), 420, 282, 100, 95);

    for (int i = 0; i < 8; ++i) {
        // The graph keeps a pointer into the parser's axisValues, so drawBars shows each newly
        // parsed report without any copying here.
        axisGraphs[i].setUp(barX, barY[i], &joystickOutputParser::axisValues[i]);
        // Every bar starts enabled each time the dialog is built; only poll greys the knob bars.
        axisGraphs[i].disabled = false;
        axisViews[i] = new pixelBmpView(this, axisGraphs[i].bitmap);
        axisViews[i]->setObjectName(indexed("axisGraphs", i));
        auto* label = new QLabel(QString::fromLatin1(axisLabelTest[i]), this);
        setControlId(label, uniqueID::getNew());
        label->setObjectName(indexed("axisLabels", i));
        label->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
        label->setGeometry(18, barY[i] - 2, 67, 16);
        applyDefaultFont(label);
        axisLabels[i] = label;

        auto* value = new QLabel(this);
        value->setObjectName(indexed("axisValueLabels", i));
        value->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
        // For bar 0 this gives a 60 by 15 box at x 233, y 43.
        value->setGeometry(barX + barWidth - valueWidth, barY[i] + valueBelowBar, valueWidth,
                           valueHeight);
        applyDefaultFont(value);
        axisValueLabels[i] = value;
    }
    // Eight lamps per row, 35 pixels apart; k 1 gives (350, 35), k 9 gives (350, 57), and k 33
    // gives row 4 at 88 + 83 = 171, so buttons 33 to 64 move 48 pixels further down into the
    // Modified Buttons group.
    for (int k = 1; k <= 64; ++k) {
        const int x = (k - 1) % 8 * 35 + 350;
        const int y = (k - 1) / 8 * 22 + (k <= 32 ? 35 : 83);
        buttonDisplays[k - 1] =
            lamp(this, QString::number(k), QStringLiteral("Button %1").arg(k),
                 outputLamp::shape::numbered, indexed("buttonDisplays", k - 1), x, y, 30, 15);
    }
    for (int j = 0; j < 9; ++j)
        hatSwitchButtonDisplays[j] = lamp(
            this, QString(), QString::fromLatin1(hatPlaces[j].spoken), outputLamp::shape::round,
            indexed("hatSwitchButtonDisplays", j), hatPlaces[j].x, hatPlaces[j].y, 10, 15);

    closeButton = new QPushButton(QStringLiteral("Close"), this);
    setControlId(closeButton, closeId);
    closeButton->setGeometry(dialogUnits::rect(310, 190, 50, 14));
    applyDefaultFont(closeButton);
    // Close ends the dialog with 1, the same result as a lost connection; reject uses 2.
    connect(closeButton, &QPushButton::clicked, this, [this] { done(1); });

    // The defaults are shown once before any tick, so a preview with poll false still shows lamps,
    // numbers and bars.
    showReport();
    drawBars();
    timer = new QTimer(this);
    timer->setInterval(pollMilliseconds);
    connect(timer, &QTimer::timeout, this, &outputDisplayDialog::poll);
    if (poll)
        timer->start();
}

outputDisplayDialog::~outputDisplayDialog() {
    // Together with the flag in releaseIds, the ids are returned only once even after done already
    // ran.
    releaseIds();
}

void outputDisplayDialog::releaseIds() {
    if (idsReleased)
        return;
    idsReleased = true;
    uniqueID::returnToStackPoint();
}

void outputDisplayDialog::done(int result) {
    // Stopped before closing so no tick runs poll against a dialog that is ending.
    timer->stop();
    releaseIds();
    QDialog::done(result);
}

// The close box and Escape.
void outputDisplayDialog::reject() {
    // Result 2 tells the close box and Escape apart from the Close button's 1.
    done(2);
}

void outputDisplayDialog::poll() {
    // A firmware update or a settings receive owns the link: skip this tick.
    if (linkOwnership::busy())
        return;
    if (!hidConnection::isConnected) {
        // Stopped before the message box so no further tick runs poll while it is shown.
        timer->stop();
        platform::dialogs::messageBox("Connection to joystick lost.", "Connection");
        done(1);
        return;
    }
    // Lamps and numbers change only when a report was parsed; the bars are redrawn on every tick
    // regardless.
    if (joystickOutputParser::receiveAndParse()) {
        // A report without knobs greys their bars until the dialog is opened again.
        if (!joystickOutputParser::hasKnobOutput) {
            axisGraphs[leftKnobBar].disabled = true;
            axisGraphs[rightKnobBar].disabled = true;
        }
        showReport();
    }
    drawBars();
}

void outputDisplayDialog::showReport() {
    for (int k = 0; k < 64; ++k)
        buttonDisplays[k]->setChecked((joystickOutputParser::buttonVals >> k) & 1u);
    for (int j = 0; j < 9; ++j)
        hatSwitchButtonDisplays[j]->setChecked(joystickOutputParser::hatVal == j);
    for (int i = 0; i < 8; ++i) {
        // A greyed bar shows no value, and neither does its number.
        const bool shown = !axisGraphs[i].disabled;
        QLabel* value = axisValueLabels[i];
        value->setEnabled(shown);
        value->setText(shown ? QString::number(joystickOutputParser::axisValues[i])
                             : QStringLiteral("-"));
        // Gives names such as "X Axis 512" or, on a greyed bar, "Left Knob no value".
        value->setAccessibleName(QString::fromLatin1(axisLabelTest[i]) + QLatin1Char(' ') +
                                 (shown ? value->text() : QStringLiteral("no value")));
    }
}

void outputDisplayDialog::drawBars() {
    for (int i = 0; i < 8; ++i)
        axisGraphs[i].draw(*axisViews[i]);
}

void outputDisplayDialog::paintEvent(QPaintEvent* event) {
    // Each repaint redraws all eight bars before the dialog paints itself.
    drawBars();
    QDialog::paintEvent(event);
}

void outputDisplayDialog::showEvent(QShowEvent* event) {
    fitDialogToScreen(*this);
    QDialog::showEvent(event);
}
