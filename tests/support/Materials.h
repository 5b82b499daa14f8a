#pragma once

// The files a session needs in its program folder: the configuration, the three item files, the
// instructions, the feedback phrases and pictures, and the records folder.

#include "TempDir.h"

#include <string>

namespace orv::test {

// Small materials by default; a test changes what it is about. Texts are the files' bytes
// (Windows-1252).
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
    bool pictures = true; // the samples' fbfeliz.jpg and fbbravo.jpg
    bool registro = true; // the records folder

    void writeTo(const TempDir& dir) const;
};

} // namespace orv::test
