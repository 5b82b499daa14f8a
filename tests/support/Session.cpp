/*
 * Builds a whole session on a temporary folder and drives it without a window or real time. Events
 * go through the driver, while delayed calls and timer ticks go through the virtual ticks, which
 * the driver owns and the host and session only point to. Results are read back from the form's
 * memo or from the records folder.
 */
#include "Session.h"

#include <fstream>

namespace orv::test {

void RecordingHost::callLater(int ms, std::function<void()> f) {
    asked.push_back("later " + std::to_string(ms));
    ticks_.callLater(ms, std::move(f));
}

void RecordingHost::closeCommand() {
    asked.emplace_back("close");
    // The driver is asked when the ticks run this call, not inside the event that asked to close.
    ticks_.callLater(0, [this] {
        if (driver && driver->mayClose()) closed = true;
    });
}

Session::Session(const Materials& m, const std::string& folderName) : dir(folderName) {
    m.writeTo(dir);
    form = std::make_unique<TForm1>(services(dir.folder()));
    auto ticks = std::make_unique<VirtualTicks>(clock);
    timers = ticks.get();
    host = std::make_unique<RecordingHost>(*timers);
    driver = std::make_unique<FormDriver>(*form, std::move(ticks), *host);
    // The driver needs the host to be built, so the host learns of the driver only afterwards.
    host->driver = driver.get();
    // The timers run from the start: a session here has no screen to wait for.
    driver->shown();
    // Drops what the start-up asked for, so a test sees only its own requests.
    host->asked.clear();
}

bool Session::run(void (TForm1::*handler)()) {
    return driver->runEvent([&] { (form.get()->*handler)(); });
}

void Session::tick(TTimer& t, int n) {
    for (int i = 0; i < n; ++i)
        timers->tick(t);
}

std::vector<Bytes> Session::record() const {
    std::vector<Bytes> lines;
    for (int i = 0; i < form->regmemo->Lines.count(); ++i)
        lines.push_back(form->regmemo->Lines.get(i));
    return lines;
}

std::vector<std::filesystem::path> Session::savedRecords() const {
    std::vector<std::filesystem::path> out;
    // Iterating a folder that does not exist would throw; without one there are simply no records.
    if (!std::filesystem::exists(dir.path() / "registro")) return out;
    for (const auto& e : std::filesystem::directory_iterator(dir.path() / "registro"))
        if (e.path().extension() == ".txt") out.push_back(e.path());
    return out;
}

Bytes recordFromData(const std::filesystem::path& file, const Bytes& programFolder) {
    std::ifstream in(file, std::ios::binary);
    std::string line, out;
    while (std::getline(in, line)) {
        Bytes l = utf8ToCp1252(line);
        // Only the first "@" of a line is replaced.
        if (const auto at = l.find('@'); at != Bytes::npos) l.replace(at, 1, programFolder);
        out += l + "\r\n";
    }
    return out;
}

} // namespace orv::test
