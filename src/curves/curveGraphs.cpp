#include "curves/curveGraphs.h"

#include "curves/responseCurves.h"
#include "settings/modifySetting.h"

#include <algorithm>
#include <cmath>
#include <vector>

namespace curveGraphs {

namespace {

void plotBlock(pixelBmp& bmp, graphPixel p, bool erase, std::uint32_t c) {
    for (int dx = 0; dx < 2; ++dx)
        for (int dy = 0; dy < 2; ++dy) {
            if (erase)
                bmp.setPixel(p.column + dx, p.row + dy, bmp.pixelColour);
            else
                bmp.setPixel(p.column + dx, p.row + dy, c);
        }
}

// One sweep of the axis curve: x from -maxInput / asymmetry up to maxInput in steps
// of scale / 1000, u = x / plotScale.
void sweepAxis(pixelBmp& bmp, bool includeVariableDeadzone, double plotScale, bool erase,
               std::uint32_t c) {
    const double asymmetry = modifySetting::tempAxis.asymmetry.value;
    const double m = modifySetting::getTempAxisMaxInput(false, includeVariableDeadzone);
    const double scale = std::max(m, m / asymmetry);
    const double step = scale / 1000;
    const double start = -m / asymmetry;
    // Values from a file can be anything; only a sweep that ends is drawn.
    if (!std::isfinite(start) || !std::isfinite(m) || !(step > 0) || !std::isfinite(step))
        return;
    const double steps = std::ceil((m - start) / step);
    if (!(steps >= 0) || steps > 100000)
        return;
    for (long k = 0; k < static_cast<long>(steps); ++k) {
        const double x = start + static_cast<double>(k) * step;
        if (!(x < m))
            break;
        const float o = modifySetting::getTempAxisOutputFromInput(static_cast<float>(x),
                                                                  includeVariableDeadzone);
        plotBlock(bmp, toGraphPixel(bmp, x / plotScale, o), erase, c);
    }
}

void setUpGraph(pixelBmp& bmp, int height) {
    bmp.colour = graphBackground;
    bmp.pixelColour = storedPixel(graphBackground);
    bmp.x = 460;
    bmp.y = 40;
    bmp.width = 370;
    bmp.height = height;
    bmp.setInfo(graphBackground);
}

} // namespace

graphPixel toGraphPixel(const pixelBmp& bmp, double u, double o) {
    const int w2 = bmp.width / 2;
    const int h2 = bmp.height / 2;
    const double c = std::trunc(0.95 * w2 * u);
    const double r = std::trunc(0.95 * h2 * o);
    // Far outside the picture is as good as just outside; keeps the casts defined.
    auto clampToInt = [](double v) { return static_cast<int>(std::clamp(v, -1e6, 1e6)); };
    return {w2 + clampToInt(c), h2 - clampToInt(r)};
}

double axisPlotScale() {
    const double asymmetry = modifySetting::tempAxis.asymmetry.value;
    const double m = modifySetting::getTempAxisMaxInput(false, true);
    return std::max(m, m / asymmetry);
}

void setUpAxisGraph(pixelBmp& bmp) {
    setUpGraph(bmp, 370);
}

void setUpKnobGraph(pixelBmp& bmp) {
    setUpGraph(bmp, 305);
}

void drawGrid(pixelBmp& bmp) {
    const int w = bmp.width;
    const int h = bmp.height;
    for (int row : {h / 2, 0, 1, h - 1, h - 2})
        for (int column = 0; column < w; ++column)
            bmp.setPixel(column, row, gridColour);
    for (int column : {w / 2, 0, 1, w - 1, w - 2})
        for (int row = 0; row < h; ++row)
            bmp.setPixel(column, row, gridColour);
}

void updateSingleAxisGraph(pixelBmp& bmp, bool erase) {
    // Erasing paints the curve in the background colour, also where it crossed the
    // grid; the grid goes last then, so the bitmap is left with all of its lines.
    if (!erase)
        drawGrid(bmp);
    const double scale = axisPlotScale();
    sweepAxis(bmp, true, scale, erase, axisWithVariableDeadzoneColour);
    // The bright curve last, over the dark one, on the same horizontal scale.
    sweepAxis(bmp, false, scale, erase, axisCurveColour);
    if (erase)
        drawGrid(bmp);
}

void updateSingleKnobGraph(pixelBmp& bmp, bool erase) {
    if (!erase)
        drawGrid(bmp);
    auto plot = [&](int column, int row) {
        if (erase)
            bmp.setPixel(column, row, bmp.pixelColour);
        else
            bmp.setPixel(column, row, knobCurveColour);
    };
    graphPixel previous{};
    for (int raw = 0; raw <= 4094; ++raw) {
        const int o = modifySetting::getIndividualKnobOutput(static_cast<std::uint16_t>(raw));
        const graphPixel p = toGraphPixel(bmp, (raw - 2047.5) / 2047.5, (o - 511) / 511.0);
        if (raw > 0) {
            const double dx = p.column - previous.column;
            const double dy = p.row - previous.row;
            const double length = std::sqrt(dx * dx + dy * dy);
            if (length > 0) {
                // Two pixels wide: the same line four times, shifted by one pixel.
                for (const graphPixel shift :
                     {graphPixel{0, 0}, graphPixel{1, 0}, graphPixel{1, 1}, graphPixel{0, 1}})
                    for (double t = 0; t < 1; t += 0.5 / length)
                        plot(static_cast<int>(previous.column + shift.column + t * dx),
                             static_cast<int>(previous.row + shift.row + t * dy));
            }
        }
        previous = p;
    }
    if (erase)
        drawGrid(bmp);
}

namespace {

// Something the window runs before a cycle (not the curve's own code) leaves the upper
// halves of the vector registers in use; until they are cleared, every scalar
// floating-point instruction of the curve's arithmetic waits on them, and a cycle
// inside the program took twice its time alone. Clearing them costs nothing.
#if defined(__x86_64__) && defined(__GNUC__)
__attribute__((target("avx"))) void clearUpperVectorHalves() {
    __builtin_ia32_vzeroupper();
}
void beforeArithmetic() {
    static const bool avx = __builtin_cpu_supports("avx");
    if (avx)
        clearUpperVectorHalves();
}
#else
void beforeArithmetic() {}
#endif

// The stick's axis in the edit copy's place (the curve functions read the copy and the
// active mode's base sensitivity) for as long as this lives.
class asOnTheStick {
public:
    explicit asOnTheStick(const stickAxis& stick)
        : edited(modifySetting::tempAxis),
          editedBase(settings::modes[settings::activeMode].baseSensitivity) {
        modifySetting::tempAxis = stick.axis;
        settings::modes[settings::activeMode].baseSensitivity = stick.baseSensitivity;
    }
    ~asOnTheStick() {
        modifySetting::tempAxis = edited;
        settings::modes[settings::activeMode].baseSensitivity = editedBase;
    }
    asOnTheStick(const asOnTheStick&) = delete;
    asOnTheStick& operator=(const asOnTheStick&) = delete;

private:
    const axisSettings edited;
    const analogSetting editedBase;
};

// A cycle's erase: the pixels put back as they were before it drew, then the grid. On
// a bitmap that held the grid and the background, as every cycle leaves it, that is
// the picture painting the curve and the marker in the background colour gives,
// without working the curve out a second time.
class beforeTheCycle {
public:
    explicit beforeTheCycle(pixelBmp& b) : bmp(b), saved(b.data) {}
    void restore() {
        std::copy(saved.begin(), saved.end(), bmp.data.begin());
        drawGrid(bmp);
    }

private:
    pixelBmp& bmp;
    const std::vector<std::uint8_t> saved;
};

} // namespace

void singleAxisDialogUpdateGraph(pixelSink& window, pixelBmp& bmp, const liveMarker& marker,
                                 const stickAxis* stick) {
    beforeArithmetic();
    beforeTheCycle before(bmp);
    if (!stick) {
        updateSingleAxisGraph(bmp, false);
        drawLiveMarker(bmp, marker, false);
    } else {
        const double scale = axisPlotScale();
        drawGrid(bmp);
        {
            const asOnTheStick swapped(*stick);
            sweepAxis(bmp, false, scale, false, stickCurveColour);
        }
        // The edited curves over the stick's.
        updateSingleAxisGraph(bmp, false);
        const asOnTheStick swapped(*stick);
        drawLiveMarker(bmp, marker, false, scale);
    }
    window.show(bmp);
    before.restore();
}

void singleKnobDialogUpdateGraph(pixelSink& window, pixelBmp& bmp, const liveMarker& marker) {
    beforeArithmetic();
    beforeTheCycle before(bmp);
    updateSingleKnobGraph(bmp, false);
    drawLiveMarker(bmp, marker, false);
    window.show(bmp);
    before.restore();
}

} // namespace curveGraphs
