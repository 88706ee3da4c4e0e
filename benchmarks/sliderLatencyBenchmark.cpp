// From a slider step to the repainted graph: the Z axis dialog opened from the main
// window, its sensitivity slider moved to a new position, the time until the graph's
// paint event has run. Prints the median and the 90th percentile as JSON lines (see
// timing.h).
#include "timing.h"

#include "ui/curvedialogs/curveDialogs.h"
#include "ui/curvedialogs/singleAxisDialog.h"
#include "ui/mainwindow/mainWindow.h"
#include "ui/mainwindow/mainWindowLayout.h"
#include "ui/widgets/pixelBmpView.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QPushButton>
#include <QSlider>
#include <QTimer>

namespace {

class paintCounter : public QObject {
public:
    int paints = 0;
    bool eventFilter(QObject*, QEvent* event) override {
        if (event->type() == QEvent::Paint)
            ++paints;
        return false;
    }
};

} // namespace

int main(int argc, char** argv) {
    if (bench::privateFolders().empty())
        return 2;
    QApplication app(argc, argv);
    registerCurveDialogs();
    mainWindow window;
    window.show();
    std::vector<double> times;
    QTimer::singleShot(0, [&] {
        auto* dialog = dynamic_cast<singleAxisDialog*>(QApplication::activeModalWidget());
        if (!dialog)
            return;
        paintCounter counter;
        dialog->axisGraph->installEventFilter(&counter);
        QSlider* slider = dialog->pairs[0].sliderWindow;
        for (int i = 0; i < 220; ++i) {
            const int before = counter.paints;
            const double ms = bench::milliseconds([&] {
                slider->setValue(i % 2 == 0 ? 300 + i : 700 - i);
                QElapsedTimer limit;
                limit.start();
                while (counter.paints == before && limit.elapsed() < 1000)
                    QApplication::processEvents();
            });
            if (i >= 20) // the first steps settle caches
                times.push_back(ms);
        }
        dialog->axisGraph->removeEventFilter(&counter);
        dialog->done(0);
    });
    window.layout().axisGraphs[0][2].window->click();
    if (times.empty())
        return 1;
    bench::row("slider step to repainted graph, median", bench::median(times), "ms", "", -1, "");
    bench::row("slider step to repainted graph, p90", bench::percentile(times, 0.9), "ms", "", -1,
               "");
    return 0;
}
