// The window as the program starts it, for the window test on the USB stack: the same
// main window with the same dialogs, offscreen, printing its title whenever it
// changes and every message box it shows (each acknowledged), until SECONDS passed.
// usage: usb-window-probe SECONDS
#include "platform/dialogs.h"
#include "ui/curvedialogs/curveDialogs.h"
#include "ui/devicedialogs/diagnosticDialogs.h"
#include "ui/mainwindow/mainWindow.h"
#include "ui/settingsdialogs/featureDialogs.h"
#include "ui/settingsdialogs/modeDialogs.h"

#include <QApplication>
#include <QTimer>
#include <cstdio>
#include <cstdlib>

#if defined(__SANITIZE_ADDRESS__)
// fontconfig keeps a cache for the life of the process that it never frees.
extern "C" const char* __lsan_default_suppressions() {
    return "leak:libfontconfig.so\n";
}
#endif

namespace {

class printedDialogs : public platform::dialogs::provider {
public:
    platform::dialogs::button messageBox(const std::string& text, const std::string& caption,
                                         platform::dialogs::buttons) override {
        std::printf("box: %s (%s)\n", text.c_str(), caption.c_str());
        std::fflush(stdout);
        return platform::dialogs::button::ok;
    }
    std::optional<std::string> openFile(const platform::dialogs::fileDialog&) override {
        return std::nullopt;
    }
    std::optional<std::string> saveFile(const platform::dialogs::fileDialog&) override {
        return std::nullopt;
    }
};

void printTitle(const QString& title) {
    std::printf("title: %s\n", title.toLocal8Bit().constData());
    std::fflush(stdout);
}

} // namespace

int main(int argc, char** argv) {
    QApplication app(argc, argv);
    if (argc != 2)
        return 2;
    printedDialogs dialogs;
    platform::dialogs::install(&dialogs);
    registerFeatureDialogs();
    registerCurveDialogs();
    registerDiagnosticDialogs();
    registerModeDialogs();

    mainWindow window;
    printTitle(window.windowTitle());
    QObject::connect(&window, &QWidget::windowTitleChanged, printTitle);
    window.show();
    QTimer::singleShot(std::atoi(argv[1]) * 1000, &app, &QApplication::quit);
    const int status = app.exec();
    platform::dialogs::install(nullptr);
    return status;
}
