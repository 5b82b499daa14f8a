// The Qt layer's pure decisions: locale reading, box texts, sound fallback, dialog setup, timer
// deadlines and when a drawing is waited for.
#include "platform/core/PaintLead.h"
#include "qt/DisplayFlush.h"
#include "qt/LocaleReader.h"
#include "qt/PreciseTicks.h"
#include "qt/QtDialogs.h"
#include "qt/QtSound.h"
#include "qt/QtText.h"
#include "qt/QtTranslations.h"
#include "support/WavFiles.h"

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QFileDialog>
#include <QFileInfo>
#include <QLabel>
#include <QMessageBox>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTimer>
#include <QWidget>
#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <cstdint>
#include <functional>
#include <string>
#include <utility>
#include <vector>

namespace orv {
namespace {

TEST(LocaleReader, ConvertsQtFormatsToTheLocaleSettings) {
    struct Case {
        const char* time;
        const char* date;
        bool hour24, leadingZero, designatorFirst;
        const char *separator, *shortDate, *dateSeparator;
    };
    const Case cases[] = {
        {"HH:mm:ss", "dd/MM/yyyy", true, true, false, ":", "dd/MM/yyyy", "/"},
        {"h:mm:ss AP", "M/d/yy", false, false, false, ":", "M/d/yy", "/"},
        {"h:mm:ss AP t", "M/d/yy", false, false, false, ":", "M/d/yy", "/"},
        {"AP h:mm:ss", "yyyy-MM-dd", false, false, true, ":", "yyyy/MM/dd", "-"},
        {"H:mm:ss", "dd.MM.yy", true, false, false, ":", "dd/MM/yy", "."},
        {"HH.mm.ss", "d 'de' MMMM 'de' yyyy", true, true, false, ".", "d/'de'/MM/'de'/yyyy", " "},
        {"hh:mm:ss ap", "dd/MM/yyyy", false, true, false, ":", "dd/MM/yyyy", "/"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.time) + " | " + c.date);
        const LocaleFormat f = localeFormatFrom(c.time, c.date, "AM", "PM");
        EXPECT_EQ(f.hour24, c.hour24);
        EXPECT_EQ(f.hourLeadingZero, c.leadingZero);
        EXPECT_EQ(f.designatorFirst, c.designatorFirst);
        EXPECT_EQ(f.timeSeparator, c.separator);
        EXPECT_EQ(f.shortDateFormat, c.shortDate);
        EXPECT_EQ(f.dateSeparator, c.dateSeparator);
    }
}

TEST(LocaleReader, TimeStampsComeOutAsTheLocaleWritesThem) {
    const DateTime t{2026, 3, 7, 21, 5, 7, 0};
    EXPECT_EQ(formatTime(localeFormatFrom("HH:mm:ss", "dd/MM/yyyy", "", ""), t), "21:05:07");
    EXPECT_EQ(formatTime(localeFormatFrom("h:mm:ss AP", "M/d/yy", "AM", "PM"), t), "9:05:07 PM");
    EXPECT_EQ(formatTime(localeFormatFrom("AP h:mm:ss", "M/d/yy", "AM", "PM"), t), "PM 9:05:07");
    EXPECT_EQ(formatDate(localeFormatFrom("HH:mm:ss", "dd/MM/yyyy", "", ""), t), "07/03/2026");
    EXPECT_EQ(formatDate(localeFormatFrom("h:mm:ss AP", "M/d/yy", "", ""), t), "3/7/26");
    EXPECT_EQ(formatDate(localeFormatFrom("H:mm:ss", "yyyy-MM-dd", "", ""), t), "2026-03-07");
    // Designators outside the code page keep what it can hold.
    EXPECT_EQ(localeFormatFrom("h:mm AP", "M/d/yy", "da manhã", "da tarde").amDesignator,
              W("da manhã"));
}

// Every stamp stays readable in Windows-1252: what the code page cannot hold gives way to AM, PM,
// ":" or the date separator, so morning and afternoon and the fields stay apart; locales that
// the code page can write keep their own elements.
TEST(LocaleReader, ElementsOutsideTheCodePageFallBackAndStampsStayUnambiguous) {
    struct Case {
        const char *name, *time, *date, *am, *pm;
        const char *morning, *afternoon, *dateStamp; // UTF-8
    };
    const Case cases[] = {
        {"Korean", "AP h시 m분 s초 t", "yy. M. d.", "오전", "오후", "AM 9:05:40", "PM 3:05:40",
         "26. 3. 7."},
        {"Japanese", "H時mm分ss秒 t", "yyyy/MM/dd", "午前", "午後", "9:05:40", "15:05:40",
         "2026/03/07"},
        {"Arabic", "h:mm:ss AP t", "d\u200F/M\u200F/yyyy", "ص", "م", "9:05:40 AM", "3:05:40 PM",
         "7/3/2026"},
        {"Greek", "h:mm:ss AP t", "d/M/yy", "π.μ.", "μ.μ.", "9:05:40 AM", "3:05:40 PM", "7/3/26"},
        {"ratio sign", "HH∶mm∶ss", "dd∶MM∶yyyy", "", "", "09:05:40", "15:05:40", "07/03/2026"},
        {"letters only after fields", "HH:mm:ss", "yyyy年M月d日", "", "", "09:05:40", "15:05:40",
         "2026/3/7"},
        {"empty designators", "h:mm:ss AP", "M/d/yy", "", "", "9:05:40 AM", "3:05:40 PM", "3/7/26"},
        {"equal designators", "h:mm:ss AP", "M/d/yy", "h", "h", "9:05:40 AM", "3:05:40 PM",
         "3/7/26"},
        {"English", "h:mm:ss AP t", "M/d/yy", "AM", "PM", "9:05:40 AM", "3:05:40 PM", "3/7/26"},
        {"Portuguese words", "h:mm:ss AP", "dd/MM/yyyy", "da manhã", "da tarde", "9:05:40 da manhã",
         "3:05:40 da tarde", "07/03/2026"},
        {"lower case", "hh:mm:ss ap", "d/M/yy", "am", "pm", "09:05:40 am", "03:05:40 pm", "7/3/26"},
        {"dots", "HH.mm.ss", "d 'de' MMMM 'de' yyyy", "", "", "09.05.40", "15.05.40",
         "7 de 03 de 2026"},
    };
    const DateTime morning{2026, 3, 7, 9, 5, 40, 0};
    const DateTime afternoon{2026, 3, 7, 15, 5, 40, 0};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const LocaleFormat f =
            localeFormatFrom(QString::fromUtf8(c.time), QString::fromUtf8(c.date),
                             QString::fromUtf8(c.am), QString::fromUtf8(c.pm));
        EXPECT_EQ(formatTime(f, morning), W(c.morning));
        EXPECT_EQ(formatTime(f, afternoon), W(c.afternoon));
        EXPECT_EQ(formatDate(f, morning), W(c.dateStamp));
    }
}

TEST(MessageBoxes, CaptionIsTheProgramNameInLowerCaseAfterItsFirstLetter) {
    const std::pair<const char*, const char*> cases[] = {
        {"/opt/lab/orvalen", "orvalen"},        {"/opt/lab/ORVALEN", "Orvalen"},
        {"C:/Pesquisa/Orvalen.EXE", "Orvalen"}, {"/usr/bin/Meu.Programa.bin", "Meu.programa"},
        {"/usr/bin/éDITOR", "éditor"},
    };
    for (const auto& [path, caption] : cases)
        EXPECT_EQ(boxCaption(QString::fromUtf8(path)).toStdString(), caption) << path;
}

TEST(MessageBoxes, ErrorTextGetsAFullStopWhenItEndsAboveTheDot) {
    const std::pair<Bytes, const char*> cases[] = {
        {"Cannot open file C:\\x\\correto.txt", "Cannot open file C:\\x\\correto.txt."},
        {"'abc' is not a valid integer value", "'abc' is not a valid integer value."},
        {"List index out of bounds (0)", "List index out of bounds (0)"},
        {"Stream write error.", "Stream write error."},
        {"Cannot create file C:\\registro\\Jo\xE3o", "Cannot create file C:\\registro\\João."},
        {"", ""},
    };
    for (const auto& [message, shown] : cases)
        EXPECT_EQ(errorBoxMessage(message).toStdString(), shown) << message;
}

class SoundFiles : public ::testing::Test {
protected:
    QTemporaryDir dir;
    Bytes write(const char* name, const std::string& content) {
        const QString path = dir.filePath(QString::fromUtf8(name));
        QFile f(path);
        EXPECT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(content.data(), static_cast<qint64>(content.size()));
        return nativePath(path);
    }
    // A 16-bit mono PCM file whose header announces dataBytes but which holds only present.
    static std::string wav(std::uint32_t dataBytes, std::uint32_t present) {
        using namespace wavfile;
        return riff(chunk("fmt ", fmtBody(Format{})) + chunkHeader("data", dataBytes) +
                    samples(present));
    }
};

TEST_F(SoundFiles, FilesThatCannotBePlayedGetTheDefaultSound) {
    const struct {
        const char* name;
        std::string content;
        SoundChoice choice;
    } cases[] = {
        {"ok.wav", wav(400, 400), SoundChoice::File},
        {"acentuação.wav", wav(400, 400), SoundChoice::File},
        {"empty.wav", "", SoundChoice::DefaultSound},
        {"truncated.wav", wav(4000, 100), SoundChoice::DefaultSound},
        {"header-only.wav", wav(0, 0), SoundChoice::DefaultSound},
        {"text.wav", "not a sound at all", SoundChoice::DefaultSound},
    };
    for (const auto& c : cases)
        EXPECT_EQ(chooseSound(write(c.name, c.content)), c.choice) << c.name;
    EXPECT_EQ(chooseSound(nativePath(dir.filePath("missing.wav"))), SoundChoice::DefaultSound);
}

TEST_F(SoundFiles, ThePlaybackModuleLoadsFromTheProgramsFolderAndIsOptional) {
    // The tests are built beside the module, as the program is.
    QtSound beside(QCoreApplication::applicationDirPath());
    EXPECT_FALSE(beside.loaded());
    beside.load();
    EXPECT_TRUE(beside.loaded());
    beside.play(write("ok.wav", wav(400, 400)));
    QCoreApplication::processEvents(); // a sound starts from the event loop

    QtSound without(dir.path());
    without.play(write("ok2.wav", wav(400, 400)));
    QCoreApplication::processEvents();
    EXPECT_FALSE(without.loaded());
    // A start still waiting when its player goes is dropped with it.
    {
        QtSound gone(dir.path());
        gone.play(write("ok3.wav", wav(400, 400)));
    }
    QCoreApplication::processEvents();
}

// Without a window manager nothing else gives the keyboard back to the window when a box closes.
TEST(MessageBoxes, TheWindowHasTheKeyboardBackAfterEveryBoxAndDialog) {
    QWidget window;
    window.show();
    window.activateWindow();
    QCoreApplication::processEvents();
    ASSERT_EQ(QApplication::activeWindow(), &window);

    QtDialogs dialogs;
    FileDialogState state;
    const std::pair<const char*, std::function<void()>> cases[] = {
        {"error box", [&] { dialogs.showError("Cannot create file x"); }},
        {"note", [&] { dialogs.showInfo("Nota"); }},
        {"open dialog", [&] { dialogs.openFile(state); }},
        {"save dialog", [&] { dialogs.saveFile(state); }},
    };
    for (const auto& [name, show] : cases) {
        SCOPED_TRACE(name);
        QWidget* shown = nullptr;
        QTimer::singleShot(0, [&] {
            shown = QApplication::activeModalWidget();
            if (shown) shown->close();
        });
        show();
        EXPECT_NE(shown, nullptr);
        QCoreApplication::processEvents();
        EXPECT_EQ(QApplication::activeWindow(), &window);
    }
}

TEST(FileDialogs, FilterAndSuffixFollowTheDialogState) {
    EXPECT_EQ(nameFilterOf(W("Arquivos de texto|*.txt")), "Arquivos de texto (*.txt)");
    EXPECT_EQ(nameFilterOf(W("Arquivos de texto (*.txt)|*.txt")), "Arquivos de texto (*.txt)");
    EXPECT_EQ(defaultSuffixOf("*.txt"), "txt");
    EXPECT_EQ(defaultSuffixOf(".txt"), "txt");
    EXPECT_EQ(defaultSuffixOf(""), "");
}

TEST(FileDialogs, OpenTakesAnyNameAndSaveReplacesWithoutAsking) {
    QTemporaryDir dir;
    FileDialogState state;
    state.filter = W("Arquivos de texto|*.txt");
    state.initialDir = nativePath(dir.path());
    state.fileName = nativePath(dir.filePath("itens.txt"));

    QFileDialog open;
    prepareFileDialog(open, state, false);
    EXPECT_TRUE(open.testOption(QFileDialog::DontUseNativeDialog));
    EXPECT_EQ(open.fileMode(), QFileDialog::AnyFile);
    EXPECT_EQ(open.acceptMode(), QFileDialog::AcceptOpen);
    EXPECT_EQ(open.nameFilters(), QStringList{"Arquivos de texto (*.txt)"});
    EXPECT_EQ(open.directory().absolutePath(), dir.path());

    state.defaultExt = "*.txt";
    QFileDialog save;
    prepareFileDialog(save, state, true);
    EXPECT_EQ(save.acceptMode(), QFileDialog::AcceptSave);
    EXPECT_TRUE(save.testOption(QFileDialog::DontConfirmOverwrite));
    EXPECT_EQ(save.defaultSuffix(), "txt");
}

TEST(FileDialogs, StartInTheFolderOfTheFileLastChosenWithThatFileSelected) {
    QTemporaryDir dir;
    ASSERT_TRUE(QDir(dir.path()).mkdir("outra"));
    const QString program = dir.path();
    const QString other = dir.filePath("outra");
    struct Case {
        QString lastChosen; // empty: nothing chosen yet
        QString folder, selected;
    };
    const Case cases[] = {
        {"", program, ""},
        {program + "/itens.txt", program, program + "/itens.txt"},
        {other + "/instrucoes.txt", other, other + "/instrucoes.txt"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.lastChosen.toStdString());
        FileDialogState state;
        state.initialDir = nativePath(program + "/");
        state.fileName = nativePath(c.lastChosen);
        for (bool save : {false, true}) {
            QFileDialog dialog;
            prepareFileDialog(dialog, state, save);
            EXPECT_EQ(dialog.directory().absolutePath().toStdString(), c.folder.toStdString());
            if (c.selected.isEmpty())
                EXPECT_TRUE(dialog.selectedFiles().value(0).isEmpty() ||
                            QFileInfo(dialog.selectedFiles().value(0)).isDir());
            else
                EXPECT_EQ(dialog.selectedFiles().join('|').toStdString(), c.selected.toStdString());
        }
    }
}

// The wait from now to the next deadline in whole milliseconds, rounded up.
long long nextTickDelay(std::chrono::nanoseconds start, long long& ticks, int intervalMs,
                        std::chrono::nanoseconds now) {
    const std::chrono::nanoseconds wait = nextTickDeadline(start, ticks, intervalMs, now) - now;
    return (wait.count() + 999'999) / 1'000'000;
}

// Qt's own texts come in Portuguese once the program's translator is in place.
TEST(QtTexts, MessageBoxButtonsAndFileDialogsSpeakPortuguese) {
    const auto portuguese = portugueseQtTexts(QCoreApplication::applicationDirPath());
    ASSERT_NE(portuguese, nullptr) << "qtbase_pt_BR.qm not found";
    QCoreApplication::installTranslator(portuguese.get());
    QMessageBox box;
    box.setStandardButtons(QMessageBox::Ok | QMessageBox::Cancel);
    const QString cancel = box.button(QMessageBox::Cancel)->text();
    const QString fileName = QCoreApplication::translate("QFileDialog", "File &name:");
    QCoreApplication::removeTranslator(portuguese.get());
    EXPECT_EQ(cancel, "Cancelar");
    EXPECT_EQ(fileName, QString::fromUtf8("&Nome do arquivo:"));
}

TEST(TickDeadlines, LatenessDoesNotAddUpAndMissedTicksCoalesce) {
    using ms = std::chrono::milliseconds;
    const struct {
        long long nowMs;
        long long ticks;
        int interval;
        long long delay;
        long long ticksAfter;
    } cases[] = {
        {0, 0, 100, 100, 0},  // a fresh period waits one interval
        {103, 1, 100, 97, 1}, // a tick 3 ms late: the next deadline stays at 200
        {199, 1, 100, 1, 1},  {250, 1, 100, 0, 1}, // half an interval late: due at once
        {1050, 1, 100, 0, 9}, // far behind: one tick now, then back on the grid
        {500, 3, 0, 0, 3},    // an interval under 1 ms ticks at the next turn of the loop
    };
    for (const auto& c : cases) {
        long long ticks = c.ticks;
        EXPECT_EQ(nextTickDelay(ms(0), ticks, c.interval, ms(c.nowMs)), c.delay) << c.nowMs;
        EXPECT_EQ(ticks, c.ticksAfter) << c.nowMs;
    }
}

// Both ways of waking the loop deliver, re-arm and stop. A zero interval is due at every turn of
// the loop, so nothing here waits for time to pass.
TEST(TickWakeups, DeliverRearmAndStopWithoutWaiting) {
    std::vector<Wakeup> wakeups = {Wakeup::LoopTimer};
    if (bestWakeup() != Wakeup::LoopTimer) wakeups.push_back(bestWakeup());
    for (Wakeup wakeup : wakeups) {
        PreciseTicks ticks(wakeup);
        TTimer timer("t", true, 0);
        int delivered = 0;
        ticks.attach({{&timer, [&] {
                           if (++delivered == 3) timer.setEnabled(false);
                       }}});
        ticks.update();
        for (int turn = 0; turn < 10000 && delivered < 3; ++turn)
            QCoreApplication::processEvents();
        EXPECT_EQ(delivered, 3) << static_cast<int>(wakeup);
        for (int turn = 0; turn < 100; ++turn)
            QCoreApplication::processEvents();
        EXPECT_EQ(delivered, 3) << "a stopped timer ticked, wake-up " << static_cast<int>(wakeup);
    }
}

// What a step's drawing takes: the mean of its latest ticks, a stall counted as no more than a
// millisecond above their median, each step on its own, never below nothing nor above the most a
// tick may come early.
TEST(PaintLeads, MeanOfTheStepsLatestTicksWithinBounds) {
    using us = std::chrono::microseconds;
    const struct {
        const char* what;
        std::vector<long long> costsUs;
        long long leadUs;
    } cases[] = {
        {"no tick yet", {}, 0},
        {"one tick", {1500}, 1500},
        {"the mean", {900, 1200, 1500, 1000}, 1150},
        {"a stall counts 1 ms above the median", {800, 40000, 1200}, 1400},
        {"of an even count, above the lower middle", {1000, 2000, 3000, 9000}, 2250},
        {"a clock step back counts as nothing", {-300}, 0},
        {"never more than the most", {20000, 30000, 25000}, 8000},
        // Sixteen stalls of 30 ms, then fifteen ordinary ticks: the stalls are forgotten.
        {"only the latest",
         [] {
             std::vector<long long> v(16, 30000);
             v.insert(v.end(), 15, 1100);
             return v;
         }(),
         1100},
    };
    for (const auto& c : cases) {
        PaintLead lead;
        for (long long cost : c.costsUs) {
            lead.note(1, us(cost));
            lead.note(2, us(50)); // another step's ticks change nothing of step 1
        }
        EXPECT_EQ(lead.of(1), us(c.leadUs)) << c.what;
    }
}

// Until a step's first tick, its lead is what the latest input's drawing took, within the same
// bounds; the step's own ticks then replace it.
TEST(PaintLeads, AStepNotTickedYetTakesTheLatestInputsDrawing) {
    using us = std::chrono::microseconds;
    const struct {
        const char* what;
        std::vector<long long> inputsUs;
        std::vector<long long> costsUs;
        long long leadUs;
    } cases[] = {
        {"the latest input", {6000, 900}, {}, 900},
        {"an input after the step's ticks changes nothing", {900}, {1500, 1700}, 1600},
        {"never more than the most", {30000}, {}, 8000},
        {"a clock step back counts as nothing", {-300}, {}, 0},
    };
    for (const auto& c : cases) {
        PaintLead lead;
        for (long long cost : c.costsUs)
            lead.note(1, us(cost));
        for (long long cost : c.inputsUs)
            lead.noteInput(us(cost));
        EXPECT_EQ(lead.of(1), us(c.leadUs)) << c.what;
    }
}

// The real tick source on a clock of the test's own. Its alarms ring at the next turn of the
// loop (the test's moments are long past on the system's clock), and the clock moves on a
// microsecond at each reading, so that a tick waited for comes at its moment without real time.
class TestClockTicks {
public:
    explicit TestClockTicks(std::vector<TickSource::Timer> timers)
        : ticks(Wakeup::LoopTimer, [this] { return now += std::chrono::microseconds(1); }) {
        ticks.attach(std::move(timers));
    }
    void runUntil(const std::function<bool()>& done) {
        for (int turn = 0; turn < 100000 && !done(); ++turn)
            QCoreApplication::processEvents();
    }
    double ms() const { return std::chrono::duration<double, std::milli>(now).count(); }
    // A click that starts timer: its handler and drawing take the time given, and without a
    // display it shows nothing.
    void clickStarting(TTimer& timer, std::chrono::nanoseconds took, bool display = true) {
        ticks.input([&] {
            timer.setEnabled(true);
            now += took;
            if (display) ticks.shown();
            ticks.update();
        });
    }

    std::chrono::nanoseconds now{0};
    PreciseTicks ticks;
};

// A tick that changes the screen is handled early by what its step's drawing took the time
// before, counted from the moment the tick was to be handled, so that the drawing reaches the
// display at the deadline. A decisecond tick due with it is still handled first, and what that
// costs is made up for too.
TEST(TickDeadlines, AScreenStepIsHandledEarlyByWhatItsDrawingTakes) {
    using std::chrono::microseconds;
    TTimer step("Timer1", true, 1000);
    TTimer count("duratimer", true, 100);
    std::vector<std::pair<char, double>> handled;
    std::vector<double> pictures; // the moments the steps' drawings were handed over
    TestClockTicks* rig = nullptr;
    std::vector<TickSource::Timer> timers = {
        {&step,
         [&] {
             handled.emplace_back('S', rig->ms());
             rig->now += microseconds(2500); // the handler and its drawing
             rig->ticks.shown();
             pictures.push_back(rig->ms());
             if (pictures.size() == 3) step.setEnabled(false);
         },
         [] { return 3; }},
        {&count,
         [&] {
             handled.emplace_back('d', rig->ms());
             rig->now += microseconds(500);
         }},
    };
    TestClockTicks clock(std::move(timers));
    rig = &clock;
    clock.ticks.update();
    clock.runUntil([&] { return pictures.size() == 3; });
    ASSERT_EQ(pictures.size(), 3U);
    // The first step's drawing is not known yet: it is handled after the decisecond tick due
    // with it, and drawn 3 ms late.
    EXPECT_NEAR(pictures[0], 1003.0, 0.01);
    // After it, both ticks are handled 3 ms early, the decisecond first, and the picture comes
    // at the deadline.
    EXPECT_NEAR(pictures[1], 2000.0, 0.01);
    EXPECT_NEAR(pictures[2], 3000.0, 0.01);
    for (const double due : {2000.0, 3000.0}) {
        const auto at = std::find_if(handled.begin(), handled.end(),
                                     [&](const auto& h) { return h.second > due - 50; });
        ASSERT_NE(at, handled.end()) << due;
        EXPECT_EQ(at->first, 'd') << due;
        EXPECT_NEAR(at->second, due - 3.0, 0.01) << due;
        ASSERT_NE(at + 1, handled.end()) << due;
        EXPECT_EQ((at + 1)->first, 'S') << due;
    }
    // A decisecond tick with no step near is handled at its own deadline.
    const auto lone = std::find_if(handled.begin(), handled.end(),
                                   [](const auto& h) { return h.second > 2050 && h.first == 'd'; });
    ASSERT_NE(lone, handled.end());
    EXPECT_NEAR(lone->second, 2100.0, 0.01);
}

// A period that input starts counts from the moment its change was shown, and without a display
// from the moment of the input.
TEST(TickDeadlines, APeriodStartedByInputCountsFromItsPicture) {
    for (const bool display : {true, false}) {
        TTimer timer("Timer1", false, 500);
        double tickAt = -1;
        TestClockTicks* rig = nullptr;
        TestClockTicks clock({{&timer, [&] {
                                   tickAt = rig->ms();
                                   timer.setEnabled(false);
                               }}});
        rig = &clock;
        clock.now = std::chrono::milliseconds(10);
        clock.clickStarting(timer, std::chrono::milliseconds(3), display);
        clock.runUntil([&] { return tickAt >= 0; });
        EXPECT_NEAR(tickAt, display ? 513.0 : 510.0, 0.01) << display;
    }
}

// The session's first step is handled early by what the click that started its period took to
// draw, the step's own drawing not being known yet; each step's first tick likewise.
TEST(TickDeadlines, AStepNotTickedYetIsHandledEarlyByTheClicksDrawing) {
    using std::chrono::microseconds;
    TTimer timer("Timer1", false, 1000);
    int step = 1;
    std::vector<double> handled;
    std::vector<double> pictures;
    TestClockTicks* rig = nullptr;
    TestClockTicks clock({{&timer,
                           [&] {
                               handled.push_back(rig->ms());
                               rig->now += microseconds(2000); // this step's drawing
                               rig->ticks.shown();
                               pictures.push_back(rig->ms());
                               if (++step == 3) timer.setEnabled(false);
                           },
                           [&] { return step; }}});
    rig = &clock;
    clock.now = std::chrono::milliseconds(10);
    clock.clickStarting(timer, microseconds(1500));
    clock.runUntil([&] { return pictures.size() == 2; });
    ASSERT_EQ(pictures.size(), 2U);
    // The period counts from the click's picture (11.5 ms); both steps are new, so both are
    // handled 1.5 ms early and drawn half a millisecond late, not two.
    EXPECT_NEAR(handled[0], 1010.0, 0.01);
    EXPECT_NEAR(pictures[0], 1012.0, 0.01);
    EXPECT_NEAR(handled[1], 2010.0, 0.01);
    EXPECT_NEAR(pictures[1], 2012.0, 0.01);
}

// The window waits for the display server only after a pass that drew something: a change, a
// widget just shown, a widget hidden. A pass with nothing to draw (a decisecond tick) returns
// without waiting.
TEST(DrawNow, TellsWhetherThePassDrewAnything) {
    QWidget window;
    window.resize(300, 200);
    auto* label = new QLabel(QStringLiteral("a"), &window);
    auto* panel = new QWidget(&window);
    panel->setGeometry(10, 100, 100, 50);
    panel->setAutoFillBackground(true);
    panel->hide();
    window.show();
    QCoreApplication::processEvents();
    static_cast<void>(drawNow(window));

    struct Case {
        const char* name;
        std::function<void()> change;
        bool drew;
    };
    const Case cases[] = {
        {"nothing changed", [] {}, false},
        {"a text changed", [&] { label->setText(QStringLiteral("b")); }, true},
        {"a panel shown", [&] { panel->show(); }, true},
        {"the same text set again", [&] { label->setText(QStringLiteral("b")); }, false},
        {"a panel hidden", [&] { panel->hide(); }, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        c.change();
        EXPECT_EQ(drawNow(window), c.drew);
        // What was drawn is not drawn again.
        EXPECT_FALSE(drawNow(window));
    }
}

} // namespace
} // namespace orv
