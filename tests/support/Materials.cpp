/*
 * Fills a program folder with the files a session reads. One table ties each text file's name to
 * its member, so loading the samples and writing a folder cover the same texts. Pictures and
 * sounds are not held in memory but copied from the sample folder.
 */
#include "Materials.h"

#include <fstream>
#include <utility>

namespace orv::test {

namespace {

// The source tree's samples, by an absolute path, so that any working folder will do.
const std::filesystem::path kSamples = ORVALEN_SAMPLES;

// The text files by name.
const std::pair<const char*, std::optional<std::string> Materials::*> kTexts[] = {
    {"configpadrao.txt", &Materials::config},
    {"humanismo.txt", &Materials::humanismo},
    {"behaviorismo.txt", &Materials::behaviorismo},
    {"psicanalise.txt", &Materials::psicanalise},
    {"instrucoes.txt", &Materials::instrucoes},
    {"correto.txt", &Materials::correto},
    {"errado.txt", &Materials::errado}};

} // namespace

Materials Materials::samples() {
    Materials m;
    for (const auto& [name, text] : kTexts)
        m.*text = TempDir::readPath(kSamples / name);
    return m;
}

void Materials::writeTo(const std::filesystem::path& folder) const {
    // A missing text writes nothing and leaves a file already there alone. Binary mode keeps the
    // CR LF pairs as they are. The folder must exist, since a stream creates none.
    for (const auto& [name, text] : kTexts)
        if (this->*text) std::ofstream(folder / name, std::ios::binary) << *(this->*text);
    const std::pair<const char*, bool> copies[] = {{"fbfeliz.jpg", happyPicture},
                                                   {"fbbravo.jpg", angryPicture},
                                                   {"correto.wav", sounds},
                                                   {"errado.wav", sounds}};
    // Overwriting lets the same folder be filled twice.
    for (const auto& [name, wanted] : copies)
        if (wanted)
            std::filesystem::copy_file(kSamples / name, folder / name,
                                       std::filesystem::copy_options::overwrite_existing);
    if (registro) std::filesystem::create_directories(folder / "registro");
}

std::string numberedItems(int n) {
    std::string text;
    // Numbering starts at 0: n = 2 gives items 0 and 1, and n = 0 gives an empty text.
    for (int i = 0; i < n; ++i)
        text += "Frase de teste numero " + std::to_string(i) + ".\r\n";
    return text;
}

} // namespace orv::test
