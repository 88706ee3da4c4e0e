/*
 * Free helpers and small wrapper structs that make Qt controls at fixed pixel positions, tag each
 * with a numeric id kept as its objectName, and size them so their captions fit. setControlId and
 * controlId are the two ends of that id channel: one writes the decimal name, the other reads it
 * back. widthForNewCaption shares one static table of measured caption widths across every control
 * it sees. fitGroupBoxes is meant to run after a parent's controls are placed, since it widens
 * boxes to reach whatever lies inside them.
 */
#include "ui/widgets/controls.h"

#include "ui/app/defaultFont.h"
#include "ui/widgets/toolTips.h"
#include "ui/widgets/uniqueID.h"

#include <QCheckBox>
#include <QGroupBox>
#include <QHash>
#include <QLabel>
#include <QPushButton>
#include <QSlider>
#include <QStyle>

// Negative ids (the -1 and -2 defaults of labels and group boxes) leave the name as it was.
void setControlId(QWidget* control, int id) {
    if (id >= 0)
        control->setObjectName(QString::number(id));
}

// Any name that is not a decimal number, an empty one included, gives -1.
int controlId(const QWidget* control) {
    bool ok = false;
    const int id = control->objectName().toInt(&ok);
    return ok ? id : -1;
}

void fitGroupBoxes(QWidget* parent) {
    // Only direct children count, for the boxes and the controls alike, so all geometries share
    // the parent's coordinates.
    const auto groups = parent->findChildren<QGroupBox*>(QString(), Qt::FindDirectChildrenOnly);
    for (QGroupBox* group : groups) {
        QRect frame = group->geometry();
        int right = frame.right();
        for (QObject* child : parent->children()) {
            auto* w = qobject_cast<QWidget*>(child);
            if (!w || w == group || qobject_cast<QGroupBox*>(w))
                continue;
            // A control belongs to a box when its top-left corner lies inside the frame; example:
            // frame right edge 200 and a check box reaching 210 give 216, a 6-pixel margin.
            if (frame.contains(w->geometry().topLeft()))
                right = std::max(right, w->geometry().right() + 6);
        }
        // Boxes only ever widen, never shrink.
        if (right > frame.right()) {
            frame.setRight(right);
            group->setGeometry(frame);
        }
    }
}

int widthForCaption(QWidget* control, int width) {
    return std::max(width, control->sizeHint().width());
}

int widthForNewCaption(QWidget* control, const QString& caption, int width) {
    // Measuring a caption lays out its text, the dearest step of making a control; the
    // window's hundreds of captions are a few dozen different ones.
    static QHash<QString, int> measured;
    // The key holds everything here that can change sizeHint (class, style name and address, DPI,
    // font key, caption); NUL separators keep one field from running into the next.
    const QString key = QLatin1String(control->metaObject()->className()) + QChar(0) +
                        control->style()->name() + QChar(0) +
                        QString::number(quintptr(control->style())) + QChar(0) +
                        QString::number(control->logicalDpiX()) + QChar(0) + control->font().key() +
                        QChar(0) + caption;
    auto found = measured.constFind(key);
    // Only the first control with a given key is measured; the table is never emptied.
    if (found == measured.cend())
        found = measured.insert(key, control->sizeHint().width());
    // The measured width only raises the width asked for, never lowers it.
    return std::max(width, *found);
}

void button::create(QWidget* parent, const QString& caption, int x, int y, int width,
                    bool allocateId, int fixedId, const QString& tooltip) {
    id = allocateId ? uniqueID::getNew() : fixedId;
    window = new QPushButton(caption, parent);
    setControlId(window, id);
    applyDefaultFont(window);
    // A caption wider than the button in this font widens it about its centre.
    const int needed = window->fontMetrics().horizontalAdvance(caption) + 12;
    if (needed > width) {
        x -= (needed - width) / 2;
        width = needed;
    }
    window->setGeometry(x, y, width, 25);
    // Not auto-default, so having focus does not make this button the one Enter presses.
    window->setAutoDefault(false);
    if (!tooltip.isEmpty())
        CreateToolTipForRect(window, tooltip);
}

// Does nothing before the box exists.
void checkBox::setChecked(bool checked) {
    if (window)
        window->setChecked(checked);
}

void groupBox::create(QWidget* parent, const QString& caption, int x, int y, int width, int height,
                      int id) {
    window = new QGroupBox(caption, parent);
    setControlId(window, id);
    applyDefaultFont(window);
    window->setGeometry(x, y, width, height);
    // Group boxes are drawn behind the controls inside them, which are siblings.
    window->lower();
}

void textLabel::create(QWidget* parent, const QString& text, int x, int y, int width, int id) {
    window = new QLabel(text, parent);
    setControlId(window, id);
    applyDefaultFont(window);
    window->setWordWrap(false);
    // The label grows to its caption through the shared cache.
    window->setGeometry(x, y, widthForNewCaption(window, text, width), 16);
}

void slider::changeMinMax(int maximum) {
    if (!window)
        return;
    window->setRange(0, maximum);
    // Example: maximum 100 gives a tick every 5; maximum 10 gives 10 / 20 = 0, raised to 1.
    window->setTickInterval(std::max(1, maximum / 20));
}

void check3Box::setFromCheckBoxArray(QCheckBox* const* boxes, int count) {
    // With count 0 nothing is counted, so the box shows unchecked.
    int checked = 0;
    for (int i = 0; i < count; ++i)
        if (boxes[i]->isChecked())
            ++checked;
    // Example: 1 of 3 boxes checked gives the partial state.
    window->setCheckState(checked == 0       ? Qt::Unchecked
                          : checked == count ? Qt::Checked
                                             : Qt::PartiallyChecked);
}

// Unlike button::create, this sets no default font and never widens the button.
QPushButton* templateButton(QWidget* parent, const QString& caption, int id, const QRect& where) {
    auto* b = new QPushButton(caption, parent);
    setControlId(b, id);
    b->setGeometry(where);
    b->setAutoDefault(false);
    return b;
}
