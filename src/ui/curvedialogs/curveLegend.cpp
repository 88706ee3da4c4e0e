/*
 * Builds the two text parts around the axis graph: a one-line rich-text legend whose coloured
 * swatches use the graph's own curve colours, and the captions naming the input and output axes.
 * The output caption is a small widget that paints its text turned a quarter turn, so it runs up
 * the graph's left edge. The legend's entries depend on whether a stick curve is known and whether
 * it differs from the edited curve.
 */
#include "ui/curvedialogs/curveLegend.h"

#include "curves/curveGraphs.h"
#include "ui/app/defaultFont.h"

#include <QLabel>
#include <QPainter>
#include <QWidget>

namespace {

// Turns a pixelBmp colour into an HTML "#rrggbb" string: for 0x00336699 the low byte 0x99 is red,
// then 0x66 green and 0x33 blue, giving "#996633". The text is HTML-escaped, so it cannot become
// markup in the rich-text label.
QString swatch(std::uint32_t colour, const QString& text) {
    // pixelBmp colours hold red in the low byte.
    const QString rgb = QStringLiteral("#%1%2%3")
                            .arg(colour & 0xFF, 2, 16, QLatin1Char('0'))
                            .arg((colour >> 8) & 0xFF, 2, 16, QLatin1Char('0'))
                            .arg((colour >> 16) & 0xFF, 2, 16, QLatin1Char('0'));
    return QStringLiteral("<span style=\"color:%1\"><b>&#x2501;&#x2501;</b></span>&nbsp;%2")
        .arg(rgb, text.toHtmlEscaped());
}

// Text read from bottom to top, beside the graph's left edge.
class verticalCaption : public QWidget {
public:
    verticalCaption(QWidget* parent, const QString& text) : QWidget(parent), caption(text) {
        setObjectName(QStringLiteral("outputAxisCaption"));
        setAccessibleName(text);
    }
    const QString caption;

protected:
    void paintEvent(QPaintEvent*) override {
        QPainter p(this);
        p.setPen(palette().color(QPalette::WindowText));
        p.setFont(font());
        // Moves the origin to the bottom edge and turns the axes by -90 degrees, so x runs upward;
        // the text rectangle therefore swaps width and height.
        p.translate(0, height());
        p.rotate(-90);
        p.drawText(QRect(0, 0, height(), width()), Qt::AlignCenter, caption);
    }
};

} // namespace

void curveLegend::create(QWidget* parent, int x, int y, int width) {
    label = new QLabel(parent);
    label->setObjectName(QStringLiteral("curveLegend"));
    label->setTextFormat(Qt::RichText);
    applyDefaultFont(label);
    // One 16-pixel line as wide as the graph; show fills it later.
    label->setGeometry(x, y, width, 16);
}

void curveLegend::show(bool stickKnown, bool differs) {
    using namespace curveGraphs;
    QStringList entries;
    // Stick unknown gives "edited"; known and equal gives "edited, on the stick"; known and
    // different gives "edited" plus a second swatch for the stick's curve.
    if (stickKnown && !differs)
        entries << swatch(axisCurveColour, QStringLiteral("edited, on the stick"));
    else
        entries << swatch(axisCurveColour, QStringLiteral("edited"));
    if (stickKnown && differs)
        entries << swatch(stickCurveColour, QStringLiteral("on the stick"));
    // The variable-deadzone curve is always listed, whatever the stick state.
    entries << swatch(axisWithVariableDeadzoneColour, QStringLiteral("full variable deadzone"));
    label->setText(entries.join(QStringLiteral("&nbsp;&nbsp;&nbsp;")));
}

void addAxisCaptions(QWidget* parent, const QRect& graph, int bottomY) {
    auto* input = new QLabel(QStringLiteral("input position"), parent);
    input->setObjectName(QStringLiteral("inputAxisCaption"));
    applyDefaultFont(input);
    input->setAlignment(Qt::AlignCenter);
    input->setGeometry(graph.x(), bottomY, graph.width(), 16);
    auto* output = new verticalCaption(parent, QStringLiteral("output and force"));
    applyDefaultFont(output);
    // An 18-pixel-wide strip starting 20 pixels left of the graph, which leaves a 2-pixel gap
    // before the graph's edge.
    output->setGeometry(graph.x() - 20, graph.y(), 18, graph.height());
}
