#include "files/file.h"
#include "platform/dialogs.h"
#include "sim/bootmonitor/JoystickMonitor.h"
#include "ui/app/displayCheck.h"
#include "ui/app/qtDialogs.h"
#include "ui/app/quitAfterFirstPaint.h"
#include "ui/app/screenshots.h"
#include "ui/app/simulation.h"
#include "ui/app/windowLock.h"
#include "ui/curvedialogs/curveDialogs.h"
#include "ui/devicedialogs/diagnosticDialogs.h"
#include "ui/mainwindow/mainWindow.h"
#include "ui/profiles/gameProfilesDialog.h"
#include "ui/settingsdialogs/featureDialogs.h"
#include "ui/settingsdialogs/modeDialogs.h"
#include "ui/widgets/dialogRegistry.h"
#include "ui/widgets/toolTips.h"

#include <QApplication>
#include <QFile>
#include <QProxyStyle>
#include <QStringList>
#include <QStyle>
#include <QTemporaryDir>
#include <cstdio>
#include <cstring>
#include <memory>
#include <optional>
#include <string>

#if defined(__SANITIZE_ADDRESS__)
// fontconfig keeps a cache for the life of the process that it never frees.
extern "C" const char* __lsan_default_suppressions() {
    return "leak:libfontconfig.so\n";
}
#endif

namespace {

// Tooltips appear after a second.
class toolTipDelayStyle : public QProxyStyle {
public:
    using QProxyStyle::QProxyStyle;
    int styleHint(StyleHint hint, const QStyleOption* option, const QWidget* widget,
                  QStyleHintReturn* returnData) const override {
        if (hint == QStyle::SH_ToolTip_WakeUpDelay)
            return toolTipDelayMilliseconds;
        return QProxyStyle::styleHint(hint, option, widget, returnData);
    }
};

struct options {
    bool simulate = false;
    bool help = false;
    bool version = false;
    std::string screenshots;
    std::string settingsFile;
    std::string bad; // the first argument not understood
};

constexpr const char* usage =
    "Usage: marlovan-settings [Qt options] [--simulate] [--screenshots DIR] [FILE.jxc]\n";

constexpr const char* helpText =
    "Edit the joystick's settings, send them to it and receive them, keep them in\n"
    "settings files and update its firmware.\n"
    "\n"
    "  FILE.jxc            open this settings file at start\n"
    "  --simulate          run against the built-in simulated joystick instead of\n"
    "                      real devices, and never touch a real one\n"
    "  --screenshots DIR   write a picture of every tab and dialog into DIR and quit\n"
    "  --help              show this help and quit\n"
    "  --version           show the version and quit\n"
    "\n"
    "Qt's own options come first and are taken by Qt, for example -style Fusion,\n"
    "-platform offscreen, -reverse, -qwindowgeometry WxH+X+Y.\n"
    "\n"
    "Dark look: View > Theme chooses System, Light or Dark, and the program keeps the\n"
    "choice. System follows the desktop: KDE through its own theme; GNOME and Xfce\n"
    "through Qt's GTK platform theme (package qt6-gtk-platformtheme, which the\n"
    "package recommends), or by hand with QT_QPA_PLATFORMTHEME=gtk3 and, for a dark\n"
    "GTK theme, GTK_THEME=Adwaita:dark.\n";

// Our options, from what Qt left of the command line.
options parse(const QStringList& arguments) {
    options o;
    for (qsizetype i = 1; i < arguments.size(); ++i) {
        const std::string arg = arguments[i].toStdString();
        if (arg == "--simulate")
            o.simulate = true;
        else if (arg == "--help")
            o.help = true;
        else if (arg == "--version")
            o.version = true;
        else if (arg == "--screenshots" && i + 1 < arguments.size() && !arguments[i + 1].isEmpty())
            o.screenshots = QFile::encodeName(arguments[++i]).toStdString();
        else if (arg.empty() || arg[0] == '-') {
            if (o.bad.empty())
                o.bad = arg;
        } else
            o.settingsFile = QFile::encodeName(arguments[i]).toStdString();
    }
    return o;
}

// The offscreen platform with one 1920 x 1200 screen, described in a file in `folder`;
// the plain offscreen platform should the file not be written.
QString largeOffscreenScreen(std::optional<QTemporaryDir>& folder) {
    folder.emplace();
    QFile config(folder->filePath(QStringLiteral("screen.json")));
    if (!folder->isValid() || !config.open(QIODevice::WriteOnly))
        return QStringLiteral("offscreen");
    config.write(R"({"screens": [{"name": "pictures", "x": 0, "y": 0, "width": 1920,
        "height": 1200, "logicalDpi": 96, "logicalBaseDpi": 96, "dpr": 1}]})");
    config.close();
    return QStringLiteral("offscreen:configfile=") + config.fileName();
}

bool hasArgument(int argc, char** argv, const char* wanted) {
    for (int i = 1; i < argc; ++i)
        if (std::strcmp(argv[i], wanted) == 0)
            return true;
    return false;
}

} // namespace

int main(int argc, char** argv) {
    // Help and version need no display: answered before Qt looks for one.
    if (hasArgument(argc, argv, "--help")) {
        std::printf("%s\n%s", usage, helpText);
        return 0;
    }
    if (hasArgument(argc, argv, "--version")) {
        std::printf("marlovan-settings %s\n", VERSION_STRING);
        return 0;
    }
    // Pictures are made without a screen: on a large one of its own, so every dialog
    // shows whole (a screen given with QT_QPA_PLATFORM=offscreen:configfile=... stays).
    std::optional<QTemporaryDir> screenFolder;
    if (hasArgument(argc, argv, "--screenshots")) {
        const QByteArray platform = qgetenv("QT_QPA_PLATFORM");
        if (!platform.startsWith("offscreen:"))
            qputenv("QT_QPA_PLATFORM", largeOffscreenScreen(screenFolder).toLocal8Bit());
    } else if (!displayAvailable(argc, argv)) {
        // Rather than Qt's abort: say what to do.
        std::fprintf(stderr,
                     "marlovan-settings: no display; set DISPLAY or use --screenshots DIR\n");
        return 1;
    }

    // Qt takes its own options (-style, -platform, -reverse, ...) out of argv first.
    QApplication app(argc, argv);
    const options o = parse(QApplication::arguments());
    if (!o.bad.empty()) {
        std::fprintf(stderr, "marlovan-settings: unknown option '%s'\n%s", o.bad.c_str(), usage);
        return 2;
    }

    file::initFromArgument(o.settingsFile);

    // A style named with -style is kept; only the tooltip delay is added to it.
    QApplication::setStyle(new toolTipDelayStyle(QApplication::style()->name()));
    // Wayland takes the window's icon and name from the installed desktop entry.
    QGuiApplication::setDesktopFileName(QStringLiteral("org.marlovan.settings"));

    // The real joystick is the window's while it is open; the simulated one and the
    // pictures touch none.
    std::unique_ptr<platform::fileLock> joystickLock;
    if (!o.simulate && o.screenshots.empty())
        joystickLock = takeJoystickForWindow();

    std::unique_ptr<sim::Joystick> joystick;
    if (o.simulate) {
        sim::JoystickOptions simulation;
        simulation.hidOptions.moving = true; // something to watch in the live views
        joystick = std::make_unique<sim::Joystick>(sim::withBootMonitor(simulation));
        pinLinksToSimulation(*joystick);
    }

    // Pictures are made unattended (messages acknowledged, questions declined): no box
    // may wait for an answer then.
    qtDialogs dialogs;
    std::optional<platform::dialogs::installGuard> installed;
    if (o.screenshots.empty())
        installed.emplace(dialogs);

    // The dialogs of this build, by template id.
    registerFeatureDialogs();
    registerCurveDialogs();
    registerDiagnosticDialogs();
    registerModeDialogs();
    registerGameProfilesPreview();

    mainWindow window;
    if (!o.screenshots.empty()) {
        const QStringList written = saveScreenshots(window, QString::fromStdString(o.screenshots));
        std::printf("%s\n", window.windowTitle().toLocal8Bit().constData());
        for (const QString& path : written)
            std::printf("%s\n", path.toLocal8Bit().constData());
        const auto expected =
            screenshotsBesidesDialogs + static_cast<qsizetype>(dialogRegistry::previews().size());
        return written.size() == expected ? 0 : 1;
    }
    window.show();
    if (qEnvironmentVariableIsSet("MARLOVAN_QUIT_AFTER_FIRST_PAINT"))
        new quitAfterFirstPaint(window);
    return app.exec();
}
