#include "ui/widgets/outputLamp.h"

#include <QPainter>

outputLamp::outputLamp(QWidget* parent, const QString& text, const QString& spokenName,
                       shape lampShape)
    : QCheckBox(text, parent), spoken(spokenName), form(lampShape) {
    setEnabled(false);
    setFocusPolicy(Qt::NoFocus);
    updateAccessibleName(false);
    connect(this, &QCheckBox::toggled, this, &outputLamp::updateAccessibleName);
}

void outputLamp::updateAccessibleName(bool on) {
    setAccessibleName(spoken + (on ? QStringLiteral(" pressed") : QStringLiteral(" released")));
}

void outputLamp::paintEvent(QPaintEvent*) {
    // The lamp is disabled only so it cannot be clicked; it is drawn in the active
    // colours, which a dark theme sets as well as a light one.
    const QPalette& p = palette();
    const QColor lit = p.color(QPalette::Active, QPalette::Highlight);
    const QColor litText = p.color(QPalette::Active, QPalette::HighlightedText);
    const QColor outline = p.color(QPalette::Active, QPalette::WindowText);
    const bool on = isChecked();

    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    QRectF box;
    if (form == shape::round) {
        // A disc as wide as the lamp, centred on its height, so neighbours of the
        // compass never touch.
        const qreal d = std::min(width(), height()) - 1;
        box = QRectF((width() - d) / 2.0, (height() - d) / 2.0, d, d);
    } else {
        box = QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5);
    }
    if (on) {
        painter.setPen(QPen(lit, 1));
        painter.setBrush(lit);
    } else {
        painter.setPen(QPen(outline, 1));
        painter.setBrush(Qt::NoBrush);
    }
    if (form == shape::round)
        painter.drawEllipse(box);
    else
        painter.drawRoundedRect(box, 3, 3);

    if (!text().isEmpty()) {
        painter.setPen(on ? litText : outline);
        QFont f = font();
        f.setBold(on);
        painter.setFont(f);
        painter.drawText(rect(), Qt::AlignCenter, text());
    }
}
