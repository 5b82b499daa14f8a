#pragma once

// A form on test materials, with the fakes wired in.

#include "Fakes.h"
#include "TempDir.h"

#include <filesystem>
#include <memory>

namespace orv::test {

struct Materials {
    std::string config = crlf({"humanismo.txt", "50", "psicanalise.txt", "50", "behaviorismo.txt",
                               "50", "instrucoes.txt", "10", "30", "10"});
    std::string humanismo = crlf({"Cada pessoa busca realizar o seu potencial.",
                                  "O crescimento pessoal depende da aceitação."});
    std::string behaviorismo = crlf({"O comportamento é selecionado por suas consequências.",
                                     "O reforço aumenta a frequência de uma resposta."});
    std::string psicanalise = crlf(
        {"O inconsciente influencia o comportamento.", "Os sonhos expressam desejos reprimidos."});
    std::string instrucoes = crlf({"Leia cada frase com atenção.", "", "Boa sorte!"});
    std::string correto = crlf({"Muito bem!", "Excelente!"});
    std::string errado = crlf({"Preste mais atenção."});
    bool pictures = true;
    bool registro = true;

    void writeTo(const TempDir& dir) const {
        dir.write("configpadrao.txt", config);
        dir.write("humanismo.txt", humanismo);
        dir.write("behaviorismo.txt", behaviorismo);
        dir.write("psicanalise.txt", psicanalise);
        dir.write("instrucoes.txt", instrucoes);
        dir.write("correto.txt", correto);
        dir.write("errado.txt", errado);
        if (pictures) {
            for (const char* name : {"fbfeliz.jpg", "fbbravo.jpg"})
                std::filesystem::copy_file(std::filesystem::path(ORVALEN_SAMPLES) / name,
                                           dir.path() / name,
                                           std::filesystem::copy_options::overwrite_existing);
        }
        if (registro) dir.mkdir("registro");
    }
};

class Session : public FakeServices {
public:
    // folderName (UTF-8): the name of the program folder.
    explicit Session(const Materials& m = Materials(), const std::string& folderName = "")
        : dir(folderName) {
        m.writeTo(dir);
        form = std::make_unique<TForm1>(services(dir.folder()));
        timers = std::make_unique<VirtualTimers>(*form, &clock);
    }

    // Runs an event as the window does: through the one error handler, then the timers see
    // what it changed.
    bool run(void (TForm1::*handler)()) {
        const bool ok = form->dispatch([&] { (form.get()->*handler)(); });
        timers->sync();
        return ok;
    }
    void create() { run(&TForm1::FormCreate); }
    // Fires n ticks of a timer, one after the other.
    void tick(TTimer& t, int n = 1) {
        for (int i = 0; i < n; ++i)
            timers->tick(t);
    }
    std::vector<Bytes> record() const {
        std::vector<Bytes> lines;
        for (int i = 0; i < form->regmemo->Lines.count(); ++i)
            lines.push_back(form->regmemo->Lines.get(i));
        return lines;
    }
    std::vector<std::filesystem::path> savedRecords() const {
        std::vector<std::filesystem::path> out;
        if (!std::filesystem::exists(dir.path() / "registro")) return out;
        for (const auto& e : std::filesystem::directory_iterator(dir.path() / "registro"))
            if (e.path().extension() == ".txt") out.push_back(e.path());
        return out;
    }

    TempDir dir;
    std::unique_ptr<TForm1> form;
    std::unique_ptr<VirtualTimers> timers;
};

} // namespace orv::test
