#include "ui/widgets/dialogRegistry.h"

#include <QDialog>
#include <map>
#include <string>
#include <utility>

namespace dialogRegistry {

namespace {
std::map<int, opener>& openers() {
    static std::map<int, opener> table;
    return table;
}
// A dialog may have more than one picture ("output-display", "output-display-live").
std::map<std::pair<int, std::string>, preview>& previewTable() {
    static std::map<std::pair<int, std::string>, preview> table;
    return table;
}
} // namespace

void add(int templateId, opener open) {
    openers()[templateId] = std::move(open);
}

bool has(int templateId) {
    return openers().count(templateId) != 0;
}

int run(int templateId, QWidget* owner) {
    const auto it = openers().find(templateId);
    if (it == openers().end() || !it->second)
        return 0;
    return it->second(owner);
}

void addPreview(int templateId, const char* name, previewer make) {
    previewTable()[{templateId, name}] = preview{templateId, name, std::move(make)};
}

std::vector<preview> previews() {
    std::vector<preview> all;
    for (const auto& [id, p] : previewTable())
        all.push_back(p);
    return all;
}

} // namespace dialogRegistry
