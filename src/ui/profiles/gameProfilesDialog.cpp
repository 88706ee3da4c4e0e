/*
 * Edits the game-profile rules in a dialog. The rules live in memory in `current`, and nothing is
 * written until Save. The table, the default-file field and the buttons all change `current` and
 * then call `fillTable` to show it. The service row calls `query`, and the state it reads decides
 * what the toggle button does next. Save writes `current` to `path` and closes the dialog only on
 * success. A rules file that exists but fails to load clears `loaded`, which disables Save and
 * makes `save()` refuse.
 */
#include "ui/profiles/gameProfilesDialog.h"

#include "files/file.h"
#include "platform/dialogs.h"
#include "profiles/processScan.h"
#include "ui/widgets/dialogRegistry.h"

#include <QComboBox>
#include <QDialogButtonBox>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPushButton>
#include <QTableWidget>
#include <QVBoxLayout>
#include <algorithm>
#include <cerrno>
#include <cstring>
#include <unistd.h>

namespace {

QString text(const std::string& s) {
    return QString::fromStdString(s);
}

// "~/profiles/dcs.jxc" for a file below the home folder, as a person writes it.
std::string asWritten(const std::string& chosen) {
    // For example, with home "/home/u", "/home/u/profiles/dcs.jxc" becomes "~/profiles/dcs.jxc".
    // The size test leaves "/home/u/" itself unchanged, and the trailing "/" keeps "/home/ux/a"
    // from matching.
    const std::string home = gameProfiles::homeFolder();
    if (!home.empty() && chosen.size() > home.size() + 1 && chosen.starts_with(home + "/"))
        return "~" + chosen.substr(home.size());
    return chosen;
}

// Shows a game's match patterns as one comma-separated cell.
QString joined(const std::vector<std::string>& patterns) {
    QStringList list;
    for (const auto& p : patterns)
        list << text(p);
    return list.join(QStringLiteral(", "));
}

} // namespace

// An empty `rulesPath` means the default rules file; tests and previews can pass another path.
gameProfilesDialog::gameProfilesDialog(QWidget* owner, std::string rulesPath)
    : QDialog(owner),
      path(rulesPath.empty() ? gameProfiles::defaultRulesPath() : std::move(rulesPath)) {
    setWindowTitle(QStringLiteral("Game Profiles"));
    setObjectName(QStringLiteral("gameProfilesDialog"));

    auto* layout = new QVBoxLayout(this);
    auto* intro = new QLabel(QStringLiteral(
        "While a game runs, the joystick gets the settings file of its rule; when no game "
        "runs, the default settings file. The background service does this."));
    intro->setWordWrap(true);
    layout->addWidget(intro);

    // Rows are read-only and selected whole, one at a time, so `currentRow` always names one entry
    // of `current.games` at the same index.
    table = new QTableWidget(0, 3, this);
    table->setObjectName(QStringLiteral("games"));
    table->setHorizontalHeaderLabels(
        {QStringLiteral("Game"), QStringLiteral("Programs"), QStringLiteral("Settings file")});
    table->setSelectionBehavior(QAbstractItemView::SelectRows);
    table->setSelectionMode(QAbstractItemView::SingleSelection);
    table->setEditTriggers(QAbstractItemView::NoEditTriggers);
    table->verticalHeader()->hide();
    table->horizontalHeader()->setStretchLastSection(true);
    table->setMinimumSize(560, 160);
    layout->addWidget(table);

    auto* gameRow = new QHBoxLayout;
    gameRow->addWidget(new QLabel(QStringLiteral("Program:")));
    program = new QComboBox(this);
    program->setObjectName(QStringLiteral("program"));
    program->setEditable(true);
    // `NoInsert` keeps typed names out of the list, which holds only running programs; index -1
    // starts the box empty.
    program->setInsertPolicy(QComboBox::NoInsert);
    program->addItems(runningProgramNames());
    program->setCurrentIndex(-1);
    program->lineEdit()->setPlaceholderText(QStringLiteral("a running program, or type a name"));
    program->setMinimumWidth(240);
    gameRow->addWidget(program, 1);
    auto* add = new QPushButton(QStringLiteral("&Add Game..."), this);
    add->setObjectName(QStringLiteral("addGame"));
    gameRow->addWidget(add);
    auto* profile = new QPushButton(QStringLiteral("Settings &File..."), this);
    profile->setObjectName(QStringLiteral("chooseProfile"));
    gameRow->addWidget(profile);
    auto* remove = new QPushButton(QStringLiteral("&Remove"), this);
    remove->setObjectName(QStringLiteral("removeGame"));
    gameRow->addWidget(remove);
    layout->addLayout(gameRow);

    auto* grid = new QGridLayout;
    grid->addWidget(new QLabel(QStringLiteral("Default settings file:")), 0, 0);
    defaultProfile = new QLineEdit(this);
    defaultProfile->setObjectName(QStringLiteral("defaultProfile"));
    defaultProfile->setReadOnly(true);
    defaultProfile->setPlaceholderText(QStringLiteral("none: the joystick keeps what it has"));
    grid->addWidget(defaultProfile, 0, 1);
    auto* chooseDefaultButton = new QPushButton(QStringLiteral("C&hoose..."), this);
    chooseDefaultButton->setObjectName(QStringLiteral("chooseDefault"));
    grid->addWidget(chooseDefaultButton, 0, 2);
    auto* noDefault = new QPushButton(QStringLiteral("&None"), this);
    noDefault->setObjectName(QStringLiteral("clearDefault"));
    grid->addWidget(noDefault, 0, 3);

    grid->addWidget(new QLabel(QStringLiteral("Background service:")), 1, 0);
    serviceState = new QLabel(this);
    serviceState->setObjectName(QStringLiteral("serviceState"));
    serviceState->setTextInteractionFlags(Qt::TextSelectableByMouse);
    grid->addWidget(serviceState, 1, 1);
    serviceButton = new QPushButton(this);
    serviceButton->setObjectName(QStringLiteral("toggleService"));
    // The toggle spans the two button columns under Choose and None.
    grid->addWidget(serviceButton, 1, 2, 1, 2);
    grid->setColumnStretch(1, 1);
    layout->addLayout(grid);

    problem = new QLabel(this);
    problem->setObjectName(QStringLiteral("problem"));
    problem->setWordWrap(true);
    // Stays hidden unless the rules file fails to load.
    problem->setStyleSheet(QStringLiteral("color: #c00000"));
    problem->hide();
    layout->addWidget(problem);

    auto* where = new QLabel(QStringLiteral("Rules file: ") + text(asWritten(path)), this);
    where->setObjectName(QStringLiteral("rulesPath"));
    where->setTextInteractionFlags(Qt::TextSelectableByMouse);
    layout->addWidget(where);

    auto* buttons = new QDialogButtonBox(QDialogButtonBox::Save | QDialogButtonBox::Cancel, this);
    saveButton = buttons->button(QDialogButtonBox::Save);
    saveButton->setObjectName(QStringLiteral("save"));
    layout->addWidget(buttons);

    connect(add, &QPushButton::clicked, this, &gameProfilesDialog::addGame);
    connect(profile, &QPushButton::clicked, this, &gameProfilesDialog::chooseProfile);
    connect(remove, &QPushButton::clicked, this, &gameProfilesDialog::removeGame);
    connect(chooseDefaultButton, &QPushButton::clicked, this, &gameProfilesDialog::chooseDefault);
    connect(noDefault, &QPushButton::clicked, this, &gameProfilesDialog::clearDefault);
    connect(serviceButton, &QPushButton::clicked, this, &gameProfilesDialog::toggleService);
    // Accepts only after a successful save, so a failed write leaves the dialog open with the
    // edits intact.
    connect(buttons, &QDialogButtonBox::accepted, this, [this] {
        if (save())
            accept();
    });
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);

    // A missing file is no rules yet. A file that does not read is never written over
    // from here: the person who wrote it fixes it.
    if (::access(path.c_str(), F_OK) == 0) {
        auto result = gameProfiles::load(path);
        if (result.loaded) {
            current = std::move(*result.loaded);
        } else {
            loaded = false;
            problem->setText(text(result.error) +
                             QStringLiteral("\nFix the file or remove it to make new rules here."));
            problem->show();
            saveButton->setEnabled(false);
        }
    }
    fillTable();
    showService();
}

// Replaces the shown rules without touching the file; the preview uses this to show sample data.
void gameProfilesDialog::setRules(const gameProfiles::rules& shown) {
    current = shown;
    fillTable();
}

QStringList gameProfilesDialog::runningProgramNames() {
    // Scans only the current user's processes.
    gameProfiles::processScanner scanner(::getuid());
    QStringList names;
    for (const auto& p : scanner.scan())
        // The first word's name is what a game under Wine is known by; the command name
        // is cut to 15 characters.
        names << text(p.names.back());
    // The same program can run more than once, so duplicates are removed before sorting without
    // regard to case.
    names.removeDuplicates();
    names.sort(Qt::CaseInsensitive);
    return names;
}

// Rebuilds every row from `current`, which drops the selection; callers that need it select the
// row again afterwards. The table takes ownership of each new item.
void gameProfilesDialog::fillTable() {
    table->setRowCount(static_cast<int>(current.games.size()));
    for (int row = 0; row < table->rowCount(); ++row) {
        const auto& game = current.games[static_cast<std::size_t>(row)];
        table->setItem(row, 0, new QTableWidgetItem(text(game.name)));
        table->setItem(row, 1, new QTableWidgetItem(joined(game.match)));
        table->setItem(row, 2, new QTableWidgetItem(text(game.profile)));
    }
    table->resizeColumnsToContents();
    defaultProfile->setText(text(current.defaultProfile));
}

void gameProfilesDialog::showService() {
    service = backgroundService::query();
    serviceState->setText(text(backgroundService::unitName) + QStringLiteral(": ") + service.text);
    // The label follows the last query, and `toggleService` relies on that same state to choose
    // between enable and disable.
    serviceButton->setText(service.enabled ? QStringLiteral("&Disable")
                                           : QStringLiteral("&Enable"));
    // Switching needs both a reachable systemd and an installed unit.
    serviceButton->setEnabled(service.available && service.installed);
}

std::optional<std::string> gameProfilesDialog::askForProfile() {
    // Only an existing file can be chosen, and the path is returned in its "~" form when it lies
    // under the home folder.
    auto dialog = file::openDialog();
    dialog.mustExist = true;
    const auto chosen = platform::dialogs::openFile(dialog);
    if (!chosen)
        return std::nullopt;
    return asWritten(*chosen);
}

void gameProfilesDialog::addGame() {
    const std::string name = program->currentText().trimmed().toStdString();
    if (name.empty()) {
        platform::dialogs::messageBox("Pick a running program or type the name of a game's "
                                      "program first.",
                                      "Game Profiles");
        return;
    }
    const auto profile = askForProfile();
    if (!profile)
        return;
    // A new game matches just the program name it was added under; its name and its only pattern
    // are the same text.
    gameProfiles::game game;
    game.name = name;
    game.match = {name};
    game.profile = *profile;
    current.games.push_back(std::move(game));
    fillTable();
    // Selects the new last row, so Settings File and Remove act on it straight away.
    table->selectRow(table->rowCount() - 1);
    program->setCurrentIndex(-1);
    program->clearEditText();
}

void gameProfilesDialog::chooseProfile() {
    const int row = table->currentRow();
    // Also covers an empty table, where `currentRow` is -1.
    if (row < 0 || row >= static_cast<int>(current.games.size()))
        return;
    if (const auto profile = askForProfile()) {
        current.games[static_cast<std::size_t>(row)].profile = *profile;
        fillTable();
        table->selectRow(row);
    }
}

void gameProfilesDialog::removeGame() {
    const int row = table->currentRow();
    if (row < 0 || row >= static_cast<int>(current.games.size()))
        return;
    current.games.erase(current.games.begin() + row);
    fillTable();
}

void gameProfilesDialog::chooseDefault() {
    if (const auto profile = askForProfile()) {
        current.defaultProfile = *profile;
        fillTable();
    }
}

void gameProfilesDialog::clearDefault() {
    current.defaultProfile.clear();
    fillTable();
}

void gameProfilesDialog::toggleService() {
    QString error;
    // Asks for the opposite of the last queried state. The state is read again afterwards whether
    // or not the switch worked.
    if (!backgroundService::setEnabled(!service.enabled, &error))
        platform::dialogs::messageBox(error.toStdString(), "Background Service");
    showService();
}

bool gameProfilesDialog::save() {
    // A file that failed to load is never overwritten from here.
    if (!loaded)
        return false;
    if (gameProfiles::save(path, current))
        return true;
    platform::dialogs::messageBox("Failed to save game profiles", "Save",
                                  platform::dialogs::buttons::ok,
                                  errno != 0 ? std::strerror(errno) : std::string());
    return false;
}

void addGameProfilesMenu(QMenu* configMenu, QWidget* owner) {
    QAction* action = configMenu->addAction(QStringLiteral("&Game Profiles..."));
    action->setObjectName(QStringLiteral("gameProfiles"));
    // Each trigger builds a new dialog on the stack and runs it modally, so the rules are read
    // from the file again every time it opens.
    QObject::connect(action, &QAction::triggered, owner, [owner] {
        gameProfilesDialog dialog(owner);
        dialog.exec();
    });
}

// Registers a preview that fills the dialog with sample rules through `setRules`, leaving the
// rules file as it is.
void registerGameProfilesPreview() {
    // Two games and a default, as a user would set them up; nothing is written.
    dialogRegistry::addPreview(
        dialogRegistry::gameProfilesDialog, "game-profiles",
        [](QWidget* owner) -> std::unique_ptr<QDialog> {
            auto dialog = std::make_unique<gameProfilesDialog>(owner);
            gameProfiles::rules sample;
            sample.defaultProfile = "~/profiles/desktop.jxc";
            sample.games.push_back({"Flight sim", {"DCS.exe", "dcs"}, "~/profiles/dcs.jxc", {}});
            sample.games.push_back({"Rally", {"rally*"}, "~/profiles/rally.jxc", {}});
            dialog->setRules(sample);
            return dialog;
        });
}
