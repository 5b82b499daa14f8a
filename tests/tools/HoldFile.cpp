// Holds or takes a file the way the program holds its journal, so that a script can put programs
// of two systems (a Linux one and a Windows one under Wine) on one folder and see whether each
// sees the other's hold.
//
//   orvalen_hold_file hold FILE   creates the file and holds it (or takes it when it exists),
//                                 says "holding" and keeps it until its standard input ends;
//   orvalen_hold_file take FILE   says "taken" when no other program holds the file and lets it
//                                 go at once, else "held".
#include "platform/core/Files.h"

#include <cstdio>
#include <memory>
#include <string>

int main(int argc, char** argv) {
    if (argc != 3) {
        std::fputs("usage: orvalen_hold_file hold|take FILE\n", stderr);
        return 2;
    }
    const std::string mode = argv[1];
    const orv::NativePath path = argv[2];
    orv::FileSystem& fs = orv::fileSystem();
    std::unique_ptr<orv::HeldFile> held;
    if (mode == "hold") {
        orv::FileSystem::Result result = orv::FileSystem::Result::CannotCreate;
        held = fs.createHeld(path, result);
        if (!held) held = fs.takeHeld(path);
        std::puts(held ? "holding" : "held");
        std::fflush(stdout);
        if (!held) return 1;
        while (std::getchar() != EOF) {
        }
        return 0;
    }
    if (mode == "take") {
        held = fs.takeHeld(path);
        std::puts(held ? "taken" : "held");
        return held ? 0 : 1;
    }
    std::fputs("usage: orvalen_hold_file hold|take FILE\n", stderr);
    return 2;
}
