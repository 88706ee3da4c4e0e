/*
 * Builds the out-of-range message and shows it as a tooltip, keeping the text in the edit's
 * "rangeNote" property.
 */
#include "ui/widgets/rangeNote.h"

#include <QToolTip>
#include <QVariant>
#include <QWidget>

QString rangeNoteText(const QString& setTo, const QString& minimum, const QString& maximum) {
    return QStringLiteral("Set to %1: the range is %2 to %3").arg(setTo, minimum, maximum);
}

void showRangeNote(QWidget* edit, const QString& setTo, const QString& minimum,
                   const QString& maximum) {
    if (!edit)
        return;
    const QString text = rangeNoteText(setTo, minimum, maximum);
    edit->setProperty("rangeNote", text);
    // Placed at the edit's bottom-left corner in screen coordinates, and hidden after
    // rangeNoteMilliseconds.
    QToolTip::showText(edit->mapToGlobal(QPoint(0, edit->height())), text, edit, QRect(),
                       rangeNoteMilliseconds);
}
