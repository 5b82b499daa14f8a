#pragma once

// The files a session needs in its program folder: the configuration, the three item files, the
// instructions, the feedback phrases, pictures and sounds, and the records folder.

#include "TempDir.h"

#include <filesystem>
#include <optional>
#include <string>

namespace orv::test {

// Small materials by default; a test changes what it is about. Texts are the files' bytes
// (Windows-1252); nullopt leaves the file out.
struct Materials {
    std::optional<std::string> config =
        crlf({"humanismo.txt", "50", "psicanalise.txt", "50", "behaviorismo.txt", "50",
              "instrucoes.txt", "10", "30", "10"});
    std::optional<std::string> humanismo = crlf({"Cada pessoa busca realizar o seu potencial.",
                                                 "O crescimento pessoal depende da aceitação."});
    std::optional<std::string> behaviorismo =
        crlf({"O comportamento é selecionado por suas consequências.",
              "O reforço aumenta a frequência de uma resposta."});
    std::optional<std::string> psicanalise = crlf(
        {"O inconsciente influencia o comportamento.", "Os sonhos expressam desejos reprimidos."});
    std::optional<std::string> instrucoes =
        crlf({"Leia cada frase com atenção.", "", "Boa sorte!"});
    std::optional<std::string> correto = crlf({"Muito bem!", "Excelente!"});
    std::optional<std::string> errado = crlf({"Preste mais atenção."});
    // The samples' own files: fbfeliz.jpg, fbbravo.jpg, and correto.wav with errado.wav.
    bool happyPicture = true;
    bool angryPicture = true;
    bool sounds = false;
    bool registro = true; // the records folder

    // The texts as the samples ship them, for runs that should look like a real session.
    static Materials samples();

    void writeTo(const std::filesystem::path& folder) const;
    void writeTo(const TempDir& dir) const { writeTo(dir.path()); }
};

// n item lines "Frase de teste numero <i>.", for blocks far longer than a session's.
std::string numberedItems(int n);

} // namespace orv::test
