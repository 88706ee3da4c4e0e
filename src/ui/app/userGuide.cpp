/*
 * Builds the Help user-guide dialog. It shows the README held in the resources as Markdown in a
 * text browser that opens links, with everything from the developers' heading onward cut away. The
 * dialog has a Close button and is sized to fit the owner's screen.
 */
#include "ui/app/userGuide.h"

#include <QDialog>
#include <QDialogButtonBox>
#include <QFile>
#include <QScreen>
#include <QTextBrowser>
#include <QUrl>
#include <QVBoxLayout>

namespace {

QString userPartOfReadme() {
    QFile readme(QStringLiteral(":/guide/README.md"));
    if (!readme.open(QIODevice::ReadOnly))
        return QStringLiteral(
            "The user guide is missing from this build; see `man marlovan-settings`.");
    QString text = QString::fromUtf8(readme.readAll());
    // If this heading is absent, the whole README is shown.
    const qsizetype developers = text.indexOf(QStringLiteral("\n## For developers"));
    if (developers >= 0)
        text.truncate(developers);
    return text;
}

} // namespace

QDialog* makeUserGuide(QWidget* owner) {
    auto* dialog = new QDialog(owner);
    dialog->setObjectName(QStringLiteral("userGuide"));
    dialog->setWindowTitle(QStringLiteral("Marlovan Settings User Guide"));
    auto* layout = new QVBoxLayout(dialog);
    auto* browser = new QTextBrowser(dialog);
    browser->setObjectName(QStringLiteral("userGuideText"));
    browser->setOpenExternalLinks(true);
    // The pictures are named relative to the README.
    browser->document()->setBaseUrl(QUrl(QStringLiteral("qrc:/guide/")));
    browser->setMarkdown(userPartOfReadme());
    layout->addWidget(browser);
    auto* buttons = new QDialogButtonBox(QDialogButtonBox::Close, dialog);
    QObject::connect(buttons, &QDialogButtonBox::rejected, dialog, &QDialog::reject);
    layout->addWidget(buttons);
    // As large as the pictures want, within the screen's room less a frame.
    QSize size(820, 640);
    // Without an owner there is no screen, and the size stays 820 x 640. Otherwise each side is
    // capped separately: an available area of 800 x 600 gives min(820, 784) by min(640, 552),
    // which is 784 x 552.
    if (const QScreen* screen = owner ? owner->screen() : nullptr)
        size = size.boundedTo(screen->availableGeometry().size() - QSize(16, 48));
    dialog->resize(size);
    return dialog;
}
