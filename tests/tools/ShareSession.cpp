// Runs a session of the program headless on a folder given by its path, through the same form,
// session and file layers the program runs, on virtual time, with boxes that answer at once, so
// that a script can put sessions of both systems (the Windows one under Wine) on one folder, a
// network share among them, and kill, cut or start them at the moments it chooses.
//
//   orvalen_share_session FOLDER COMPUTER
//
// FOLDER is the program folder (with or without the trailing separator), COMPUTER the name the
// session gives its computer. Commands come one a line on standard input, in UTF-8 (a pipe
// carries a participant's name unchanged where a Windows program's command line would not); each
// answer is one line on standard output, and every box the program shows is a line "box: <text>"
// (UTF-8, its line breaks as " / ") before it:
//   materials [N]  writes the small study the core's tests use into the folder, with N items
//              in each block when given (else two): "materials"
//   start      starts the program (as its window opens): "started"
//   begin NAME starts it when not yet started, types the participant's name, confirms the setup
//   page and the first rating: "journal <path>" item       answers one item (SIM), confirms it and
//   waits out its steps: "lines <count>" finish     answers the items left and confirms the final
//   rating: "end" (or "not at the end") close      closes the window as Alt+F4 does: "saved
//   <record>" or "not saved" memo       the session's lines so far, "line: <text>" each, then "memo
//   <count>"
#include "support/Fakes.h"
#include "support/Materials.h"
#include "support/VirtualTimers.h"

#include "platform/core/Files.h"
#include "platform/core/FilesNative.h"
#include "session/Journal.h"
#include "session/Phase.h"

#include <clocale>
#include <cstdio>
#include <filesystem>
#include <iostream>
#include <memory>
#include <string>

namespace {

using orv::TForm1;

void say(const std::string& text) {
    std::fputs((text + "\n").c_str(), stdout);
    std::fflush(stdout);
}

std::string oneLine(const orv::Bytes& text) {
    std::string out;
    for (const char c : orv::cp1252ToUtf8(text)) {
        if (c == '\r') continue;
        out += c == '\n' ? std::string(" / ") : std::string(1, c);
    }
    return out;
}

class Run {
public:
    Run(const std::string& folder, const std::string& computer) {
        TForm1::Services services = fakes_.services(folder);
        services.computerName = computer;
        form_ = std::make_unique<TForm1>(services);
        timers_ = std::make_unique<orv::test::VirtualTimers>(*form_, &fakes_.clock);
    }

    void event(void (TForm1::*handler)()) {
        // A failed event shows its box, which the script reads.
        static_cast<void>(form_->dispatch([&] { (form_.get()->*handler)(); }));
        timers_->sync();
        tellBoxes();
    }
    void wait(long long ms) {
        timers_->advance(ms);
        // The window puts the journal on the disk once the screen of the moment is drawn.
        if (form_->journal().takeSyncRequest()) form_->journal().sync();
        tellBoxes();
    }
    void start() {
        if (started_) return;
        started_ = true;
        event(&TForm1::FormCreate);
    }
    void begin(const std::string& participant) {
        start();
        form_->partnome->Caption = orv::utf8ToCp1252(participant);
        event(&TForm1::BitBtn2Click);
        event(&TForm1::Button13Click);
        wait(3000);
        event(&TForm1::Button14Click);
    }
    void item() {
        wait(1500);
        event(&TForm1::Button16Click);
        wait(700);
        event(&TForm1::confirmarClick);
        wait(5000);
    }
    bool finish() {
        const std::size_t errors = fakes_.dialogs.errors.size();
        while (form_->fase != orv::phase::FinalRating && fakes_.dialogs.errors.size() == errors)
            item();
        if (form_->fase != orv::phase::FinalRating) return false;
        wait(3000);
        event(&TForm1::Button14Click);
        return true;
    }
    bool close() {
        const bool closed = form_->closeRequest();
        tellBoxes();
        return closed;
    }
    TForm1& form() { return *form_; }

private:
    void tellBoxes() {
        for (; errorsTold_ < fakes_.dialogs.errors.size(); ++errorsTold_)
            say("box: " + oneLine(fakes_.dialogs.errors[errorsTold_]));
        for (; infosTold_ < fakes_.dialogs.infos.size(); ++infosTold_)
            say("box: " + oneLine(fakes_.dialogs.infos[infosTold_]));
    }

    orv::test::FakeServices fakes_;
    std::unique_ptr<TForm1> form_;
    std::unique_ptr<orv::test::VirtualTimers> timers_;
    std::size_t errorsTold_ = 0;
    std::size_t infosTold_ = 0;
    bool started_ = false;
};

} // namespace

int main(int argc, char** argv) {
    if (argc != 3) {
        std::fputs("usage: orvalen_share_session FOLDER COMPUTER\n", stderr);
        return 2;
    }
    // Every setting of the C library from the environment, as the program takes them.
    std::setlocale(LC_ALL, "");
    std::string folder = argv[1];
    const std::string separator = orv::nativeSeparator();
    if (!folder.ends_with(separator)) folder += separator;
    Run run(folder, argv[2]);
    std::string command;
    while (std::getline(std::cin, command)) {
        if (!command.empty() && command.back() == '\r') command.pop_back();
        if (command.starts_with("materials")) {
            orv::test::Materials materials;
            if (command.size() > 10) {
                const int items = std::stoi(command.substr(10));
                materials.humanismo = materials.behaviorismo = materials.psicanalise =
                    orv::test::numberedItems(items);
            }
            const std::filesystem::path at = orv::toNative(folder);
            std::filesystem::create_directories(at);
            materials.writeTo(at);
            say("materials");
        } else if (command == "start") {
            run.start();
            say("started");
        } else if (command.starts_with("begin ")) {
            run.begin(command.substr(6));
            const orv::Bytes journal = run.form().journal().path();
            say(journal.empty() ? std::string("no journal") : "journal " + journal);
        } else if (command == "item") {
            run.item();
            say("lines " + std::to_string(run.form().regmemo->Lines.count()));
        } else if (command == "finish") {
            say(run.finish() ? "end" : "not at the end");
        } else if (command == "close") {
            say(run.close() ? "saved " + run.form().savedRecordPath() : std::string("not saved"));
        } else if (command == "memo") {
            const auto& lines = run.form().regmemo->Lines;
            for (int i = 0; i < lines.count(); ++i)
                say("line: " + orv::cp1252ToUtf8(lines.get(i)));
            say("memo " + std::to_string(lines.count()));
        } else {
            say("unknown command: " + command);
        }
    }
    return 0;
}
