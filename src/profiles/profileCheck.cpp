/*
 * Checks a profile path by pointing file::active at it, opening it through file and testing
 * whether it is a settings file, then putting back the earlier active path.
 */
#include "profiles/profileCheck.h"

#include "files/file.h"

namespace gameProfiles {

std::string profileProblem(const std::string& path) {
    const std::string kept = file::active;
    file::active = path;
    std::string problem;
    if (!file::openCurrentFile())
        problem = file::lastCause.empty() ? "cannot be read" : file::lastCause;
    else if (!file::isSettingsFile(file::lastOpen))
        problem = file::notSettingsReason(file::lastOpen);
    if (!problem.empty() && problem.back() == '.')
        problem.pop_back(); // the caller's words follow
    file::active = kept;
    return problem;
}

} // namespace gameProfiles
