/*
 * Polls the stick's game-controller report on a 30 ms timer for the curve dialogs' live marker,
 * and maps output sources to report positions under the active mode's axis order. A poll has only
 * two states, live or quiet, and calls its change callback on every parsed report and on each
 * change from live to quiet. The readout beneath a graph shows a percentage or a word, and a note
 * while the stick's curve may differ from the one shown.
 */
#include "ui/curvedialogs/liveOutputPoll.h"

#include "device/hidConnection.h"
#include "device/joystickOutputParser.h"
#include "device/linkOwnership.h"
#include "settings/digitalSettings.h"
#include "settings/settings.h"
#include "ui/app/defaultFont.h"
#include "ui/curvedialogs/detailDialog.h"

#include <QLabel>
#include <QTimer>

liveOutputPoll::liveOutputPoll(QObject* parent, std::function<void()> changed)
    : QObject(parent), onChange(std::move(changed)) {
    ticker = new QTimer(this);
    ticker->setInterval(pollMilliseconds);
    connect(ticker, &QTimer::timeout, this, &liveOutputPoll::tick);
    // Polling starts as soon as the object exists; showWithoutReading stops it for previews.
    ticker->start();
}

void liveOutputPoll::tick() {
    if (!hidConnection::isConnected) {
        goQuiet();
        return;
    }
    // A settings receive or a firmware update owns the link: its reports are not ours.
    if (!linkOwnership::busy() && joystickOutputParser::receiveAndParse(readWaitMilliseconds)) {
        isLive = true;
        sinceReport.start();
        onChange();
        return;
    }
    // A stick that stops reporting for one second drops from live to quiet, even while it stays
    // connected.
    if (isLive && sinceReport.hasExpired(staleMilliseconds))
        goQuiet();
}

void liveOutputPoll::goQuiet() {
    // Calls back only on the change from live to quiet, so a missing stick does not trigger a
    // redraw every 30 ms.
    if (!isLive)
        return;
    isLive = false;
    onChange();
}

void liveOutputPoll::showWithoutReading() {
    // Stopped first, so a real read cannot replace the values that were set.
    ticker->stop();
    isLive = true;
    sinceReport.start();
    onChange();
}

int liveOutputPoll::reportPosition(int source) {
    const settings::reorderAxesSettings& order = settings::modes[activeModeIndex()].reorderAxes;
    // Any source outside 0-7 maps to position 0.
    if (source < 0 || source > 7)
        return 0;
    // With reordering on, the order table gives the position, masked to 0-7; for example, order[0]
    // = 2 reads source 0 from position 2.
    return order.enabled ? order.order[source] & 7 : source;
}

bool liveOutputPoll::reportedValue(int position, int& value) {
    // Positions 6 and 7 hold knob values only when the last report carried them.
    if (position < 0 || position > 7 || (position >= 6 && !joystickOutputParser::hasKnobOutput))
        return false;
    value = joystickOutputParser::axisValues[position];
    return true;
}

void liveReadout::create(QWidget* parent, int x, int y, int width) {
    constexpr int height = 16;
    label = new QLabel(parent);
    label->setObjectName(QStringLiteral("liveLabel"));
    label->setAlignment(Qt::AlignCenter);
    label->setGeometry(x, y, width, height);
    applyDefaultFont(label);
    note = new QLabel(QStringLiteral("the stick uses the settings last sent"), parent);
    note->setObjectName(QStringLiteral("liveNote"));
    note->setAlignment(Qt::AlignCenter);
    note->setGeometry(x, y + height, width, height);
    applyDefaultFont(note);
    QFont small = note->font();
    small.setItalic(true);
    // Only a font sized in pixels is made one pixel smaller; a font sized in points keeps its
    // size.
    if (small.pixelSize() > 0)
        small.setPixelSize(small.pixelSize() - 1);
    note->setFont(small);
    // Both stay hidden until show or showText decides otherwise.
    label->hide();
    note->hide();
}

void liveReadout::show(std::optional<int> percent, bool differs) {
    if (percent)
        label->setText(QStringLiteral("Live: %1 %").arg(*percent));
    label->setVisible(percent.has_value());
    // The note never shows without a percentage, whatever `differs` is.
    note->setVisible(percent.has_value() && differs);
}

void liveReadout::showText(const QString& text, bool differs) {
    label->setText(text);
    label->show();
    note->setVisible(differs);
}
