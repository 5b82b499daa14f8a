#include "Machine.h"

#include <unistd.h>

namespace orv {

std::string computerName() {
    char name[256] = {};
    if (::gethostname(name, sizeof name - 1) != 0) return {};
    return name;
}

std::string systemName() {
    return "Linux";
}

} // namespace orv
