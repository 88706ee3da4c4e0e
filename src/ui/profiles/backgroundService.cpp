/*
 * Queries and switches the background unit by running `systemctl --user` as a child process. Each
 * call waits a bounded time. `query` first asks `is-enabled`, which decides whether systemd
 * answers and whether the unit exists, and only then asks `is-active`.
 */
#include "ui/profiles/backgroundService.h"

#include <QProcess>
#include <QStandardPaths>
#include <QStringList>

namespace {

// Applies to each wait. A call that never answers can take twice this long: one wait, a kill, then
// a second wait.
constexpr int waitMilliseconds = 5000;

struct outcome {
    // Stays false when systemctl is not found, times out or crashes; callers read `err` for the
    // reason.
    bool ran = false;
    int exitCode = -1;
    QString out, err;
};

outcome systemctl(const QStringList& arguments) {
    outcome result;
    const QString program = QStandardPaths::findExecutable(QStringLiteral("systemctl"));
    if (program.isEmpty())
        return result;
    QProcess process;
    process.start(program, QStringList{QStringLiteral("--user")} + arguments);
    if (!process.waitForFinished(waitMilliseconds)) {
        process.kill();
        process.waitForFinished(waitMilliseconds);
        result.err = QStringLiteral("systemctl did not answer");
        return result;
    }
    // A non-zero exit code still counts as having run. `is-enabled` exits non-zero for states
    // other than enabled yet still prints the state, which `query` needs.
    result.ran = process.exitStatus() == QProcess::NormalExit;
    result.exitCode = process.exitCode();
    result.out = QString::fromLocal8Bit(process.readAllStandardOutput()).trimmed();
    result.err = QString::fromLocal8Bit(process.readAllStandardError()).trimmed();
    return result;
}

QString firstLine(const QString& text) {
    return text.section(QLatin1Char('\n'), 0, 0);
}

} // namespace

backgroundService::status backgroundService::query() {
    status s;
    const QString unit = QString::fromLatin1(unitName);
    const outcome enabled = systemctl({QStringLiteral("is-enabled"), unit});
    if (!enabled.ran) {
        s.text = enabled.err.isEmpty() ? QStringLiteral("not available: systemd was not found")
                                       : QStringLiteral("not available: ") + enabled.err;
        return s;
    }
    // is-enabled names the state on standard output; without one the unit is unknown
    // ("Failed to get unit file state ... No such file or directory") or systemd is
    // out of reach for this user.
    if (enabled.out.isEmpty() || enabled.out == QLatin1String("not-found")) {
        // Systemd answered but has no such unit, so the service counts as available yet not
        // installed; any other empty answer means systemd itself is out of reach.
        const bool missing = enabled.err.contains(QLatin1String("No such file")) ||
                             enabled.out == QLatin1String("not-found");
        s.available = missing;
        s.text = missing ? QStringLiteral("not installed")
                         : QStringLiteral("not available: ") + firstLine(enabled.err);
        return s;
    }
    s.available = true;
    s.installed = true;
    s.enabled = enabled.out == QLatin1String("enabled");
    const outcome active = systemctl({QStringLiteral("is-active"), unit});
    s.active = active.ran && active.out == QLatin1String("active");
    // Yields, for example, "disabled, not running", or "enabled, running" when both checks pass.
    s.text = (s.enabled ? QStringLiteral("enabled") : enabled.out) +
             (s.active ? QStringLiteral(", running") : QStringLiteral(", not running"));
    return s;
}

bool backgroundService::setEnabled(bool enable, QString* error) {
    const outcome result = systemctl({enable ? QStringLiteral("enable") : QStringLiteral("disable"),
                                      QStringLiteral("--now"), QString::fromLatin1(unitName)});
    // Success needs both a normal exit and exit code 0; `--now` also starts or stops the unit in
    // the same call.
    if (result.ran && result.exitCode == 0)
        return true;
    if (error)
        *error = result.err.isEmpty() ? QStringLiteral("systemctl failed") : firstLine(result.err);
    return false;
}
