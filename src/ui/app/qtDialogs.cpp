#include "ui/app/qtDialogs.h"

#include "ui/widgets/dialogScreenFit.h"

#include <QApplication>
#include <QFileDialog>
#include <QGridLayout>
#include <QMessageBox>
#include <QSpacerItem>
#include <QStringList>
#include <algorithm>

namespace {

QWidget* owner() {
    return QApplication::activeWindow();
}

// Each filter shown by its description, matching by its pattern. Qt matches the
// pattern in the last brackets of a filter and can hide it, so the description goes
// first and the pattern follows. "*.*" means every file here, with or without a dot.
QStringList nameFilters(const platform::dialogs::fileDialog& dialog) {
    QStringList filters;
    for (const auto& f : dialog.filters) {
        QString pattern =
            QString::fromStdString(f.pattern).replace(QLatin1Char(';'), QLatin1Char(' '));
        QStringList patterns = pattern.split(QLatin1Char(' '), Qt::SkipEmptyParts);
        for (QString& p : patterns)
            if (p == QStringLiteral("*.*"))
                p = QStringLiteral("*");
        filters << QString::fromStdString(f.description) + QStringLiteral(" (") +
                       patterns.join(QLatin1Char(' ')) + QLatin1Char(')');
    }
    return filters;
}

// The default suffix is added only while a filter of its own files is chosen: under
// "All Files" a name without a dot ("/etc/hostname") is taken as typed.
class suffixedFileDialog : public QFileDialog {
public:
    suffixedFileDialog(QWidget* parent, const platform::dialogs::fileDialog& dialog)
        : QFileDialog(parent), suffix(QString::fromStdString(dialog.defaultSuffix)) {
        for (const auto& f : dialog.filters)
            if (f.pattern == "*.*" || f.pattern == "*")
                everyFile << QString::fromStdString(f.description);
        setNameFilters(::nameFilters(dialog));
        followFilter(selectedNameFilter());
        connect(this, &QFileDialog::filterSelected, this, &suffixedFileDialog::followFilter);
    }

    void accept() override {
        followFilter(selectedNameFilter());
        QFileDialog::accept();
    }

private:
    // The filter as shown, its pattern hidden: known by its description.
    void followFilter(const QString& filter) {
        const bool any = std::any_of(everyFile.begin(), everyFile.end(),
                                     [&](const QString& d) { return filter.startsWith(d); });
        setDefaultSuffix(any ? QString() : suffix);
    }

    QStringList everyFile; // descriptions of the filters that show every file
    QString suffix;
};

std::optional<std::string> runFileDialog(const platform::dialogs::fileDialog& dialog, bool save) {
    suffixedFileDialog box(owner(), dialog);
    box.setOption(QFileDialog::HideNameFilterDetails, true);
    box.setOption(QFileDialog::ReadOnly, false);
    if (save) {
        box.setAcceptMode(QFileDialog::AcceptSave);
        box.setFileMode(QFileDialog::AnyFile);
        // The program asks about overwriting itself.
        box.setOption(QFileDialog::DontConfirmOverwrite, true);
    } else {
        box.setAcceptMode(QFileDialog::AcceptOpen);
        box.setFileMode(dialog.mustExist ? QFileDialog::ExistingFile : QFileDialog::AnyFile);
    }
    if (box.exec() != QDialog::Accepted || box.selectedFiles().isEmpty())
        return std::nullopt;
    return box.selectedFiles().first().toStdString();
}

} // namespace

std::unique_ptr<QMessageBox> makeMessageBox(const std::string& text, const std::string& caption,
                                            platform::dialogs::buttons choice, QWidget* parent) {
    using platform::dialogs::buttons;
    auto box = std::make_unique<QMessageBox>(parent);
    box->setWindowTitle(QString::fromStdString(caption));
    // Messages quote file names and device answers: never read them as markup.
    box->setTextFormat(Qt::PlainText);
    box->setText(QString::fromStdString(text));
    switch (choice) {
    case buttons::okCancel:
        box->setStandardButtons(QMessageBox::Ok | QMessageBox::Cancel);
        box->setDefaultButton(QMessageBox::Ok);
        break;
    case buttons::okCancelWarning:
        box->setIcon(QMessageBox::Warning);
        box->setStandardButtons(QMessageBox::Ok | QMessageBox::Cancel);
        box->setDefaultButton(QMessageBox::Cancel);
        break;
    case buttons::warning:
        box->setIcon(QMessageBox::Warning);
        box->setStandardButtons(QMessageBox::Ok);
        break;
    case buttons::saveDiscardCancel:
        box->setIcon(QMessageBox::Warning);
        box->setStandardButtons(QMessageBox::Save | QMessageBox::Discard | QMessageBox::Cancel);
        box->setDefaultButton(QMessageBox::Save);
        box->setEscapeButton(QMessageBox::Cancel);
        break;
    case buttons::ok:
        box->setStandardButtons(QMessageBox::Ok);
        break;
    }
    // A short message under a long caption: wide enough that the title bar shows it
    // whole. The box's layout sizes it, so the room goes in as a spacer.
    if (auto* grid = qobject_cast<QGridLayout*>(box->layout()))
        grid->addItem(new QSpacerItem(titleBarWidth(*box, box->windowTitle()), 0,
                                      QSizePolicy::Minimum, QSizePolicy::Expanding),
                      grid->rowCount(), 0, 1, grid->columnCount());
    return box;
}

platform::dialogs::button qtDialogs::messageBox(const std::string& text, const std::string& caption,
                                                platform::dialogs::buttons choice) {
    return messageBoxWithCause(text, caption, choice, std::string());
}

platform::dialogs::button qtDialogs::messageBoxWithCause(const std::string& text,
                                                         const std::string& caption,
                                                         platform::dialogs::buttons choice,
                                                         const std::string& cause) {
    using platform::dialogs::button;
    const std::unique_ptr<QMessageBox> box = makeMessageBox(text, caption, choice, owner());
    if (!cause.empty())
        box->setInformativeText(QString::fromStdString(cause));
    switch (box->exec()) {
    case QMessageBox::Ok:
        return button::ok;
    case QMessageBox::Save:
        return button::save;
    case QMessageBox::Discard:
        return button::discard;
    default:
        return button::cancel;
    }
}

std::optional<std::string> qtDialogs::openFile(const platform::dialogs::fileDialog& dialog) {
    return runFileDialog(dialog, false);
}

std::optional<std::string> qtDialogs::saveFile(const platform::dialogs::fileDialog& dialog) {
    return runFileDialog(dialog, true);
}
