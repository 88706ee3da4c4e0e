#pragma once

#include <QElapsedTimer>
#include <QObject>
#include <QString>
#include <functional>
#include <optional>

class QLabel;
class QTimer;
class QWidget;

// The joystick's game-controller report read every 30 ms for the curve dialogs' live
// marker, through the Output Display's parser and HID read (joystickOutputParser).
// Nothing is read while a settings exchange or a firmware update owns the link, and
// nothing is ever shown as a message: without a stick there is simply no live value.
class liveOutputPoll : public QObject {
public:
    static constexpr int pollMilliseconds = 30;
    // No report for this long and the last one is no longer taken as the stick's.
    static constexpr int staleMilliseconds = 1000;
    // A tick waits at most this long for the next report, so a stick that reports
    // seldom or not at all never holds up the dialog for long.
    static constexpr int readWaitMilliseconds = 4;

    // `changed` runs whenever a report was parsed or the live state went.
    liveOutputPoll(QObject* parent, std::function<void()> changed);

    QTimer* timer() const { return ticker; }
    // One tick of the timer.
    void tick();
    // A recent report of a connected stick is in joystickOutputParser.
    bool live() const { return isLive; }
    // Takes what joystickOutputParser holds as live without reading (previews).
    void showWithoutReading();

    // The report position (0-7) of output source `source` (0-5 axes, 6-7 knobs) under
    // the active mode's axis order.
    static int reportPosition(int source);
    // Position `position` of the last report; false when that report had no knobs.
    static bool reportedValue(int position, int& value);

private:
    void goQuiet();

    QTimer* ticker = nullptr;
    std::function<void()> onChange;
    bool isLive = false;
    QElapsedTimer sinceReport;
};

// Under a curve graph: "Live: 63 %" while the stick reports, and below it a note while
// the stick's curve may not be the one shown.
struct liveReadout {
    QLabel* label = nullptr;
    QLabel* note = nullptr;

    void create(QWidget* parent, int x, int y, int width);
    // Both hidden without a percentage; the note only while `differs`.
    void show(std::optional<int> percent, bool differs);
    // A word in place of the percentage ("Disabled"), with the note as above.
    void showText(const QString& text, bool differs);
};
