#pragma once

// A form on test materials, with the fakes and the virtual timers wired in.

#include "Fakes.h"
#include "Materials.h"
#include "TempDir.h"
#include "VirtualTimers.h"

#include <filesystem>
#include <memory>
#include <string>
#include <vector>

namespace orv::test {

class Session : public FakeServices {
public:
    // folderName (UTF-8): the name of the program folder.
    explicit Session(const Materials& m = Materials(), const std::string& folderName = "");

    // Runs an event as the window does: through the one error handler, then the timers see
    // what it changed.
    bool run(void (TForm1::*handler)());
    void create() { run(&TForm1::FormCreate); }
    // Fires n ticks of a timer, one after the other.
    void tick(TTimer& t, int n = 1);
    std::vector<Bytes> record() const;
    std::vector<std::filesystem::path> savedRecords() const;

    TempDir dir;
    std::unique_ptr<TForm1> form;
    std::unique_ptr<VirtualTimers> timers;
};

// A record kept among the test data as UTF-8 text with LF line ends and "@" for the program folder,
// turned into what the program saves: Windows-1252, CR LF, the folder in place.
Bytes recordFromData(const std::filesystem::path& file, const Bytes& programFolder);

} // namespace orv::test
