#pragma once

// What the file layer's platform parts share.

#include "Files.h"

#include <filesystem>

namespace orv {

// A path as the platform names it, and back.
std::filesystem::path toNative(const NativePath& path);
NativePath fromNative(const std::filesystem::path& path);
// This program's process number.
unsigned long processId();

} // namespace orv
