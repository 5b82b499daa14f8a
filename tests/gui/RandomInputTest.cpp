// Random input over every page of the real window, offscreen on virtual time, on random
// materials: after every event the program is alive, its record is a possible session record so
// far, and the session's state agrees with the page on screen.
//
// ORVALEN_RANDOM_EVENTS sets the number of events (all runs together, 100000 unless set),
// ORVALEN_RANDOM_SEED the seed; a failure names both, so that it can be replayed:
//     ORVALEN_RANDOM_SEED=7 build/orvalen_gui_tests --gtest_filter='Random*'
#include "qt/QtText.h"
#include "qt/view/Form1Window.h"
#include "support/Materials.h"
#include "support/RecordGrammar.h"
#include "support/VirtualTicks.h"

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QTest>
#include <gtest/gtest.h>

#include <chrono>
#include <deque>
#include <filesystem>
#include <optional>
#include <random>
#include <sstream>
#include <string>
#include <system_error>
#include <utility>

namespace orv {
namespace {

using test::FakeClock;
using test::RecordGrammar;
using test::RecordingSound;
using test::ScriptedDialogs;
using test::ScriptedRandom;
using test::VirtualTicks;

// 100000 events take about 20 s offscreen.
constexpr long long kDefaultEvents = 100000;
constexpr std::uint64_t kDefaultSeed = 20260317;

// An unset variable or one that is not wholly a number, such as "12x", gives the fallback.
long long envNumber(const char* name, long long fallback) {
    const QByteArray v = qgetenv(name);
    bool ok = false;
    const long long n = v.toLongLong(&ok);
    return ok ? n : fallback;
}

// A timer that fires again and again at one moment (a zero or negative interval whose step never
// ends) holds virtual time still for good, as it keeps the real program busy: the run ends there.
struct TimeStandsStill {};

// Wraps the tick of each timer with a counter before the inner source gets it. The counter is
// shared by the timers, so several that fire at one moment add up. The exception leaves through
// advance and ends the run in the test's loop.
class GuardedTicks : public TickSource {
public:
    explicit GuardedTicks(FakeClock& clock) : clock_(clock), inner_(clock) {}
    void attach(std::vector<Timer> timers) override {
        for (Timer& t : timers) {
            // The old tick moves into the closure before the closure takes its place, so the
            // wrapper calls the original and not itself.
            t.tick = [this, tick = std::move(t.tick)] {
                const DateTime& now = clock_.t;
                const auto moment = std::tuple(now.hour, now.minute, now.second, now.millisecond);
                // The first tick at a moment sets 0, so 1001 ticks run and the next one throws
                // before its step is called.
                burst_ = moment == last_ ? burst_ + 1 : 0;
                last_ = moment;
                if (burst_ > 1000) throw TimeStandsStill{};
                tick();
            };
        }
        inner_.attach(std::move(timers));
    }
    void update() override { inner_.update(); }
    void advance(long long ms) { inner_.advance(ms); }

private:
    FakeClock& clock_;
    VirtualTicks inner_;
    // No time of day matches these values, so the first tick starts a new count.
    std::tuple<int, int, int, int> last_{-1, -1, -1, -1};
    int burst_ = 0;
};

using Rng = std::mt19937_64;

// Gives 0 to n - 1, so n must be at least 1; callers with a list check first that it is not empty.
int pick(Rng& rng, int n) {
    return static_cast<int>(std::uniform_int_distribution<int>(0, n - 1)(rng));
}
bool chance(Rng& rng, double p) {
    return std::bernoulli_distribution(p)(rng);
}
template <class T, std::size_t N> const T& oneOf(Rng& rng, const T (&items)[N]) {
    return items[pick(rng, static_cast<int>(N))];
}

// One window on materials of its own, from start-up until it closes or is left.
class RandomRun {
public:
    // Sets up in the order the parts depend on: working folder, files, form, window. The draws
    // come from the test's one generator, so their order is part of what a seed replays.
    explicit RandomRun(Rng& rng) : previousFolder_(QDir::currentPath()) {
        // A path typed into an empty field names a file in the working folder: keep it here.
        QDir::setCurrent(QString::fromStdString(dir_.path().string()));
        writeMaterials(rng);
        form_ =
            std::make_unique<TForm1>(TForm1::Services{clock_, random_, sound_, dialogs_, folder()});
        auto source = std::make_unique<GuardedTicks>(clock_);
        // The window takes ownership of the source; this plain pointer, kept for waiting, is good
        // as long as the window lives.
        ticks_ = source.get();
        window_ = std::make_unique<Form1Window>(*form_, std::move(source));
        // Set after the window is constructed and before create, so that the record's stamps do
        // not follow the locale of the machine.
        form_->locale = LocaleFormat{};
        refillAnswers(rng);
        window_->create();
        window_->showOnScreen();
        QApplication::setActiveWindow(window_.get());
        QCoreApplication::processEvents();
    }
    ~RandomRun() {
        // The window works on the form, so it goes first. The working folder is put back before
        // the temporary one, a member, is destroyed.
        window_.reset();
        form_.reset();
        QDir::setCurrent(previousFolder_);
    }

    // One random event; returns what it was.
    std::string event(Rng& rng) {
        refillAnswers(rng);
        // Out of 100 draws, on average 36 are clicks, 28 keys, 26 waits, 5 typing, 2 the edit mode
        // box, 2 Alt+F4 and 1 the records folder.
        const int kind = pick(rng, 100);
        std::string what;
        if (kind < 36)
            what = click(rng);
        else if (kind < 64)
            what = key(rng);
        else if (kind < 90) {
            // From 0 to 3000 ms of virtual time; timers that fall due run inside this call, which
            // is where TimeStandsStill can come from.
            const long long ms = pick(rng, 3001);
            what = "wait " + std::to_string(ms) + " ms";
            ticks_->advance(ms);
        } else if (kind < 95)
            what = type(rng);
        else if (kind < 97)
            what = toggleEditMode(rng);
        else if (kind < 99) {
            // Rarely before the final ratings, so that runs get that far.
            if (form_->fase <= phase::Psicanalise &&
                !chance(rng, form_->fase <= phase::FirstRating ? 0.1 : 0.05))
                return key(rng);
            // Up to the first rating one such draw in ten gets here, about 0.2% of events; then
            // one in twenty up to phase::Psicanalise, and after that each one. The others become a
            // key press.
            what = "Alt+F4";
            QTest::keyClick(window_.get(), Qt::Key_F4, Qt::AltModifier);
        } else {
            what = "registro/ made";
            // A file saved there through a dialog may hold the name: then no folder can be made,
            // as none could be for the researcher.
            std::error_code taken;
            // The error code keeps a failure from throwing, which the test would count as an
            // escaped exception. A folder that is already there is no error.
            std::filesystem::create_directory(dir_.path() / "registro", taken);
        }
        // A combo box's list is a window of its own: it closes again before the next event.
        while (QWidget* popup = QApplication::activePopupWidget())
            popup->close();
        // Pending events, repaints among them, are processed once in 50 events that come this far.
        if (++sinceRedraw_ == 50) {
            QCoreApplication::processEvents();
            sinceRedraw_ = 0;
        }
        return what;
    }

    // Checks after an event; an empty text when all holds.
    std::string check() {
        // Problems are gathered into one text rather than stopping at the first, so a failure
        // shows how record, phase and page disagree together.
        std::ostringstream why;
        const MemoLines& record = form_->regmemo->Lines;
        const int lines = record.count();
        if (lines < fed_) why << "the record lost lines (" << lines << " < " << fed_ << "); ";
        // Feeds the grammar just the lines added since the last check; fed_ is the index of the
        // next one. The grammar keeps its state between calls, so a line must not be fed twice.
        for (; fed_ < lines; ++fed_) {
            const Bytes& line = record.pieces()[static_cast<std::size_t>(fed_)];
            // Noted here because the phase alone does not tell the last two pages apart: after
            // this line the page below must be "end" instead of "orvalens".
            if (line == "ORVALENS FINAIS") finalRatings_ = true;
            if (!grammar_.feed(line)) {
                why << "record: " << grammar_.error() << "; ";
                break;
            }
        }
        const TForm1& f = *form_;
        if (f.fase < phase::Setup || f.fase > phase::FinalRating) why << "fase " << f.fase << "; ";
        if (f.fbfase < step::Answering || f.fbfase > step::Blackout)
            why << "fbfase " << f.fbfase << "; ";
        if (f.itematual < 0) why << "itematual " << f.itematual << "; ";
        maxFase_ = std::max(maxFase_, f.fase);
        if (f.terminated()) {
            if (window_->isVisible()) why << "terminated, but the window is still open; ";
            // From this phase on, closing must leave a file with the same bytes as the record in
            // memory, and the grammar must accept its last line as an ending. A window closed
            // earlier is not held to this.
            if (f.fase >= phase::Humanismo) {
                QFile saved(fromCp1252(f.savedRecordPath()));
                if (!saved.open(QIODevice::ReadOnly) ||
                    saved.readAll().toStdString() != record.text())
                    why << "the saved record is not the session's record; ";
                if (!grammar_.complete()) why << "the saved record does not end the session; ";
            }
        } else {
            const std::string page = f.aabook->activePage()->name();
            // The tests run from the earliest phase up, so each one may assume the earlier ones
            // failed: "tarefa" stands for the phases after FirstRating up to Psicanalise. What is
            // left is the final rating, split by finalRatings_.
            const char* expected = f.fase == phase::Setup          ? "config"
                                   : f.fase == phase::Instructions ? "instru"
                                   : f.fase == phase::FirstRating  ? "orvalens"
                                   : f.fase <= phase::Psicanalise  ? "tarefa"
                                   : finalRatings_                 ? "end"
                                                                   : "orvalens";
            if (page != expected) why << "page " << page << " in fase " << f.fase << "; ";
            // The form's idea of the active page is not enough: the widget that stands for it must
            // be visible as well.
            if (!window_->view().widget(f.aabook->activePage())->isVisible())
                why << "page " << page << " is not on screen; ";
            if (!window_->isVisible()) why << "the window closed without terminating; ";
        }
        return why.str();
    }

    bool terminated() const { return form_->terminated(); }
    std::int32_t maxFase() const { return maxFase_; }
    bool ended() const { return finalRatings_; }
    std::size_t errorBoxes() const { return dialogs_.errors.size(); }

private:
    Bytes folder() const { return dir_.folder(); }

    static Bytes itemText(Rng& rng) {
        static const char* const words[] = {"O",      "comportamento",
                                            "é",      "aprendido",
                                            "pela",   "experiência",
                                            "ação",   "inconsciente",
                                            "desejo", "reforço",
                                            "pessoa", "crescimento",
                                            "Ñ",      "ç"};
        // Texts that look like other lines of the record: an item line may hold anything.
        static const char* const lookalikes[] = {
            "12 ds SIM",     "3 ds CONFIRMAR", "CORRETO Muito bem!",
            "FIM DA SESSÃO", "ERRADO ",        "0 ds NÃO"};
        // One text in ten is empty. The next draw applies to the other nine, so lookalikes make up
        // 7.2% of the whole, and the rest are 1 to 6 words joined by spaces.
        if (chance(rng, 0.1)) return Bytes();
        if (chance(rng, 0.08)) return W(oneOf(rng, lookalikes));
        Bytes t;
        for (int n = 1 + pick(rng, 6); n > 0; --n)
            t += (t.empty() ? "" : " ") + W(oneOf(rng, words));
        return t;
    }
    static Bytes lines(const std::vector<Bytes>& ls, bool finalBreak) {
        Bytes out;
        // Items "a" and "b" give "a\r\nb", with a further "\r\n" if finalBreak is set. An empty
        // list gives an empty text either way.
        for (std::size_t i = 0; i < ls.size(); ++i)
            out += ls[i] + (i + 1 < ls.size() || finalBreak ? "\r\n" : "");
        return out;
    }

    void writeMaterials(Rng& rng) {
        // Numbers within and beyond 0 to 100 are mixed with texts that are no plain number, such
        // as "5O", which ends in a letter, so that the form meets bad settings too.
        static const char* const rates[] = {"50",  "0",  "100", "33", "75",
                                            "150", "5O", "-20", "",   "x1F"};
        static const char* const badTimes[] = {"5O", "", "-3", "0", "dez"};
        using test::Materials;
        // Pairs a file name with the member that holds its text, so one loop can write both the
        // configuration lines and the items.
        const std::pair<const char*, std::optional<std::string> Materials::*> itemFiles[] = {
            {"humanismo.txt", &Materials::humanismo},
            {"psicanalise.txt", &Materials::psicanalise},
            {"behaviorismo.txt", &Materials::behaviorismo}};
        Materials m;
        std::vector<Bytes> config;
        for (const auto& [file, text] : itemFiles) {
            config.push_back(chance(rng, 0.08) ? Bytes("sumiu.txt") : Bytes(file));
            config.push_back(W(oneOf(rng, rates)));
            std::vector<Bytes> items;
            // 0 to 12 items, so a block may have none at all.
            for (int n = pick(rng, 13); n > 0; --n)
                items.push_back(itemText(rng));
            m.*text = lines(items, chance(rng, 0.7));
        }
        config.push_back(chance(rng, 0.1) ? Bytes("sem-instrucoes.txt") : Bytes("instrucoes.txt"));
        // Each of the three times is a number from 0 to 40, or in 15% of cases one of the bad
        // texts.
        for (int i = 0; i < 3; ++i)
            config.push_back(chance(rng, 0.15) ? Bytes(oneOf(rng, badTimes))
                                               : std::to_string(pick(rng, 41)));
        // The full configuration has 10 lines: three pairs of file and rate, the instructions file
        // and three times. This cuts it to between 0 and 9, so some line is missing whenever it
        // applies.
        if (chance(rng, 0.1)) config.resize(static_cast<std::size_t>(pick(rng, 10)));
        // Now and then a file is missing or empty; the draws keep the order of the seeded runs.
        m.config = lines(config, true);
        if (chance(rng, 0.05)) m.config.reset();
        m.instrucoes = W("Leia com atenção.\r\n\r\nBoa sorte!\r\n");
        m.correto = W("Muito bem!\r\nExcelente!\r\n");
        if (chance(rng, 0.05)) m.correto.reset();
        m.errado = W("Preste atenção.\r\n");
        // Missing in 5% of runs; empty in a fifth of the others, 19% of the whole.
        if (chance(rng, 0.05))
            m.errado.reset();
        else if (chance(rng, 0.2))
            m.errado = "";
        m.happyPicture = !chance(rng, 0.04);
        m.angryPicture = !chance(rng, 0.04);
        // In three runs out of ten the records folder is absent at the start, and the rare
        // "registro/ made" event may add it later.
        m.registro = chance(rng, 0.7);
        m.writeTo(dir_);
    }

    // File dialogs answer with cancel, a file that exists, a folder, or a name that does not.
    void refillAnswers(Rng& rng) {
        static const char* const names[] = {
            "humanismo.txt",    "behaviorismo.txt", "psicanalise.txt",
            "configpadrao.txt", "instrucoes.txt",   "correto.txt",
            "novo.txt",         "sem/pasta.txt",    "registro"};
        // Draws just the shortfall, so answers left over from earlier events stay queued ahead of
        // the new ones: with three left, one is added.
        while (dialogs_.answers.size() < 4) {
            if (chance(rng, 0.3))
                dialogs_.answers.push_back(std::nullopt);
            else
                dialogs_.answers.push_back(folder() + oneOf(rng, names));
        }
    }

    // Where a pointer lands: anywhere on the window, or somewhere on a control of the page
    // shown. The widget on top there takes the click, so covered controls are not reached.
    std::string click(Rng& rng) {
        // Drawn even when a control is chosen below, and kept as the target if that choice finds
        // no visible widget.
        QPoint p(pick(rng, window_->width()), pick(rng, window_->height()));
        if (chance(rng, 0.6)) {
            std::vector<const TControl*> shown;
            // A control that can take the focus is listed whenever it is shown with a size; others
            // get in three times out of ten. This turns the clicks towards controls that react
            // without leaving labels and pictures out.
            for (const auto& c : form_->controls())
                if (c->showing() && c->parent() && c->Width > 0 && c->Height > 0)
                    if (!chance(rng, 0.7) || c->canFocus()) shown.push_back(c.get());
            if (!shown.empty()) {
                const QWidget* w = window_->view().widget(
                    shown[static_cast<std::size_t>(pick(rng, static_cast<int>(shown.size())))]);
                // The control may have no widget, or one that is hidden or without size; pick
                // could not draw a point from a width of 0.
                if (w && w->isVisible() && w->width() > 0 && w->height() > 0)
                    p = w->mapTo(window_.get(),
                                 QPoint(pick(rng, w->width()), pick(rng, w->height())));
            }
        }
        QWidget* top = window_->childAt(p);
        if (!top) top = window_.get();
        // Looked up before the click, which may change the page and what lies at this point.
        const TControl* c = window_->view().control(top);
        QTest::mouseClick(top, Qt::LeftButton, {}, top->mapFrom(window_.get(), p));
        return "click at (" + std::to_string(p.x()) + "," + std::to_string(p.y()) + ") on " +
               (c ? c->name() : "nothing");
    }

    std::string key(Rng& rng) {
        static const Qt::Key keys[] = {Qt::Key_Tab,  Qt::Key_Backtab, Qt::Key_Space, Qt::Key_Return,
                                       Qt::Key_Left, Qt::Key_Right,   Qt::Key_Up,    Qt::Key_Down};
        QWidget* target = QApplication::focusWidget();
        if (!target) target = window_.get();
        const TControl* c = window_->view().control(target);
        // Worked out before the key is sent, since the key may move the focus and the report
        // should name where it went.
        const std::string on = " on " + (c ? c->name() : std::string("the window"));
        // One key in five is a letter from a to z; the others move the focus, press buttons or
        // change values.
        if (chance(rng, 0.2)) {
            const char letter = static_cast<char>('a' + pick(rng, 26));
            QTest::keyClick(target, letter);
            return std::string("key ") + letter + on;
        }
        const Qt::Key k = oneOf(rng, keys);
        QTest::keyClick(target, k);
        return "key " + QKeySequence(k).toString().toStdString() + on;
    }

    // A few characters into an edit, a combo box or an editor that the page shows.
    std::string type(Rng& rng) {
        std::vector<const TControl*> fields;
        for (const auto& c : form_->controls())
            if ((c->kind() == Kind::Edit || c->kind() == Kind::ComboBox ||
                 c->kind() == Kind::Memo) &&
                c->showing() && c->enabledChain())
                fields.push_back(c.get());
        // Pages without a usable field still get an event, a key press instead.
        if (fields.empty()) return key(rng);
        const TControl* c =
            fields[static_cast<std::size_t>(pick(rng, static_cast<int>(fields.size())))];
        static const char* const texts[] = {"a", "7", "12", "5O", "-", " ", "x", "Ana", "9"};
        const std::string text = oneOf(rng, texts);
        QWidget* w = window_->view().widget(c);
        // The field gets the focus without a click, so one covered by another control can be typed
        // into as well.
        w->setFocus();
        QTest::keyClicks(w, QString::fromStdString(text));
        // For other fields the second draw is not made at all, since && stops at the kind.
        const bool newLine = c->kind() == Kind::Memo && chance(rng, 0.3);
        if (newLine) QTest::keyClick(w, Qt::Key_Return);
        return "type \"" + text + (newLine ? "\\n" : "") + "\" into " + c->name();
    }

    std::string toggleEditMode(Rng& rng) {
        QWidget* box = window_->view().widget(form_->CheckBox1);
        if (!box->isVisible()) return click(rng);
        // 8 pixels in from the left edge at half height, where a check box has its square; the
        // middle of a wide one may lie beyond its label.
        const QPoint p = box->mapTo(window_.get(), QPoint(8, box->height() / 2));
        // The click goes to the widget on top, so a covered box is not toggled although the text
        // returned is the same.
        QWidget* top = window_->childAt(p);
        if (!top) return click(rng);
        QTest::mouseClick(top, Qt::LeftButton, {}, top->mapFrom(window_.get(), p));
        return "edit mode clicked";
    }

    QString previousFolder_;
    // The folder and the services are declared before the form and the window that use them, so
    // they are built earlier and destroyed later.
    test::TempDir dir_;
    FakeClock clock_;
    ScriptedRandom random_;
    RecordingSound sound_;
    ScriptedDialogs dialogs_;
    std::unique_ptr<TForm1> form_;
    std::unique_ptr<Form1Window> window_;
    GuardedTicks* ticks_ = nullptr;
    RecordGrammar grammar_;
    int fed_ = 0;
    bool finalRatings_ = false;
    // The highest phase seen by check, which the test's closing figures use.
    std::int32_t maxFase_ = phase::Setup;
    int sinceRedraw_ = 0;
};

// Runs one random session after another until the number of events is reached. They share one
// generator, so a failure in a late run is replayed from the first run on, with the same seed and
// total.
TEST(RandomInput, EveryEventLeavesASoundSessionAndAPossibleRecord) {
    const long long total = envNumber("ORVALEN_RANDOM_EVENTS", kDefaultEvents);
    const auto seed = static_cast<std::uint64_t>(envNumber("ORVALEN_RANDOM_SEED", kDefaultSeed));
    const std::string replay = "ORVALEN_RANDOM_SEED=" + std::to_string(seed) +
                               " ORVALEN_RANDOM_EVENTS=" + std::to_string(total);
    std::cout << "[ random   ] " << replay << "\n";
    Rng rng(seed);
    const auto started = std::chrono::steady_clock::now();

    long long done = 0;
    int runs = 0, closed = 0, closedByKey = 0, stillTime = 0, reachedBlocks = 0, reachedEnd = 0;
    std::size_t errorBoxes = 0;
    while (done < total) {
        ++runs;
        auto run = std::make_unique<RandomRun>(rng);
        // A run without a way out (no records folder) is left after a while.
        const long long length = 300 + pick(rng, 4000);
        std::deque<std::string> recent;
        for (long long i = 0; i < length && done < total; ++i, ++done) {
            std::string what;
            // TimeStandsStill is no std::exception and has its own handler first: it ends the run
            // and is counted, while other exceptions fail the test. Leaving by break skips ++done,
            // so the event that ends a run is not in the total.
            try {
                what = run->event(rng);
            } catch (const TimeStandsStill&) {
                ++stillTime;
                break;
            } catch (const std::exception& e) {
                FAIL() << "exception escaped: " << e.what() << " at event " << done << " (run "
                       << runs << ")\nreplay: " << replay;
            } catch (...) {
                FAIL() << "exception escaped at event " << done << " (run " << runs
                       << ")\nreplay: " << replay;
            }
            recent.push_back(what);
            // The last 12 events are kept, enough to show in a failure what led up to it.
            if (recent.size() > 12) recent.pop_front();
            // Comes before the test for termination, so the event that closed the window is
            // checked with its saved record.
            const std::string why = run->check();
            if (!why.empty()) {
                std::string trail;
                for (const std::string& r : recent)
                    trail += "\n  " + r;
                FAIL() << why << "\nat event " << done << " (run " << runs
                       << "), last events:" << trail << "\nreplay: " << replay;
            }
            if (run->terminated()) {
                ++closed;
                closedByKey += what == "Alt+F4";
                break;
            }
        }
        // A comparison adds 1 or 0, so these count the runs that got that far.
        reachedBlocks += run->maxFase() >= phase::Humanismo;
        reachedEnd += run->ended();
        errorBoxes += run->errorBoxes();
    }
    const double seconds =
        std::chrono::duration<double>(std::chrono::steady_clock::now() - started).count();
    std::cout << "[ random   ] " << done << " events in " << runs << " runs, " << seconds << " s; "
              << closed << " closed (" << closedByKey << " by Alt+F4), " << reachedBlocks
              << " reached the blocks, " << reachedEnd << " the end page, " << stillTime
              << " stopped by a zero interval, " << errorBoxes << " error boxes; seed " << seed
              << "\n";
}

} // namespace
} // namespace orv
