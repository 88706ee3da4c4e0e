/*
 * Builds the Help > Troubleshooting dialog. troubleshootingSection cuts the troubleshooting
 * section out of the README held in the Qt resources, and uses the built-in steps when the file or
 * the heading is missing. makeTroubleshooting then shows that Markdown in a text browser with a
 * Close button.
 */
#include "ui/app/troubleshooting.h"

#include <QDialog>
#include <QDialogButtonBox>
#include <QFile>
#include <QTextBrowser>
#include <QUrl>
#include <QVBoxLayout>

namespace {

// The steps, should the README be missing from a build.
constexpr const char* fallback =
    "## Troubleshooting\n\n"
    "**No joystick found.** Plug the joystick in. If it is plugged in, "
    "`marlovan-cli ports` lists what the search sees, and `lsusb` should show it.\n\n"
    "**No Access.** Install the udev rules (70-marlovan.rules), then run "
    "`sudo udevadm control --reload-rules` and `sudo udevadm trigger` and plug the "
    "joystick in again.\n";

QString troubleshootingSection() {
    QFile readme(QStringLiteral(":/guide/README.md"));
    if (!readme.open(QIODevice::ReadOnly))
        return QString::fromLatin1(fallback);
    const QString text = QString::fromUtf8(readme.readAll());
    // The leading newline makes this match only a heading at the start of a line, so a README that
    // opens with the heading itself falls back to the built-in steps.
    const qsizetype start = text.indexOf(QStringLiteral("\n## Troubleshooting"));
    if (start < 0)
        return QString::fromLatin1(fallback);
    // The section runs to the next "## " heading or to the end of the text, and "### " subheadings
    // do not match this search. For example, start 100 and end 400 give mid(101, 299), which
    // starts after the newline and stops before the next one.
    const qsizetype end = text.indexOf(QStringLiteral("\n## "), start + 1);
    return text.mid(start + 1, end < 0 ? -1 : end - start - 1);
}

} // namespace

QDialog* makeTroubleshooting(QWidget* owner) {
    auto* dialog = new QDialog(owner);
    dialog->setObjectName(QStringLiteral("troubleshooting"));
    dialog->setWindowTitle(QStringLiteral("Troubleshooting"));
    auto* layout = new QVBoxLayout(dialog);
    auto* browser = new QTextBrowser(dialog);
    browser->setObjectName(QStringLiteral("troubleshootingText"));
    browser->setOpenExternalLinks(true);
    // Relative links and images in the section resolve inside the resources' guide folder.
    browser->document()->setBaseUrl(QUrl(QStringLiteral("qrc:/guide/")));
    browser->setMarkdown(troubleshootingSection());
    layout->addWidget(browser);
    auto* buttons = new QDialogButtonBox(QDialogButtonBox::Close, dialog);
    QObject::connect(buttons, &QDialogButtonBox::rejected, dialog, &QDialog::reject);
    layout->addWidget(buttons);
    dialog->resize(720, 560);
    return dialog;
}
