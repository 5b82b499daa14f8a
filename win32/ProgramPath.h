#pragma once

#include <string>

namespace orv {

// The running executable's full path as the system gives it, however long; empty when the
// system cannot tell it.
[[nodiscard]] std::wstring programPath();

} // namespace orv
