#pragma once

#include "profiles/rules.h"
#include "ui/profiles/backgroundService.h"

#include <QDialog>
#include <QStringList>
#include <optional>
#include <string>

class QComboBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QTableWidget;

// Config > Game Profiles...: the rules of `marlovan-cli watch` (which settings file
// goes to the joystick while which game runs, and the default), and its background
// service. Save writes the rules file whole, as settings files are written.
class gameProfilesDialog : public QDialog {
public:
    // `rulesPath` empty: the rules file beside the configuration file.
    explicit gameProfilesDialog(QWidget* owner, std::string rulesPath = {});

    const gameProfiles::rules& rules() const { return current; }
    // Shows other rules (the pictures of --screenshots); nothing is written.
    void setRules(const gameProfiles::rules& shown);
    const std::string& rulesPath() const { return path; }

    // The buttons' work, also for the tests.
    // Adds the program in the program box as a game, asking for its profile file.
    void addGame();
    void chooseProfile(); // for the selected game
    void removeGame();    // the selected game
    void chooseDefault();
    void clearDefault();
    void toggleService();
    // Writes the rules; false (and told) when they could not be written.
    bool save();

    // Names of the user's running programs, for the program box.
    static QStringList runningProgramNames();

private:
    void fillTable();
    void showService();
    // A settings file chosen in the file dialog, as the rules file writes it ("~/...").
    std::optional<std::string> askForProfile();

    std::string path;
    gameProfiles::rules current;
    bool loaded = true; // false: the file on disk could not be read; Save stays off
    backgroundService::status service;

    QTableWidget* table = nullptr;
    QComboBox* program = nullptr;
    QLineEdit* defaultProfile = nullptr;
    QLabel* serviceState = nullptr;
    QPushButton* serviceButton = nullptr;
    QPushButton* saveButton = nullptr;
    QLabel* problem = nullptr;
};

class QMenu;
// Adds Game Profiles... to the Config menu of the window.
void addGameProfilesMenu(QMenu* configMenu, QWidget* owner);
// The dialog for --screenshots.
void registerGameProfilesPreview();
