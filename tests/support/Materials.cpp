#include "Materials.h"

#include <filesystem>

namespace orv::test {

void Materials::writeTo(const TempDir& dir) const {
    dir.write("configpadrao.txt", config);
    dir.write("humanismo.txt", humanismo);
    dir.write("behaviorismo.txt", behaviorismo);
    dir.write("psicanalise.txt", psicanalise);
    dir.write("instrucoes.txt", instrucoes);
    dir.write("correto.txt", correto);
    dir.write("errado.txt", errado);
    if (pictures) {
        // From the source tree, by an absolute path, so that any working folder will do.
        for (const char* name : {"fbfeliz.jpg", "fbbravo.jpg"})
            std::filesystem::copy_file(std::filesystem::path(ORVALEN_SAMPLES) / name,
                                       dir.path() / name,
                                       std::filesystem::copy_options::overwrite_existing);
    }
    if (registro) dir.mkdir("registro");
}

} // namespace orv::test
