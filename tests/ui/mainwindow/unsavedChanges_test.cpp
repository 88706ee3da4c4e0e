#include "uiTestSupport.h"

#include "files/configFile.h"
#include "files/file.h"
#include "files/recentFiles.h"
#include "settings/settings.h"
#include "settings/settingsParser.h"
#include "ui/mainwindow/mainWindow.h"
#include "ui/mainwindow/mainWindowLayout.h"
#include "ui/widgets/settingsLineEdit.h"

#include <QAction>
#include <QApplication>
#include <QMenu>
#include <QTest>
#include <fstream>
#include <random>

namespace {

using platform::dialogs::button;
using platform::dialogs::buttons;

void writeBytes(const std::string& path, const std::vector<std::uint8_t>& bytes) {
    std::ofstream out(path, std::ios::binary);
    out.write(reinterpret_cast<const char*>(bytes.data()),
              static_cast<std::streamsize>(bytes.size()));
}

std::vector<std::uint8_t> testBytes(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

class unsavedChanges : public uiTest {
protected:
    // An edit as the user makes it: typed into mode A's X sensitivity, then left.
    void edit(mainWindow& w, const char* text) {
        settingsEdit& e = w.layout().axisSensitivity[0][0];
        e.window->setText(text);
        emit e.window->focusLost();
        w.SetWindowTitle();
    }
    static const char* const saveQuestionCaption;
};

const char* const unsavedChanges::saveQuestionCaption = "Unsaved Changes";

TEST_F(unsavedChanges, quitWithChangesAsksAndEachAnswerDoesWhatItSays) {
    const std::string path = tempPath("kept.jxc");
    writeSettingsFile(path, 2.0f);
    mainWindow& w = start("\"" + path + "\"");
    w.show();
    edit(w, "6.5");
    EXPECT_EQ(w.windowTitle(), "Marlovan Settings [kept.jxc*] - Not Connected");

    // Cancel: the window stays, with the edit.
    script.answer(button::cancel);
    w.command(menuId::fileQuit);
    ASSERT_EQ(script.boxes().size(), 1u);
    EXPECT_EQ(script.boxes()[0].text, "Save changes to kept.jxc?");
    EXPECT_EQ(script.boxes()[0].caption, saveQuestionCaption);
    EXPECT_EQ(script.boxes()[0].choice, buttons::saveDiscardCancel);
    EXPECT_TRUE(w.isVisible());
    EXPECT_FLOAT_EQ(settings::modes[0].axes[0].sensitivity.value, 6.5f);

    // The close box asks the same.
    script.answer(button::cancel);
    w.close();
    EXPECT_EQ(script.boxes().size(), 2u);
    EXPECT_TRUE(w.isVisible());

    // Save: the file holds the edit, and the window goes.
    script.answer(button::save);
    w.command(menuId::acceleratorQuit);
    EXPECT_FALSE(w.isVisible());
    settings::init();
    file::active = path;
    ASSERT_TRUE(file::openCurrentFile());
    EXPECT_FLOAT_EQ(settings::modes[0].axes[0].sensitivity.value, 6.5f);
}

TEST_F(unsavedChanges, discardQuitsWithoutWriting) {
    const std::string path = tempPath("kept.jxc");
    writeSettingsFile(path, 2.0f);
    mainWindow& w = start("\"" + path + "\"");
    w.show();
    edit(w, "6.5");
    script.answer(button::discard);
    w.command(menuId::fileQuit);
    EXPECT_FALSE(w.isVisible());
    settings::init();
    file::active = path;
    ASSERT_TRUE(file::openCurrentFile());
    EXPECT_FLOAT_EQ(settings::modes[0].axes[0].sensitivity.value, 2.0f);
}

TEST_F(unsavedChanges, aSaveThatDoesNotHappenKeepsTheWindow) {
    mainWindow& w = start();
    w.show();
    edit(w, "6.5");
    EXPECT_EQ(w.windowTitle(), "Marlovan Settings* - Not Connected");
    // Save without a current file asks for a name; cancelling that is no save.
    script.answer(button::save).choose(std::nullopt);
    w.command(menuId::fileQuit);
    EXPECT_EQ(script.boxes()[0].text, "Save changes to Untitled?");
    ASSERT_EQ(script.fileDialogs().size(), 1u);
    EXPECT_TRUE(script.fileDialogs()[0].save);
    EXPECT_TRUE(w.isVisible());
}

TEST_F(unsavedChanges, noQuestionWithoutChanges) {
    const std::string path = tempPath("kept.jxc");
    writeSettingsFile(path, 2.0f);
    mainWindow& w = start("\"" + path + "\"");
    w.show();
    // An edit taken back is no change: the blocks are compared, not flags.
    edit(w, "6.5");
    edit(w, "2");
    EXPECT_EQ(w.windowTitle(), "Marlovan Settings [kept.jxc] - Not Connected");
    w.command(menuId::fileQuit);
    EXPECT_FALSE(w.isVisible());
    EXPECT_TRUE(script.boxes().empty());
}

TEST_F(unsavedChanges, newOpenAndReceiveAskOnceInsteadOfTheirOwnQuestion) {
    const std::string first = tempPath("first.jxc");
    const std::string second = tempPath("second.jxc");
    writeSettingsFile(first, 2.0f);
    writeSettingsFile(second, 8.0f);
    mainWindow& w = start("\"" + first + "\"");

    // Open: Discard stands for the overwrite question.
    edit(w, "6.5");
    script.answer(button::discard).choose(second);
    w.command(menuId::fileOpen);
    ASSERT_EQ(script.boxes().size(), 1u);
    EXPECT_EQ(script.boxes()[0].text, "Save changes to first.jxc?");
    EXPECT_EQ(file::active, second);
    EXPECT_FLOAT_EQ(settings::modes[0].axes[0].sensitivity.value, 8.0f);
    EXPECT_EQ(w.windowTitle(), "Marlovan Settings [second.jxc] - Not Connected");

    // Cancel leaves everything as it was.
    edit(w, "6.5");
    script.answer(button::cancel);
    w.command(menuId::fileNew);
    EXPECT_EQ(script.boxes().size(), 2u);
    EXPECT_EQ(file::active, second);
    EXPECT_FLOAT_EQ(settings::modes[0].axes[0].sensitivity.value, 6.5f);
    EXPECT_TRUE(script.fileDialogs().size() == 1u);

    // New: Save writes the file, then the defaults without the reset question.
    script.answer(button::save);
    w.command(menuId::acceleratorNew);
    ASSERT_EQ(script.boxes().size(), 3u);
    EXPECT_EQ(script.boxes()[2].caption, saveQuestionCaption);
    EXPECT_FLOAT_EQ(settings::modes[0].axes[0].sensitivity.value, 1.0f);
    EXPECT_TRUE(file::active.empty());
    EXPECT_EQ(w.windowTitle(), "Marlovan Settings - Not Connected");
    settings::init();
    file::active = second;
    ASSERT_TRUE(file::openCurrentFile());
    EXPECT_FLOAT_EQ(settings::modes[0].axes[0].sensitivity.value, 6.5f);
}

TEST_F(unsavedChanges, recentFilesAreKeptAcrossRuns) {
    std::vector<std::string> paths;
    for (int i = 0; i < 10; ++i) {
        paths.push_back(tempPath("f" + std::to_string(i) + ".jxc"));
        writeSettingsFile(paths.back(), 1.0f + static_cast<float>(i));
    }
    {
        mainWindow& w = start();
        for (const std::string& p : paths) {
            script.choose(p);
            if (!file::active.empty())
                script.answer(button::ok); // the overwrite question
            w.command(menuId::fileOpen);
        }
        ASSERT_EQ(file::active, paths[9]);
        window.reset();
    }
    std::remove(paths[8].c_str());
    mainWindow& w = start();
    QMenu* menu = w.recentFilesMenu();
    ASSERT_NE(menu, nullptr);
    emit menu->aboutToShow();
    const QList<QAction*> items = menu->actions();
    ASSERT_EQ(items.size(), 8);
    // Newest first; the one that went missing is greyed.
    for (int i = 0; i < 8; ++i) {
        SCOPED_TRACE(i);
        EXPECT_TRUE(items[i]->text().endsWith(QString::fromStdString(paths[9 - i])));
        EXPECT_EQ(items[i]->isEnabled(), 9 - i != 8);
    }
    // Opening one asks as Open does when a file is current, and moves it to the front.
    script.answer(button::ok);
    items[3]->trigger();
    EXPECT_EQ(file::active, paths[6]);
    EXPECT_FLOAT_EQ(settings::modes[0].axes[0].sensitivity.value, 7.0f);
    const std::vector<std::string> stored = recentFiles::load();
    ASSERT_EQ(stored.size(), 7u); // the missing one left when the list was next written
    EXPECT_EQ(stored[0], paths[6]);
    EXPECT_EQ(stored[1], paths[9]);
}

// A file that is no settings file is never adopted: saved over, its content would be
// gone. Open shows why and leaves everything as it was; Ctrl+S then asks for a name.
TEST_F(unsavedChanges, aFileThatIsNoSettingsFileIsNeverOpenedNorSavedOver) {
    const std::string text = "milk\neggs\nbread\nbutter\ncoffee\n";
    const std::string notes = tempPath("notes.txt");
    writeBytes(notes, {text.begin(), text.end()});
    std::mt19937 random(14);
    std::vector<std::uint8_t> garbage(500);
    for (auto& b : garbage)
        b = static_cast<std::uint8_t>(random());
    const std::string junk = tempPath("random.jxc");
    writeBytes(junk, garbage);

    mainWindow& w = start();
    edit(w, "2.5");
    for (const std::string& path : {notes, junk}) {
        SCOPED_TRACE(path);
        script.choose(path);
        const std::size_t shown = script.boxes().size();
        // Save changes first? Discard.
        script.answer(button::discard);
        w.menuAction(menuId::fileOpen)->trigger();
        ASSERT_EQ(script.boxes().size(), shown + 2);
        const auto& box = script.boxes().back();
        EXPECT_EQ(box.caption, "Open");
        EXPECT_EQ(box.choice, buttons::warning);
        EXPECT_NE(box.text.find(" does not look like a settings file: "), std::string::npos);
        EXPECT_NE(box.text.find("It was not opened; the settings stay as they were."),
                  std::string::npos);
        EXPECT_TRUE(file::active.empty());
        EXPECT_FLOAT_EQ(settings::modes[0].axes[0].sensitivity.value, 2.5f);
        EXPECT_EQ(w.windowTitle(), "Marlovan Settings* - Not Connected");
    }
    EXPECT_TRUE(recentFiles::load().empty());

    // Ctrl+S has no file to write: it asks for a name (cancelled here).
    edit(w, "3.5");
    script.choose(std::nullopt);
    const std::size_t dialogs = script.fileDialogs().size();
    w.menuAction(menuId::acceleratorSave)->trigger();
    ASSERT_EQ(script.fileDialogs().size(), dialogs + 1);
    EXPECT_TRUE(script.fileDialogs().back().save);
    const std::vector<std::uint8_t> kept(text.begin(), text.end());
    EXPECT_EQ(testBytes(notes), kept);
    EXPECT_EQ(testBytes(junk), garbage);
}

// A recent file that has become something else is not opened and leaves the list.
TEST_F(unsavedChanges, aRecentFileThatBecameSomethingElseIsDropped) {
    const std::string path = tempPath("was.jxc");
    writeSettingsFile(path, 4.0f);
    mainWindow& w = start();
    recentFiles::remember(path);
    const std::string text = "now a shopping list\n";
    writeBytes(path, {text.begin(), text.end()});
    emit w.recentFilesMenu()->aboutToShow();
    w.recentFilesMenu()->actions().at(0)->trigger();
    ASSERT_EQ(script.boxes().size(), 1u);
    EXPECT_EQ(script.boxes()[0].caption, "Open");
    EXPECT_TRUE(file::active.empty());
    EXPECT_TRUE(recentFiles::load().empty());
    EXPECT_EQ(w.windowTitle(), "Marlovan Settings - Not Connected");
}

} // namespace
