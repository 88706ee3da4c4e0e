/*
 * Drives the Qt side of the program's dialogs with real widgets. Each dialog runs its own modal
 * loop, so each test queues a timer before opening it; the timer finds the active modal widget,
 * records what it shows and answers or closes it, and only then does the blocking call return.
 * Message boxes are checked for their default button, icon, title and text format, and file
 * dialogs for their filters and for how a typed name with or without a dot is taken.
 */
#include "files/file.h"
#include "ui/app/qtDialogs.h"
#include "ui/widgets/dialogScreenFit.h"
#include "uiTestSupport.h"

#include <QApplication>
#include <QComboBox>
#include <QFile>
#include <QFileDialog>
#include <QListView>
#include <QMessageBox>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>
#include <functional>
#include <gtest/gtest.h>

namespace {

namespace dialogs = platform::dialogs;

// What answerWithDefault saw on the box; fields keep their defaults if no box was found.
struct shownBox {
    QMessageBox::Icon icon = QMessageBox::NoIcon;
    QString defaultText;
    QString title;
    QString text;
    Qt::TextFormat format = Qt::AutoText;
};

// Shows a real box, notes what it looks like, and answers it as Enter would.
dialogs::button answerWithDefault(dialogs::buttons choice, shownBox& seen) {
    // A zero-delay single shot runs inside the modal loop that messageBox starts, once the box is
    // up; without it the call below would never return.
    QTimer::singleShot(0, [&] {
        auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
        ASSERT_NE(box, nullptr);
        seen.icon = box->icon();
        seen.title = box->windowTitle();
        seen.text = box->text();
        seen.format = box->textFormat();
        // Clicking the default button does what Enter would; a box without one is closed instead,
        // and the result is then up to qtDialogs.
        if (auto* b = box->defaultButton()) {
            seen.defaultText = b->text();
            b->click();
        } else {
            box->close();
        }
    });
    qtDialogs realisation;
    return realisation.messageBox("Proceed anyway?", "Warning: Serial test failed", choice);
}

TEST(qtDialogs, questionsDefaultToOkAndWarningsToCancel) {
    ensureApplication();
    shownBox seen;
    EXPECT_EQ(answerWithDefault(dialogs::buttons::okCancel, seen), dialogs::button::ok);
    // A plain question shows no icon and gives its text as plain text.
    EXPECT_EQ(seen.icon, QMessageBox::NoIcon);
    EXPECT_EQ(seen.title, "Warning: Serial test failed");
    EXPECT_EQ(seen.text, "Proceed anyway?");
    EXPECT_EQ(seen.format, Qt::PlainText);

    // The warning variant makes Cancel the default.
    EXPECT_EQ(answerWithDefault(dialogs::buttons::okCancelWarning, seen), dialogs::button::cancel);
    EXPECT_EQ(seen.icon, QMessageBox::Warning);

    EXPECT_EQ(answerWithDefault(dialogs::buttons::ok, seen), dialogs::button::ok);

    // Unsaved settings: Enter saves.
    EXPECT_EQ(answerWithDefault(dialogs::buttons::saveDiscardCancel, seen), dialogs::button::save);
    EXPECT_EQ(seen.icon, QMessageBox::Warning);
}

TEST(qtDialogs, theUnsavedQuestionHasSaveDiscardAndCancel) {
    ensureApplication();
    const auto box = makeMessageBox("Save changes to a.jxc?", "Marlovan Settings",
                                    dialogs::buttons::saveDiscardCancel, nullptr);
    EXPECT_EQ(box->standardButtons(),
              QMessageBox::Save | QMessageBox::Discard | QMessageBox::Cancel);
    // Escape answers Cancel, not Discard.
    EXPECT_EQ(box->escapeButton(), box->button(QMessageBox::Cancel));
}

// A short message under a long caption is as wide as its title bar needs.
TEST(qtDialogs, aBoxIsWideEnoughForItsCaption) {
    ensureApplication();
    const auto box = makeMessageBox("Done.", "Receive settings from the joystick",
                                    dialogs::buttons::ok, nullptr);
    box->show();
    QApplication::processEvents();
    // The shown box must be at least as wide as titleBarWidth gives for its caption once pending
    // events are processed.
    EXPECT_GE(box->width(), titleBarWidth(*box, box->windowTitle()));
    box->hide();
}

// "All Files (*.*)" lists every file, those without a dot in their name too; the
// filters read as their descriptions.
TEST(qtDialogs, allFilesListsFilesWithoutADot) {
    ensureApplication();
    QTemporaryDir folder;
    ASSERT_TRUE(folder.isValid());
    // Three files: one with the settings suffix, one with no dot at all, and one with another
    // suffix.
    for (const char* name : {"profile.jxc", "notes", "image.bin"}) {
        QFile f(folder.filePath(QString::fromLatin1(name)));
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    }
    QStringList shownFilters, listed;
    QTimer::singleShot(0, [&] {
        auto* box = qobject_cast<QFileDialog*>(QApplication::activeModalWidget());
        ASSERT_NE(box, nullptr);
        // The filter combo is found by its Qt object name; if it is absent, shownFilters stays
        // empty and the comparison below fails.
        if (auto* types = box->findChild<QComboBox*>(QStringLiteral("fileTypeCombo")))
            for (int i = 0; i < types->count(); ++i)
                shownFilters << types->itemText(i);
        box->setDirectory(folder.path());
        // Index 1 is the second filter, All Files.
        box->selectNameFilter(box->nameFilters().value(1));
        auto* view = box->findChild<QListView*>(QStringLiteral("listView"));
        const auto names = [&] {
            QStringList found;
            if (!view)
                return found;
            const QModelIndex root = view->rootIndex();
            for (int r = 0; r < view->model()->rowCount(root); ++r)
                found << view->model()->index(r, 0, root).data().toString();
            found.sort();
            return found;
        };
        (void)QTest::qWaitFor([&] { return names().size() == 3; }, 10000);
        listed = names();
        // Rejecting the dialog makes openFile return no value.
        box->reject();
    });
    qtDialogs realisation;
    EXPECT_FALSE(realisation.openFile(file::openDialog()).has_value());
    EXPECT_EQ(shownFilters, (QStringList{"Marlovan Settings Files (*.jxc)", "All Files (*.*)"}));
    EXPECT_EQ(listed, (QStringList{"image.bin", "notes", "profile.jxc"}));
}

// Runs `act` once on the file dialog when it is up; a message box over it is noted in
// `boxes` and closed, so a test fails instead of hanging. Ticks while the timer lives.
std::unique_ptr<QTimer> onFileDialog(std::function<void(QFileDialog*)> act, QStringList& boxes) {
    auto timer = std::make_unique<QTimer>();
    timer->setInterval(10);
    // The captured `done` flag lets `act` run only once however often the timer ticks, while a
    // message box is rejected on every tick.
    QObject::connect(timer.get(), &QTimer::timeout, [act, &boxes, done = false]() mutable {
        QWidget* modal = QApplication::activeModalWidget();
        if (auto* message = qobject_cast<QMessageBox*>(modal)) {
            boxes << message->text();
            message->reject();
        } else if (auto* box = qobject_cast<QFileDialog*>(modal); box && !done) {
            done = true;
            act(box);
        }
    });
    timer->start();
    return timer;
}

// Under "All Files" a typed name without a dot is taken as it is, not with ".jxc".
TEST(qtDialogs, allFilesTakesANameWithoutADotAsTyped) {
    ensureApplication();
    QTemporaryDir folder;
    ASSERT_TRUE(folder.isValid());
    QFile notes(folder.filePath(QStringLiteral("notes")));
    ASSERT_TRUE(notes.open(QIODevice::WriteOnly));
    notes.close();
    QStringList boxes;
    const auto type = [&](const QString& name, bool allFiles) {
        return onFileDialog(
            [&folder, name, allFiles](QFileDialog* box) {
                box->setDirectory(folder.path());
                if (allFiles)
                    box->selectNameFilter(box->nameFilters().value(1));
                box->selectFile(name);
                // Queued, so accept runs from the dialog's own event loop after this callback
                // returns.
                QMetaObject::invokeMethod(box, "accept", Qt::QueuedConnection);
            },
            boxes);
    };
    qtDialogs realisation;
    // Under All Files, both the open and the save dialog must return the typed name unchanged.
    for (bool save : {false, true}) {
        SCOPED_TRACE(save);
        // The timer ticks only while `typing` lives, so each dialog shown gets its own.
        const auto typing = type(QStringLiteral("notes"), true);
        const auto chosen = save ? realisation.saveFile(file::saveDialog())
                                 : realisation.openFile(file::openDialog());
        EXPECT_EQ(chosen.value_or(""), folder.filePath(QStringLiteral("notes")).toStdString());
    }
    // With the settings files' filter, the suffix is added as before.
    const auto typing = type(QStringLiteral("profile"), false);
    const auto chosen = realisation.saveFile(file::saveDialog());
    EXPECT_EQ(chosen.value_or(""), folder.filePath(QStringLiteral("profile.jxc")).toStdString());
    // No message box appeared in any of the three dialogs.
    EXPECT_EQ(boxes, QStringList());
}

} // namespace
