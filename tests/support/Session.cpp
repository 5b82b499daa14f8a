/*
 * Puts a form on a temporary folder filled with test materials and runs its handlers through the
 * form's own dispatch. The constructor writes the materials before it builds the form, then hangs
 * the virtual timers on it. The record is read back line by line from the form's memo.
 */
#include "Session.h"

namespace orv::test {

Session::Session(const Materials& m, const std::string& folderName) : dir(folderName) {
    m.writeTo(dir);
    form = std::make_unique<TForm1>(services(dir.folder()));
    timers = std::make_unique<VirtualTimers>(*form, &clock);
}

bool Session::run(void (TForm1::*handler)()) {
    const bool ok = form->dispatch([&] { (form.get()->*handler)(); });
    // Also after a failed handler: it may have restarted a timer before it failed.
    timers->sync();
    return ok;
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
    if (!std::filesystem::exists(dir.path() / "registro")) return out;
    for (const auto& e : std::filesystem::directory_iterator(dir.path() / "registro"))
        if (e.path().extension() == ".txt") out.push_back(e.path());
    return out;
}

} // namespace orv::test
