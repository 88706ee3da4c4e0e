#pragma once

#include <QString>

class QWidget;

// A typed value outside its range was set to the nearest end: a note beside the edit
// box says so and names the range, where the user is looking, without stopping them.
// The last note stays readable as the box's "rangeNote" property.
void showRangeNote(QWidget* edit, const QString& setTo, const QString& minimum,
                   const QString& maximum);
// The note's text: "Set to 10: the range is 0.1 to 10".
QString rangeNoteText(const QString& setTo, const QString& minimum, const QString& maximum);

inline constexpr int rangeNoteMilliseconds = 4000;
