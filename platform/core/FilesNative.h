#pragma once

// What the file layer's platform parts share.

#include "Files.h"

#include <cstdint>
#include <filesystem>
#include <functional>

namespace orv {

// A path as the platform names it, and back.
std::filesystem::path toNative(const NativePath& path);
NativePath fromNative(const std::filesystem::path& path);
// The path as this system's file calls take it: on Windows a path too long for the old limit of
// 260 characters in the form "\\?\C:\..." (or "\\?\UNC\server\share\..."), which has none;
// elsewhere, and for a shorter path, as toNative gives it.
std::filesystem::path systemPath(const NativePath& path);
// This program's process number.
unsigned long processId();

// Reads an open file of `size` bytes whole through `next`, which reads into the buffer and
// returns how many bytes it read (0 at the end, -1 on an error); a file that grows beyond limit
// meanwhile is TooLarge, one that cannot be read CannotOpen.
FileSystem::ReadResult readOpenFile(std::uint64_t size, std::uint64_t limit, Bytes& out,
                                    const std::function<long long(char*, std::size_t)>& next);

} // namespace orv
