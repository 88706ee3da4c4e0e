#pragma once

#include <QRect>

class QLabel;
class QWidget;

// Above the axis graph: which curve is which. The bright curve is the edited one, the
// dark one the same with the whole variable deadzone, and once a send or a receive
// went through, the dim blue one is the curve the stick holds (drawn only while it
// differs from the edited one).
struct curveLegend {
    QLabel* label = nullptr;

    void create(QWidget* parent, int x, int y, int width);
    // `stickKnown`: something was sent or received; `differs`: the stick's curve is not
    // the edited one.
    void show(bool stickKnown, bool differs);
};

// What the graph's axes are: the input position along the bottom (below `graph`, at
// `bottomY`), output and force up the left side.
void addAxisCaptions(QWidget* parent, const QRect& graph, int bottomY);
