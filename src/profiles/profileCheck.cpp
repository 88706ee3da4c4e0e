#include "profiles/profileCheck.h"

#include "files/file.h"

namespace gameProfiles {

std::string profileProblem(const std::string& path) {
    const std::string kept = file::active;
    file::active = path;
    std::string problem;
    if (!file::openCurrentFile())
        problem = file::lastCause.empty() ? "cannot be read" : file::lastCause;
    else if (!file::notSettingsWarning(path, file::lastOpen).empty())
        problem = "not a settings file";
    file::active = kept;
    return problem;
}

} // namespace gameProfiles
