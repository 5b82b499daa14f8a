#pragma once

// A form on test materials, with the fakes and the virtual timers wired in, run by the window's
// own driver on a window that only notes what it is asked.

#include "Fakes.h"
#include "Materials.h"
#include "TempDir.h"
#include "VirtualTicks.h"
#include "form/FormDriver.h"

#include <filesystem>
#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace orv::test {

// A window that draws nothing: it notes, in order, what the driver asks of it ("sync", "paint",
// "later <ms>", "close"), and runs the calls for later on the virtual time of the ticks. Its close
// command comes from the loop and asks the driver, as a toolkit's does.
class RecordingHost : public FormHost {
public:
    explicit RecordingHost(VirtualTicks& ticks) : ticks_(ticks) {}

    void sync() override { asked.emplace_back("sync"); }
    bool paintNow() override {
        asked.emplace_back("paint");
        return onScreen;
    }
    void callLater(int ms, std::function<void()> f) override;
    void closeCommand() override;

    // Whether the window is on screen: a paint then shows what the event changed.
    bool onScreen = false;
    std::vector<std::string> asked;
    // The close command let the window go.
    bool closed = false;
    FormDriver* driver = nullptr;

private:
    VirtualTicks& ticks_;
};

class Session : public FakeServices {
public:
    // folderName (UTF-8): the name of the program folder.
    explicit Session(const Materials& m = Materials(), const std::string& folderName = "");

    // Runs an event as the window does: through the one error handler, then the timers see
    // what it changed.
    bool run(void (TForm1::*handler)());
    bool run(const std::function<void()>& event) { return driver->runEvent(event); }
    void create() { run(&TForm1::FormCreate); }
    // Fires n ticks of a timer, one after the other.
    void tick(TTimer& t, int n = 1);
    std::vector<Bytes> record() const;
    std::vector<std::filesystem::path> savedRecords() const;

    TempDir dir;
    std::unique_ptr<TForm1> form;
    VirtualTicks* timers = nullptr; // the driver's
    std::unique_ptr<RecordingHost> host;
    std::unique_ptr<FormDriver> driver;
};

// A record kept among the test data as UTF-8 text with LF line ends and "@" for the program folder,
// turned into what the program saves: Windows-1252, CR LF, the folder in place.
Bytes recordFromData(const std::filesystem::path& file, const Bytes& programFolder);

} // namespace orv::test
